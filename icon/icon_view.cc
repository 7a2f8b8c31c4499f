// icon_view.cc - an icon drawn for a terminal with half blocks.
#include "icon/icon_view.h"

namespace {

bool pixel_on(const unsigned char* row, int x) {
  return (row[x / 8] & (0x80 >> (x % 8))) != 0;
}

// The UTF-8 of what stands for a pixel pair, by upper * 2 + lower.
const char* const kPairChars[4] = {" ", "\xE2\x96\x84", "\xE2\x96\x80",
                                   "\xE2\x96\x88"};

}  // namespace

std::string icon_view(const std::string& title, const IconRecord& icon) {
  std::string view = title + "\n";
  for (int line = 0; line < kViewLines; ++line) {
    const unsigned char* upper = icon_row(icon, 2 * line);
    const unsigned char* lower = icon_row(icon, 2 * line + 1);
    for (int x = 0; x < kRowPixels; ++x) {
      view += kPairChars[(pixel_on(upper, x) ? 2 : 0) +
                         (pixel_on(lower, x) ? 1 : 0)];
    }
    view += '\n';
  }
  return view;
}
