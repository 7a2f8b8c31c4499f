// process.h - runs a built program the way a user would, and captures every
// byte it leaves: standard output, standard error, exit status.
#ifndef PIXTOOLS_TESTS_PROCESS_H_
#define PIXTOOLS_TESTS_PROCESS_H_

#include <termios.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Invocation {
  std::string program;
  // True for a program of this machine's own, such as strace, that a cross
  // build's emulator must not start; false for the tools this build made.
  bool host_program = false;
  std::vector<std::string> args;  // after the program's name
  std::string dir;                // the working directory
  std::string standard_input;     // fed through a pipe
  // When set, opened as standard input instead, or standard input itself.
  std::string standard_input_path;
  int standard_input_fd = -1;
  // When set, standard output goes to this file (say /dev/full) instead of
  // being captured; when `close_standard_output`, it is closed (>&-).
  std::string standard_output_path;
  bool close_standard_output = false;
  int standard_output_fd = -1;       // when set, standard output instead
  int standard_error_fd = -1;        // when set, standard error instead
  int max_open_files = 0;            // ulimit -n, when not 0
  long max_file_bytes = 0;           // ulimit -f in bytes, when not 0
  long max_stack_bytes = 0;          // ulimit -s in bytes, when not 0
  std::vector<int> ignored_signals;  // ignored when the program starts
};

// True when the tools this build made run under an emulator (a cross build
// names one: qemu-user, with no binfmt_misc to start a foreign program).
bool tools_run_under_emulator();

// The words that start `tool`, one of the programs this build made: the
// emulator's command first when there is one. For a tool that a program of
// this machine starts, such as strace.
std::vector<std::string> tool_command(const std::string& tool);

// `program` run in `dir` with `args`, everything else as by default.
Invocation invocation_for(const std::string& program, const std::string& dir,
                          const std::vector<std::string>& args);

struct RunResult {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;  // -1 when a signal ended the program
  int signal = 0;        // the signal that ended it
  bool timed_out = false;
  long peak_memory_kb = 0;  // the program's largest resident set
};

// A pipe whose reading end yields `chunk` `repeats` times, then `tail`, as
// written by a process of its own; its reading end, to be closed by the
// caller. The writer ends quietly when the reader goes away.
int generated_input(const std::string& chunk, size_t repeats,
                    const std::string& tail, pid_t* writer);

// Runs the program with no controlling terminal at all, as under cron or CI.
RunResult run_program(const Invocation& invocation);

struct TerminalRun {
  RunResult run;
  // The terminal's settings before the run and after the program ended, read
  // from outside the program.
  struct termios before;
  struct termios after;
  int keys_sent = 0;
};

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
// its standard streams stay redirected as in run_program(). Each time the
// program asks a question and has put the terminal into raw mode, the next
// step is taken.
TerminalRun run_at_terminal(const Invocation& invocation,
                            const std::vector<TerminalStep>& steps);

// What happens to a job of a small job-control shell at a pseudo-terminal.
struct JobScript {
  // Started in the background (as with &) rather than in the foreground.
  bool background = false;
  // Taken each time the program waits at its question in the foreground
  // while `at_stops` has commands left: Ctrl-Z typed, or a stop signal sent
  // to the foreground process group.
  TerminalStep stop = "\x1a";
  // What the shell does each time the job stops, in turn: 'F' brings it to
  // the foreground and continues it (fg), 'B' continues it in the background
  // (bg), 'K' sends SIGTERM, then SIGCONT (kill %1).
  std::string at_stops;
  // Typed when the program waits at its question in the foreground and no
  // commands are left.
  std::string answer;
};

struct JobRun {
  TerminalRun terminal;  // keys_sent counts the answer only
  int stops = 0;         // how often the job stopped
  // The terminal's settings were those of `terminal.before` whenever they
  // were looked at while the job was not in the foreground: while it ran in
  // the background and each time it had stopped.
  bool settings_kept = true;
};

// Runs the program as a job of a small job-control shell at a
// pseudo-terminal, as `script` says.
JobRun run_as_job(const Invocation& invocation, const JobScript& script);

// Why no pseudo-terminal can be opened here (a build chroot without
// /dev/pts, say); empty when one can.
std::string pseudo_terminal_refusal();

// True when the settings that a key read changes are the same in both.
bool same_terminal_settings(const struct termios& a, const struct termios& b);

#endif  // PIXTOOLS_TESTS_PROCESS_H_
