// terminal.cc - one keystroke from the controlling terminal, in raw mode.
#include "common/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr unsigned char kEscape = 0x1B;
// How long the rest of a key's bytes may take to arrive after its first.
constexpr int kSequenceGapMs = 100;
// No key sends more bytes than this; a longer run is not one key.
constexpr int kLongestSequence = 32;

// The terminal while a key is awaited. The signal handlers read these, so
// they are set before any handler is installed.
int g_tty = -1;
struct termios g_saved_settings;
struct termios g_raw_settings;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr int kEndingSignalCount =
    sizeof kEndingSignals / sizeof kEndingSignals[0];
struct sigaction g_previous_actions[kEndingSignalCount];

void restore_settings() { tcsetattr(g_tty, TCSANOW, &g_saved_settings); }

void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal_number, &action, nullptr);
}

// Ctrl-C ends the tool with status 1, as at the console the tools were made
// for. Every other signal of the set gets its own default action once the
// terminal is restored; a stop resumes in raw mode.
void on_signal(int signal_number) {
  const int saved_errno = errno;
  restore_settings();
  if (signal_number == SIGINT) _exit(1);
  set_action(signal_number, SIG_DFL);
  sigset_t just_this;
  sigemptyset(&just_this);
  sigaddset(&just_this, signal_number);
  sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
  if (raise(signal_number) != 0) _exit(128 + signal_number);
  // Only a stop comes back here, after the shell's fg.
  set_action(signal_number, on_signal);
  tcsetattr(g_tty, TCSANOW, &g_raw_settings);
  errno = saved_errno;
}

void install_handlers() {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], nullptr, &g_previous_actions[i]);
    // A signal the tool was started with ignored stays ignored.
    if (g_previous_actions[i].sa_handler == SIG_IGN) continue;
    set_action(kEndingSignals[i], on_signal);
  }
}

void remove_handlers() {
  for (int i = 0; i < kEndingSignalCount; ++i) {
    sigaction(kEndingSignals[i], &g_previous_actions[i], nullptr);
  }
}

// Reads one byte, waiting at most `timeout_ms` (or for ever when negative).
// False at a timeout, a hang-up or a failed read.
bool read_byte(int timeout_ms, unsigned char* byte) {
  for (;;) {
    if (timeout_ms >= 0) {
      struct pollfd waiting = {g_tty, POLLIN, 0};
      const int ready = poll(&waiting, 1, timeout_ms);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return false;
    }
    const ssize_t got = read(g_tty, byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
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

// Consumes the continuation bytes of a character of several bytes.
void consume_continuation_bytes(unsigned char lead) {
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  unsigned char byte;
  while (more-- > 0 && read_byte(kSequenceGapMs, &byte)) {
  }
}

int read_key_in_raw_mode() {
  unsigned char first;
  if (!read_byte(-1, &first)) return kNoKeyboard;
  if (first == kEscape) return consume_escape_sequence() ? 0 : kEscape;
  if (first >= 0xC0) {
    consume_continuation_bytes(first);
    return 0;
  }
  return first;
}

}  // namespace

int read_key() {
  g_tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (g_tty < 0) return kNoKeyboard;
  if (tcgetattr(g_tty, &g_saved_settings) != 0) {
    close(g_tty);
    return kNoKeyboard;
  }
  g_raw_settings = g_saved_settings;
  // Keys arrive one at a time and unechoed; Enter arrives as the CR it sends.
  // Signals stay on, so Ctrl-C still interrupts.
  g_raw_settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
  g_raw_settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  g_raw_settings.c_cc[VMIN] = 1;
  g_raw_settings.c_cc[VTIME] = 0;

  install_handlers();
  int key = kNoKeyboard;
  if (tcsetattr(g_tty, TCSANOW, &g_raw_settings) == 0) {
    key = read_key_in_raw_mode();
    restore_settings();
  }
  remove_handlers();
  close(g_tty);
  g_tty = -1;
  return key;
}
