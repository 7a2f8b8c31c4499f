// visible.cc - bytes shown so that a failed comparison can be read.
#include "tests/visible.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

std::string visible(const std::string& bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n\n";
        break;  // keep lines apart in the report
      case '\t':
        shown += "\\t";
        break;
      case '\\':
        shown += "\\\\";
        break;
      case '\0':
        shown += "\\0";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          shown += static_cast<char>(c);
        } else {
          char hex[8];
          snprintf(hex, sizeof hex, "\\x%02X", c);
          shown += hex;
        }
    }
  }
  return shown;
}

namespace {

struct Screen {
  std::vector<std::string> rows{std::string()};
  size_t row = 0;
  size_t column = 0;
};

void put(Screen* screen, char c) {
  std::string& line = screen->rows[screen->row];
  if (line.size() <= screen->column) line.resize(screen->column + 1, ' ');
  line[screen->column++] = c;
}

// Follows the control sequence ESC [ `parameter` `final` where it moves the
// cursor forward or erases the rest of the line; any other shows nothing.
void follow_sequence(Screen* screen, const std::string& parameter, char final) {
  std::string& line = screen->rows[screen->row];
  if (final == 'C') {
    screen->column +=
        parameter.empty() ? 1 : size_t(strtoul(parameter.c_str(), nullptr, 10));
  } else if (final == 'K' && (parameter.empty() || parameter == "0")) {
    if (line.size() > screen->column) line.resize(screen->column);
  }
}

// Skips the escape sequence that begins at `at` (on its ESC), following it
// where it moves the cursor or erases; yields where the text goes on.
size_t escape_sequence(Screen* screen, const std::string& bytes, size_t at) {
  if (at + 1 >= bytes.size() || bytes[at + 1] != '[') return at + 2;
  size_t end = at + 2;
  while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
  if (end == bytes.size()) return end;
  follow_sequence(screen, bytes.substr(at + 2, end - at - 2), bytes[end]);
  return end + 1;
}

}  // namespace

std::string screen_text(const std::string& bytes) {
  Screen screen;
  for (size_t at = 0; at < bytes.size();) {
    const char c = bytes[at];
    if (c == '\x1b') {
      at = escape_sequence(&screen, bytes, at);
      continue;
    }
    if (c == '\r') {
      screen.column = 0;
    } else if (c == '\n') {
      screen.rows.emplace_back();
      ++screen.row;
    } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
      put(&screen, c);
    }
    ++at;
  }
  std::string text;
  for (size_t row = 0; row < screen.rows.size(); ++row) {
    std::string line = screen.rows[row];
    line.erase(line.find_last_not_of(' ') + 1);
    text += line;
    if (row + 1 < screen.rows.size()) text += '\n';
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}
