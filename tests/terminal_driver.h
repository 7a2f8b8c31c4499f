// terminal_driver.h - runs a built program with a pseudo-terminal as its
// controlling terminal and answers its questions by typing there.
#ifndef PIXTOOLS_TESTS_TERMINAL_DRIVER_H_
#define PIXTOOLS_TESTS_TERMINAL_DRIVER_H_

#include <termios.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/process.h"

struct TerminalRun {
  RunResult run;
  // The terminal's settings before the run and after the program ended, read
  // from outside the program.
  struct termios before;
  struct termios after;
  int keys_sent = 0;
  // Everything the program sent to the terminal.
  std::string screen;
};

// Where the program's standard error goes: a pipe that the test reads, or
// the terminal itself, as at a user's screen.
enum class ErrorTo { kPipe, kTerminal };

// What is done at the terminal when the program waits at a question: keys
// typed, a signal sent to the program, or something done beside it.
struct TerminalStep {
  // Not explicit, so that a list of keys reads as a list of steps.
  // cppcheck-suppress noExplicitConstructor
  TerminalStep(const char* typed) : keys(typed) {}
  // cppcheck-suppress noExplicitConstructor
  TerminalStep(std::string typed) : keys(std::move(typed)) {}
  // A signal sent to the program, then `typed` (for a program that takes no
  // notice of the signal).
  static TerminalStep send(int signal_number, std::string typed = "") {
    TerminalStep step(std::move(typed));
    step.signal = signal_number;
    return step;
  }
  // Something done beside the terminal while the question waits (say, a
  // file swapped for another), then `typed`.
  static TerminalStep after(std::function<void()> action, std::string typed) {
    TerminalStep step(std::move(typed));
    step.action = std::move(action);
    return step;
  }
  std::string keys;
  int signal = 0;
  std::function<void()> action;
};

// Runs the program with a pseudo-terminal as its controlling terminal while
// its standard streams stay redirected as in run_program() (the Windows
// programs, whose keyboard wine takes from standard input, get the terminal
// as standard input unless the invocation names one). Each time the
// program asks a question and has put the terminal into raw mode, the next
// step is taken. With ErrorTo::kTerminal standard error is the terminal, and
// the questions are looked for on the screen.
TerminalRun run_at_terminal(const Invocation& invocation,
                            const std::vector<TerminalStep>& steps,
                            ErrorTo error_to = ErrorTo::kPipe);

// Why no pseudo-terminal can be opened here (a build chroot without
// /dev/pts, say); empty when one can.
std::string pseudo_terminal_refusal();

// True when the settings that a key read changes are the same in both.
bool same_terminal_settings(const struct termios& a, const struct termios& b);

// The pieces of a run at a terminal that the job shell shares.

// Reads whatever the program has written to standard error so far; false once
// the pipe is at its end. Also drains the terminal, which nobody else reads,
// into `screen` when there is one.
bool gather(int error_pipe, int master, int wait_ms, std::string* error,
            std::string* screen = nullptr);

// Gathers standard error (and the screen, when there is one) until the
// program has asked its `asked`-th question in either and put the terminal
// into raw mode. False when the program ended first or the deadline passed.
bool wait_for_question(int error_pipe, int master, size_t asked, long deadline,
                       std::string* error, bool* open,
                       std::string* screen = nullptr);

// Forks a child whose controlling terminal is a new pseudo-terminal, as
// forkpty() does, but reads the terminal's settings into `before` while the
// child does not exist yet: a child that puts the terminal into raw mode at
// once cannot spoil the picture. Yields the child's pid, 0 in the child.
pid_t fork_at_new_terminal(int* master, struct termios* before);

#endif  // PIXTOOLS_TESTS_TERMINAL_DRIVER_H_
