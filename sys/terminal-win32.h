// terminal-win32.h - the console's key events, of which the Windows
// read_key() makes its key codes.
#ifndef PIXTOOLS_SYS_TERMINAL_WIN32_H_
#define PIXTOOLS_SYS_TERMINAL_WIN32_H_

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
// an event that is no keystroke.
int console_key_code(const ConsoleKeyEvent& event);

#endif  // PIXTOOLS_SYS_TERMINAL_WIN32_H_
