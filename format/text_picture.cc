// text_picture.cc - the text picture written, and the names of icon files
// and text files.
#include "format/text_picture.h"

#include <cstring>

#include "sys/file_names.h"

namespace {

// Renders an icon record as rows of on and off characters, and derives the names of icon files and
// text files. render_picture sends the header name and the rows alike through
// append_with_line_ends, so that a line feed in either, even one chosen as a pixel's character,
// comes out as CR LF. The name functions cut at a dot only from file_name_start on, which leaves
// the directories before it alone.
bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// True when the `length` characters at `text` end in ".icn", in any case.
bool ends_in_icn(const char* text, size_t length) {
  if (length < 4 || text[length - 4] != '.') return false;
  for (size_t i = 0; i < 3; ++i) {
    const char c = text[length - 3 + i];
    const char lower =
        c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != "icn"[i]) return false;
  }
  return true;
}

}  // namespace

bool is_header_line(const char* line) {
  return strncmp(line, kHeaderPrefix, kHeaderPrefixLength) == 0;
}

void append_with_line_ends(std::string* out, const char* text, size_t length) {
  // Each pass copies up to the next line feed, or all that is left, which ends the loop: "a\n"
  // gives "a", CR LF and an empty last run.
  for (;;) {
    const void* newline = memchr(text, '\n', length);
    const size_t run =
        newline == nullptr
            ? length
            : static_cast<size_t>(static_cast<const char*>(newline) - text);
    out->append(text, run);
    if (run == length) return;
    out->append("\r\n", 2);
    text += run + 1;
    length -= run + 1;
  }
}

PictureText render_picture(const IconRecord& icon, char on_char, char off_char,
                           const char* header_name) {
  // Kept from one picture to the next, so that after the first a picture
  // costs no allocation.
  static std::string text;
  text.clear();
  if (header_name != nullptr) {
    text.append(kHeaderPrefix, kHeaderPrefixLength);
    append_with_line_ends(&text, header_name, strlen(header_name));
    text.append("\r\n", 2);
  }
  for (int row = 0; row < kRowCount; ++row) {
    const RowText row_text = render_row(icon_row(icon, row), on_char, off_char);
    append_with_line_ends(&text, row_text.chars, kRowPixels);
    text.append("\r\n", 2);
  }
  // The buffer is static, so this pointer into it holds only until the next call.
  return {text.data(), text.size()};
}

std::string derive_text_name(const char* icon_name) {
  std::string name = icon_name;
  const size_t dot = name.find('.', file_name_start(icon_name));
  if (dot == std::string::npos) {
    name += ".txt";
  } else {
    name.replace(dot + 1, std::string::npos, "txt");
  }
  return name;
}

std::string derive_icon_name(const char* text_name) {
  const size_t start = file_name_start(text_name);
  size_t end = start;
  // White space ends the stem as a dot does: "my face.txt" gives "my.icn".
  while (text_name[end] != '\0' && text_name[end] != '.' &&
         !is_white_space(text_name[end])) {
    ++end;
  }
  return std::string(text_name, end) + ".icn";
}

std::string header_icon_name(const char* text) {
  size_t length = strlen(text);
  while (length > 0 && is_white_space(text[length - 1])) --length;
  // A name that ends in .icn is kept whole, inner spaces too: "my face.ICN " gives "my face.ICN",
  // while "face.txt by me" gives "face.icn".
  if (ends_in_icn(text, length)) return std::string(text, length);
  size_t end = 0;
  while (end < length && !is_white_space(text[end])) ++end;
  std::string name(text, end);
  const size_t dot = name.find('.', file_name_start(name.c_str()));
  if (dot != std::string::npos) name.erase(dot);
  return name + ".icn";
}
