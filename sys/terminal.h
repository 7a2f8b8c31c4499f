// terminal.h - the user's terminal: one keystroke from the keyboard itself,
// and whether a stream leads to the screen.
#ifndef PIXTOOLS_SYS_TERMINAL_H_
#define PIXTOOLS_SYS_TERMINAL_H_

// What read_key() yields when there is no keyboard to ask: no controlling
// terminal at all (a cron job, CI), or a terminal that has hung up.
constexpr int kNoKeyboard = -1;

// One keystroke, as read_key() yields it.
struct Key {
  // The key's character code (0 to 255); 0 for a key that has no code of
  // one byte (a cursor or function key, a UTF-8 character of several
  // bytes); kNoKeyboard when there is no keyboard to ask.
  int code;
  // The bytes of a UTF-8 character of several bytes, as typed, so that it
  // can be echoed as the character it is; none for any other key.
  char character[4];
  int character_length;
};

// Waits for one keystroke at the controlling terminal (Windows: the
// console), whatever standard input and output are, without echo and
// without waiting for Enter. A key that sends a sequence of bytes (a cursor
// or function key, a UTF-8 character of several bytes) is read whole. A
// byte above 0x7F that no continuation byte follows is a character of its
// own (a terminal of single-byte characters) and yields itself; what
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
Key read_key();

// Waits, before a question is shown, until the tool is in the terminal's
// foreground: started or put in the background, it stops as a background
// job that reads the terminal does, and goes on once the shell has brought
// it to the foreground, so that the question shows when it can be
// answered. Returns at once without a terminal (Windows: always), or where
// no shell can bring the tool back.
void wait_for_foreground();

// True when `fd` is the terminal (on Windows: the console), where a name
// may not be shown as it is and a question's line is ended.
bool is_terminal(int fd);

#endif  // PIXTOOLS_SYS_TERMINAL_H_
