// terminal_win32_test.cc - the key codes that Windows' console events give,
// each event stated as the console delivers it.
#include <windows.h>

#include "gtest/gtest.h"
#include "sys/terminal-win32.h"

namespace {

TEST(ConsoleKeys, EachEventGivesItsCode) {
  const struct {
    ConsoleKeyEvent event;
    int code;
  } cases[] = {
      {{true, 'Y', 'y'}, 'y'},
      {{true, 'Y', 'Y'}, 'Y'},  // with Shift
      {{true, 'N', 'n'}, 'n'},
      {{true, VK_RETURN, '\r'}, '\r'},
      {{true, VK_ESCAPE, 0x1B}, 0x1B},
      {{true, VK_ESCAPE, 0}, 0x1B},  // as wine's console delivers it
      {{true, 'S', 0x13}, 0x13},     // Ctrl-S: a key, not flow control
      // Function and cursor keys type no character.
      {{true, VK_F1, 0}, 0},
      {{true, VK_UP, 0}, 0},
      {{true, VK_DELETE, 0}, 0},
      // A letter outside ASCII is several bytes in UTF-8.
      {{true, 'E', 0xE9}, 0},
      {{true, 0, 0x20AC}, 0},
      // No keystroke: a release, or a modifier on its own.
      {{false, 'Y', 'y'}, kNotAKey},
      {{true, VK_SHIFT, 0}, kNotAKey},
      {{true, VK_CONTROL, 0}, kNotAKey},
      {{true, VK_MENU, 0}, kNotAKey},
      {{true, VK_CAPITAL, 0}, kNotAKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.code, console_key_code(c.event))
        << "key " << c.event.virtual_key << " character " << c.event.character
        << (c.event.pressed ? " pressed" : " released");
  }
}

}  // namespace
