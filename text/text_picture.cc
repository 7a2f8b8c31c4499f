// text_picture.cc - the text picture written and its rows checked, and the
// names of icon files and text files.
#include "text/text_picture.h"

#include <cstring>

#include "sys/file_names.h"

namespace {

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

bool looks_like_text_picture(const unsigned char* bytes, size_t length) {
  if (length >= kHeaderPrefixLength &&
      memcmp(bytes, kHeaderPrefix, kHeaderPrefixLength) == 0) {
    return true;
  }
  size_t characters = 0;
  for (size_t at = 0; at < length; ++at) {
    if (bytes[at] == '\n') return characters == kRowPixels;
    if (bytes[at] != '\r') ++characters;
  }
  return false;
}

namespace {

// The size of `length` bytes of text once every newline is CR LF.
size_t size_with_line_ends(const char* text, size_t length) {
  size_t size = length;
  const char* end = text + length;
  for (const char* at = text; at < end; ++at) {
    at = static_cast<const char*>(
        memchr(at, '\n', static_cast<size_t>(end - at)));
    if (at == nullptr) break;
    ++size;
  }
  return size;
}

// Writes `length` bytes of text at `to`, every newline as CR LF. Yields the
// end of what it wrote.
char* put_with_line_ends(char* to, const char* text, size_t length) {
  for (;;) {
    const void* newline = memchr(text, '\n', length);
    const size_t run =
        newline == nullptr
            ? length
            : static_cast<size_t>(static_cast<const char*>(newline) - text);
    memcpy(to, text, run);
    to += run;
    if (run == length) return to;
    *to++ = '\r';
    *to++ = '\n';
    text += run + 1;
    length -= run + 1;
  }
}

}  // namespace

void append_with_line_ends(std::string* out, const char* text, size_t length) {
  const size_t old_size = out->size();
  out->resize(old_size + size_with_line_ends(text, length));
  put_with_line_ends(out->data() + old_size, text, length);
}

PictureText render_picture(const IconRecord& icon, char on_char, char off_char,
                           const char* header_name) {
  const size_t name_length = header_name != nullptr ? strlen(header_name) : 0;
  const size_t header_size =
      header_name != nullptr
          ? kHeaderPrefixLength +
                size_with_line_ends(header_name, name_length) + 2
          : 0;
  const bool rows_hold_newlines = on_char == '\n' || off_char == '\n';
  const size_t row_size = rows_hold_newlines ? 2 * kRowPixels + 2  // at most
                                             : kRowPixels + 2;
  // Nearly every picture fits a fixed buffer and costs no allocation (a
  // conversion's instructions stay within bench/run's 1.10 times its
  // floor's); one with a long name goes to a string kept from the last.
  static char fixed[4096];
  static std::string large;
  char* text = fixed;
  if (header_size + kRowCount * row_size > sizeof fixed) {
    large.resize(header_size + kRowCount * row_size);
    text = large.data();
  }
  char* at = text;
  if (header_name != nullptr) {
    at = static_cast<char*>(memcpy(at, kHeaderPrefix, kHeaderPrefixLength)) +
         kHeaderPrefixLength;
    at = put_with_line_ends(at, header_name, name_length);
    *at++ = '\r';
    *at++ = '\n';
  }
  if (rows_hold_newlines) {
    for (int row = 0; row < kRowCount; ++row) {
      const RowText row_text =
          render_row(icon_row(icon, row), on_char, off_char);
      at = put_with_line_ends(at, row_text.chars, kRowPixels);
      *at++ = '\r';
      *at++ = '\n';
    }
  } else {
    // Rows without a newline character are drawn in place, neither copied
    // nor searched: a batch's CPU time stays within bench/run's 1.1 times
    // its floor's.
    render_rows_into(icon, on_char, off_char, at, kRowPixels + 2);
    for (int row = 0; row < kRowCount; ++row) {
      at[kRowPixels] = '\r';
      at[kRowPixels + 1] = '\n';
      at += kRowPixels + 2;
    }
  }
  return {text, static_cast<size_t>(at - text)};
}

bool check_picture_row(PictureChars* chars, const char* row, size_t length,
                       PictureVerdict* verdict) {
  if (length != static_cast<size_t>(kRowPixels)) {
    verdict->fault = PictureFault::kRowLength;
    verdict->length = length;
    return false;
  }
  for (size_t column = 0; column < length; ++column) {
    const char c = row[column];
    if (c == chars->on_char) continue;
    if (c != '\0' && !chars->off_char_known) {
      chars->off_char = c;
      chars->off_char_known = true;
    }
    if (c != '\0' && c == chars->off_char) continue;
    verdict->fault =
        c == '\0' ? PictureFault::kNulCharacter : PictureFault::kStrayCharacter;
    verdict->column = column + 1;
    verdict->character = c;
    verdict->on_char = chars->on_char;
    verdict->off_char = chars->off_char;
    return false;
  }
  return true;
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
  while (text_name[end] != '\0' && text_name[end] != '.' &&
         !is_white_space(text_name[end])) {
    ++end;
  }
  return std::string(text_name, end) + ".icn";
}

std::string header_icon_name(const char* text) {
  size_t length = strlen(text);
  while (length > 0 && is_white_space(text[length - 1])) --length;
  if (ends_in_icn(text, length)) return std::string(text, length);
  size_t end = 0;
  while (end < length && !is_white_space(text[end])) ++end;
  std::string name(text, end);
  const size_t dot = name.find('.', file_name_start(name.c_str()));
  if (dot != std::string::npos) name.erase(dot);
  return name + ".icn";
}
