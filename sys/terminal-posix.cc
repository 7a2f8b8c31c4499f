// terminal-posix.cc - one keystroke from the controlling terminal, in raw mode.
#include "sys/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr unsigned char kEscape = 0x1B;
// How long the rest of a key's bytes may take to arrive after its first.
constexpr int kSequenceGapMs = 100;
// No key sends more bytes than this; a longer run is not one key.
constexpr int kLongestSequence = 32;

// The terminal while a key is awaited. The handled signals are blocked
// except while the tool waits for a key or for the foreground, so the code
// outside those waits never meets a handler half-way.
int g_tty = -1;
struct termios g_saved_settings;
// Set while the terminal is in raw mode: only then has a handler settings
// to restore.
volatile sig_atomic_t g_raw = 0;

// Every signal ends or stops the process by default but these: SIGKILL and
// SIGSTOP cannot be caught, the others are ignored or continue it. So every
// other one restores the terminal first, the real-time signals included. The
// hardware faults too: sent with kill they restore it like the rest, while a
// real fault in this file, where they are blocked, ends the tool at once.
constexpr int kHarmlessSignals[] = {SIGKILL, SIGSTOP, SIGCHLD,
                                    SIGCONT, SIGURG,  SIGWINCH};
sigset_t g_handled_signals;  // blocked outside the waits
sigset_t g_caller_mask;      // in force during the waits
struct sigaction g_previous_actions[NSIG];
sigset_t g_taken_over;  // the signals with on_signal() as their handler

bool get_settings(struct termios* settings) {
  while (tcgetattr(g_tty, settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool set_settings(const struct termios* settings) {
  while (tcsetattr(g_tty, TCSANOW, settings) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void on_signal(int signal_number);

// No flag asks for a restart: a wait that a signal interrupts returns, and
// the read loop looks again at the terminal's mode.
void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_mask = g_handled_signals;
  sigaction(signal_number, &action, nullptr);
}

// Restores the terminal, then lets the signal take its default action:
// the tool ends by that signal, Ctrl-C included, so that a shell sees an
// interrupted command. A stop comes back here after the shell's SIGCONT,
// and the read loop enters raw mode again once the tool is in the
// foreground; a handler never enters it.
void on_signal(int signal_number) {
  const int saved_errno = errno;
  if (g_raw) {
    set_settings(&g_saved_settings);
    g_raw = 0;
  }
  set_action(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  if (raise(signal_number) != 0) _exit(128 + signal_number);
  set_action(signal_number, on_signal);
  errno = saved_errno;
}

// Blocks the set, then takes over those of its signals that still have
// their default action: a signal the tool was started with ignored stays
// ignored, and one that has a handler (a sanitizer's) keeps it.
void install_handlers() {
  sigfillset(&g_handled_signals);
  for (const int signal_number : kHarmlessSignals)
    sigdelset(&g_handled_signals, signal_number);
  sigprocmask(SIG_BLOCK, &g_handled_signals, &g_caller_mask);
  sigemptyset(&g_taken_over);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&g_handled_signals, signal_number) != 1) continue;
    struct sigaction& previous = g_previous_actions[signal_number];
    if (sigaction(signal_number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler != SIG_DFL) continue;
    set_action(signal_number, on_signal);
    sigaddset(&g_taken_over, signal_number);
  }
}

// Restores the terminal and gives the signals back while they are still
// blocked: one that comes in meanwhile takes its own action afterwards, with
// the terminal as it was.
void restore_and_remove_handlers() {
  if (g_raw) set_settings(&g_saved_settings);
  g_raw = 0;
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (sigismember(&g_taken_over, signal_number) == 1)
      sigaction(signal_number, &g_previous_actions[signal_number], nullptr);
  }
  sigprocmask(SIG_SETMASK, &g_caller_mask, nullptr);
}

// Waits until the tool is in the foreground, as a background job that
// changes the terminal's settings does: a change to the settings the
// terminal already has changes nothing, but from the background it stops
// the process group with SIGTTOU until the shell's fg, even when the tool
// was started with SIGTTOU ignored. SIGTTOU gets the handler rather than its
// default action so that the call returns after the stop and the settings
// are read afresh: a restarted call would set those read before the stop,
// which the shell may have changed since. The other signals come in
// meanwhile, so that kill %1 ends a waiting tool. False when the process
// group is orphaned, so that no shell will bring it back, or the terminal
// is gone.
bool wait_until_foreground() {
  struct sigaction stop_action;
  sigaction(SIGTTOU, nullptr, &stop_action);
  set_action(SIGTTOU, on_signal);
  sigset_t waiting = g_caller_mask;
  sigdelset(&waiting, SIGTTOU);
  sigprocmask(SIG_SETMASK, &waiting, nullptr);
  bool foreground = false;
  for (;;) {
    struct termios current;
    if (!get_settings(&current)) break;
    foreground = tcsetattr(g_tty, TCSANOW, &current) == 0;
    if (foreground || errno != EINTR) break;
  }
  sigprocmask(SIG_BLOCK, &g_handled_signals, nullptr);
  sigaction(SIGTTOU, &stop_action, nullptr);
  return foreground;
}

bool in_background() {
  const pid_t foreground = tcgetpgrp(g_tty);
  return foreground > 0 && foreground != getpgrp();
}

// Keys arrive one at a time and unechoed; Enter arrives as the CR it sends.
// Flow control is off, so that Ctrl-S and Ctrl-Q arrive as keys too rather
// than stop and start the output. Signals stay on, so Ctrl-C still
// interrupts.
struct termios raw_settings(const struct termios& settings) {
  struct termios raw = settings;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

// Saves the settings and enters raw mode, once the tool is in the
// foreground. A stop and bg after the wait sends it back to wait again;
// with the stop signals blocked from then on, only SIGSTOP could.
bool enter_raw_mode() {
  do {
    if (!wait_until_foreground()) return false;
  } while (in_background());
  if (!get_settings(&g_saved_settings)) return false;
  const struct termios raw = raw_settings(g_saved_settings);
  if (!set_settings(&raw)) return false;
  g_raw = 1;
  return true;
}

// Reads one byte in raw mode, waiting at most `timeout_ms` (or for ever when
// negative). Signals come in only during ppoll(), so a stop that restored the
// terminal is always followed by raw mode again before the next wait. False
// at a timeout, a hang-up or a failed read.
bool read_byte(int timeout_ms, unsigned char* byte) {
  const struct timespec timeout = {timeout_ms / 1000,
                                   (timeout_ms % 1000) * 1000000L};
  for (;;) {
    if (!g_raw && !enter_raw_mode()) return false;
    struct pollfd waiting = {g_tty, POLLIN, 0};
    const int ready =
        ppoll(&waiting, 1, timeout_ms < 0 ? nullptr : &timeout, &g_caller_mask);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    // The terminal is open without blocking: a byte someone else took
    // leaves nothing to wait for with the signals blocked.
    const ssize_t got = read(g_tty, byte, 1);
    if (got == 1) return true;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return false;
  }
}

// Consumes the bytes a key sends after its ESC. False when none follow: the
// key was Escape itself.
bool consume_escape_sequence() {
  unsigned char byte;
  if (!read_byte(kSequenceGapMs, &byte)) return false;
  if (byte == '[') {
    // Control sequence: parameters, then a final byte from '@' to '~'.
    for (int i = 0; i < kLongestSequence; ++i) {
      if (!read_byte(kSequenceGapMs, &byte)) break;
      if (byte >= 0x40 && byte <= 0x7E) break;
    }
  } else if (byte == 'O') {
    read_byte(kSequenceGapMs, &byte);  // F1 to F4 and keypad keys: one more
  }
  // Anything else after ESC is Alt with a key: already consumed.
  return true;
}

// A byte typed after a lone byte above 0x7F, kept for the next key: type-ahead
// of a Latin-1 "é" and a "y" answers two questions.
int g_pending_byte = -1;

// Reads the rest of a key whose first byte is above 0x7F: the first byte of
// a UTF-8 character, whose continuation bytes (0x80 to 0xBF) come with it,
// or a character of its own (a terminal of single-byte characters, such as
// Latin-1, or a stray byte). A character of several bytes has no code of one
// byte (0) and keeps its bytes; a byte that no continuation byte follows is
// its own code. A byte that follows and is no continuation byte is the next
// key.
Key read_rest_of_character(unsigned char lead) {
  const int expected = lead >= 0xC2 && lead <= 0xDF   ? 1
                       : lead >= 0xE0 && lead <= 0xEF ? 2
                       : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                      : 0;
  Key key = {0, {static_cast<char>(lead)}, 1};
  unsigned char byte;
  while (key.character_length <= expected && read_byte(kSequenceGapMs, &byte)) {
    if (byte < 0x80 || byte > 0xBF) {
      g_pending_byte = byte;
      break;
    }
    key.character[key.character_length++] = static_cast<char>(byte);
  }
  if (key.character_length == 1) return {lead, {}, 0};
  return key;
}

Key read_key_in_raw_mode() {
  unsigned char first;
  if (g_pending_byte >= 0) {
    first = static_cast<unsigned char>(g_pending_byte);
    g_pending_byte = -1;
  } else if (!read_byte(-1, &first)) {
    return {kNoKeyboard, {}, 0};
  }
  if (first == kEscape) {
    return {consume_escape_sequence() ? 0 : kEscape, {}, 0};
  }
  if (first >= 0x80) return read_rest_of_character(first);
  return {first, {}, 0};
}

bool open_terminal() {
  g_tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  return g_tty >= 0;
}

void close_terminal() {
  close(g_tty);
  g_tty = -1;
}

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

Key read_key() {
  if (!open_terminal()) return {kNoKeyboard, {}, 0};
  install_handlers();
  const Key key = read_key_in_raw_mode();
  restore_and_remove_handlers();
  close_terminal();
  return key;
}

void wait_for_foreground() {
  if (!open_terminal()) return;
  if (in_background()) {
    install_handlers();
    while (wait_until_foreground() && in_background()) {
    }
    restore_and_remove_handlers();
  }
  close_terminal();
}
