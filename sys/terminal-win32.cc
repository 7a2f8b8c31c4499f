// terminal-win32.cc - one keystroke from the console itself, as input
// events: whatever standard input is, and without echo or Enter.
#include "sys/terminal.h"

#include <io.h>
#include <windows.h>

#include "sys/terminal-win32.h"

int console_key_code(const ConsoleKeyEvent& event) {
  if (!event.pressed) return kNotAKey;
  switch (event.virtual_key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN:
      return kNotAKey;  // held with the key that follows
    case VK_ESCAPE:
      return 0x1B;  // wine's console delivers Escape without its character
    default:
      break;
  }
  // A function or cursor key has no character; one outside ASCII takes
  // several bytes in the UTF-8 the tools use, and counts as such a key.
  return event.character < 0x80 ? event.character : 0;
}

namespace {

bool is_high_surrogate(unsigned short character) {
  return character >= 0xD800 && character <= 0xDBFF;
}

// A character outside the Basic Multilingual Plane comes as two events, its
// high and its low surrogate: the low one, already waiting, is taken with
// the high one, so that it cannot answer the next question. Yields it, or 0
// when none is waiting.
unsigned short take_low_surrogate(HANDLE console) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!PeekConsoleInputW(console, &record, 1, &got) || got == 0) return 0;
    const bool key_down =
        record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
    const unsigned short character = record.Event.KeyEvent.uChar.UnicodeChar;
    if (key_down && (character < 0xDC00 || character > 0xDFFF)) return 0;
    ReadConsoleInputW(console, &record, 1, &got);  // a release, or the low one
    if (key_down) return character;
  }
}

// The UTF-8 bytes of a character outside ASCII, from its UTF-16 unit and,
// for one outside the Basic Multilingual Plane, its low surrogate.
void put_utf8(unsigned short unit, unsigned short low, Key* key) {
  unsigned long code = unit;
  if (is_high_surrogate(unit)) {
    if (low == 0) return;  // half a character: nothing to show
    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
  }
  char* at = key->character;
  if (code < 0x800) {
    *at++ = static_cast<char>(0xC0 | (code >> 6));
  } else if (code < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (code >> 12));
    *at++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (code >> 18));
    *at++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
  }
  *at++ = static_cast<char>(0x80 | (code & 0x3F));
  key->character_length = static_cast<int>(at - key->character);
}

}  // namespace

// Ctrl-C and Ctrl-Break at the question end the tool at once, before
// anything is replaced, by the handler that the file operations install at
// start-up (reserve_standard_streams()).
Key read_key() {
  Key key = {kNoKeyboard, {}, 0};
  const HANDLE console = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
  if (console == INVALID_HANDLE_VALUE) return key;
  DWORD mode;
  while (GetConsoleMode(console, &mode)) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!ReadConsoleInputW(console, &record, 1, &got)) break;
    if (got == 0 || record.EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& pressed = record.Event.KeyEvent;
    const unsigned short character = pressed.uChar.UnicodeChar;
    const int code = console_key_code(
        {pressed.bKeyDown != 0, pressed.wVirtualKeyCode, character});
    if (code == kNotAKey) continue;
    key.code = code;
    const unsigned short low =
        is_high_surrogate(character) ? take_low_surrogate(console) : 0;
    if (code == 0 && character >= 0x80) put_utf8(character, low, &key);
    break;
  }
  CloseHandle(console);
  return key;
}

// A console program is never a background job.
void wait_for_foreground() {}

// The console, not any character device: the runtime's isatty() says yes
// to NUL and to a printer too.
bool is_terminal(int fd) {
  DWORD mode;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives it so
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}
