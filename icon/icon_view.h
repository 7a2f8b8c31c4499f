// icon_view.h - an icon drawn for a terminal with half blocks: two pixel
// rows to a line, so that it shows as wide as it is tall.
#ifndef PIXTOOLS_ICON_ICON_VIEW_H_
#define PIXTOOLS_ICON_ICON_VIEW_H_

#include <string>

#include "icon/icon_format.h"

constexpr int kViewLines = kRowCount / 2;

// The view of `icon` under the line `title` (a name, as the caller would
// show it): the title and an LF, then 16 lines of 44 characters, each with
// an LF. For each pixel pair of rows 2i and 2i+1: U+2580 (upper half block)
// where only the upper pixel is on, U+2584 (lower half block) where only
// the lower one is, U+2588 (full block) where both are, and a blank where
// neither is, in UTF-8. The spare bits are not looked at.
std::string icon_view(const std::string& title, const IconRecord& icon);

#endif  // PIXTOOLS_ICON_ICON_VIEW_H_
