// convert_text_source.cc - one text source into one or more icon files.
#include "pixpack/convert_text_source.h"

#include <cstring>

#include "common/console.h"
#include "common/file_io.h"

namespace {

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads lines up to the next header line and derives the icon's name from
// it. False when the end of the source was met during the search, also on
// the header line itself: a header without its newline names nothing.
bool find_header(TextReader* reader, char* line, std::string* icon_name) {
  for (;;) {
    if (text_skip_line_not_starting_with(reader, kHeaderPrefix,
                                         kHeaderPrefixLength)) {
      continue;
    }
    const size_t length = text_read_line(reader, line);
    if (length == 0) return false;
    if (is_header_line(line)) {
      if (reader->at_end) return false;
      *icon_name = derive_icon_name(line + kHeaderPrefixLength);
      return true;
    }
    if (reader->at_end) return false;
  }
}

// Packs the next 32 lines; rows for which no line is left are off.
void read_rows(TextReader* reader, char* line, char on_char, IconRecord* icon) {
  set_icon_header(icon);
  for (int row = 0; row < kRowCount; ++row) {
    text_read_line(reader, line);
    set_icon_row(icon, row, pack_row(line, on_char));
  }
}

enum class IconWrite { kWritten, kOpenFailed, kWriteFailed };

IconWrite write_icon_file(const char* icon_name, const IconRecord& icon) {
  const int fd = open_for_writing(icon_name);
  if (fd < 0) return IconWrite::kOpenFailed;
  const bool written = write_all(fd, icon.bytes, kIconBytes);
  const bool closed = close_file(fd);
  return written && closed ? IconWrite::kWritten : IconWrite::kWriteFailed;
}

}  // namespace

bool read_next_picture(TextReader* reader, bool headers, char on_char,
                       IconRecord* icon, std::string* icon_name) {
  char line[kLineBytes];
  if (headers && !find_header(reader, line, icon_name)) return false;
  read_rows(reader, line, on_char, icon);
  return true;
}

bool is_header_line(const char* line) {
  return strncmp(line, kHeaderPrefix, kHeaderPrefixLength) == 0;
}

std::string derive_icon_name(const char* text) {
  size_t end = 0;
  while (text[end] != '\0' && !is_white_space(text[end])) ++end;
  std::string name(text, end);
  const size_t slash = name.rfind('/');
  const size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot != std::string::npos) name.erase(dot);
  return name + ".icn";
}

PackResult convert_text_source(const char* text_name,
                               const PackOptions& options,
                               std::string* failed_icon_name) {
  const int fd = options.from_standard_input ? kStandardInput
                                             : open_for_reading(text_name);
  if (fd < 0) return kPackCannotOpenText;
  TextReader reader;
  text_reader_start(&reader, fd);
  if (!text_reader_prime(&reader)) {
    close_file(fd);
    return kPackCannotOpenText;
  }

  std::string icon_name = options.output_name;
  bool open_failed = false;
  bool write_failed = false;
  std::string last_open_failure;
  std::string last_write_failure;
  for (;;) {
    IconRecord icon;
    if (!read_next_picture(&reader, options.headers, options.on_char, &icon,
                           &icon_name)) {
      break;
    }
    if (!confirm_overwrite("Icon file", icon_name.c_str(), options.overwrite)) {
      break;
    }
    switch (write_icon_file(icon_name.c_str(), icon)) {
      case IconWrite::kWritten:
        break;
      case IconWrite::kOpenFailed:
        open_failed = true;
        last_open_failure = icon_name;
        break;
      case IconWrite::kWriteFailed:
        write_failed = true;
        last_write_failure = icon_name;
        break;
    }
    if (!options.headers) break;
  }
  close_file(fd);

  // An open failure outweighs a write failure; either names its last icon.
  if (open_failed) {
    *failed_icon_name = last_open_failure;
    return kPackCannotOpenIcon;
  }
  if (write_failed) {
    *failed_icon_name = last_write_failure;
    return kPackCannotWriteIcon;
  }
  return kPackDone;
}
