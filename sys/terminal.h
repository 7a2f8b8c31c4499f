// terminal.h - one keystroke from the keyboard itself.
#ifndef PIXTOOLS_COMMON_TERMINAL_H_
#define PIXTOOLS_COMMON_TERMINAL_H_

// What read_key() yields when there is no keyboard to ask: no controlling
// terminal at all (a cron job, CI), or a terminal that has hung up.
constexpr int kNoKeyboard = -1;

// Waits for one keystroke at the controlling terminal (Windows: the
// console), whatever standard input
// and output are, without echo and without waiting for Enter. Yields the key's
// character code (0 to 255); a key that sends a sequence of bytes (a cursor or
// function key, a UTF-8 character of several bytes) is read whole and yields
// 0. A byte above 0x7F that no continuation byte follows is a character of
// its own (a terminal of single-byte characters) and yields itself; what
// follows it is the next key.
// Ctrl-S and Ctrl-Q are keys like the others, not flow control.
//
// The terminal's settings change only while the tool is in the foreground:
// started or continued in the background, it first stops as a background job
// that changes the terminal does, until the shell brings it to the
// foreground. A process group that no shell can bring back (an orphaned one)
// has no keyboard.
//
// The settings are restored before it returns, and also before any signal
// whose default action ends or stops the tool takes that action during the
// wait. The tool then ends by that signal, Ctrl-C included, as any program
// does; after a stop and fg the wait goes on in raw mode. A signal the tool
// was started with ignored stays ignored.
int read_key();

// Windows' console delivers the keyboard as events, one per key pressed or
// released; read_key() there makes a key code of each.
struct ConsoleKeyEvent {
  bool pressed;                // a key going down, not up
  unsigned short virtual_key;  // which key: a letter, Shift, a cursor key
  unsigned short character;    // the UTF-16 character it types, 0 for none
};

// What console_key_code() yields for an event that is no keystroke: a key
// released, or Shift, Ctrl or Alt pressed on their own.
constexpr int kNotAKey = -2;

// The key code of one console event: its character, 0 for a key without
// one (a function or cursor key) or with one outside ASCII, kNotAKey for
// an event that is no keystroke. Built on Windows only.
int console_key_code(const ConsoleKeyEvent& event);

#endif  // PIXTOOLS_COMMON_TERMINAL_H_
