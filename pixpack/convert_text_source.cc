// convert_text_source.cc - one text source into one or more icon files.
#include "pixpack/convert_text_source.h"

#include <cstring>

#include "common/file_attributes.h"
#include "common/file_io.h"
#include "common/file_names.h"
#include "common/output_file.h"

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

// Reads lines up to the next header line and derives the icon's name from
// it. False when the end of the source was met during the search, also on
// the header line itself: a header without its newline names nothing.
bool find_header(TextReader* reader, char* line, std::string* icon_name) {
  for (;;) {
    // Whole stretches first, then a line at a time where a stretch ends
    // short of a possible header.
    if (text_skip_lines_not_starting_with(reader, kHeaderPrefix,
                                          kHeaderPrefixLength) ||
        text_skip_line_not_starting_with(reader, kHeaderPrefix,
                                         kHeaderPrefixLength)) {
      continue;
    }
    const size_t length = text_read_line(reader, line);
    if (length == 0) return false;
    if (is_header_line(line)) {
      if (reader->at_end) return false;
      *icon_name = header_icon_name(line + kHeaderPrefixLength);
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

// How much a failure weighs when a source met several: the source's one
// error line names the heaviest, and of those the last.
int failure_weight(PackResult result) {
  switch (result) {
    case kPackIconDamaged:
      return 5;
    case kPackSameFile:
      return 4;
    case kPackCannotOpenIcon:
      return 3;
    case kPackCannotWriteIcon:
      return 2;
    case kPackCannotReadText:
      return 1;
    default:
      return 0;
  }
}

// Keeps the failure the source is to report: the heaviest, and of those the
// last.
void note_failure(PackOutcome* failure, PackResult result,
                  const std::string& icon_name) {
  if (failure_weight(result) < failure_weight(failure->result)) return;
  failure->result = result;
  failure->icon_name = icon_name;
}

PackResult result_of_writing(OutputResult written) {
  switch (written) {
    case OutputResult::kWritten:
    case OutputResult::kRefused:
      break;
    case OutputResult::kSameFile:
      return kPackSameFile;
    case OutputResult::kCannotOpen:
      return kPackCannotOpenIcon;
    case OutputResult::kCannotWrite:
      return kPackCannotWriteIcon;
    case OutputResult::kDamaged:
      return kPackIconDamaged;
  }
  return kPackDone;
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

PackOutcome convert_text_source(const char* text_name,
                                const PackOptions& options) {
  const int fd =
      text_name == nullptr ? kStandardInput : open_for_reading(text_name);
  if (fd < 0) return {kPackCannotOpenText, ""};
  // Static, as one source is converted at a time: its 64 KiB would not fit a
  // small stack.
  static TextReader reader;
  text_reader_start(&reader, fd);
  if (!text_reader_prime(&reader)) {
    close_file(fd);
    return {kPackCannotOpenText, ""};
  }
  const FileIdentity source = describe_open_file(fd).identity;

  std::string icon_name = options.output_name;
  PackOutcome outcome;
  for (;;) {
    IconRecord icon;
    const bool complete = read_next_picture(&reader, options.headers,
                                            options.on_char, &icon, &icon_name);
    if (reader.failed) {
      note_failure(&outcome, kPackCannotReadText, icon_name);
      break;
    }
    if (!complete) break;
    const OutputResult written =
        write_output_file("Icon file", icon_name.c_str(), options.overwrite,
                          source, icon.bytes, kIconBytes);
    if (written == OutputResult::kRefused) break;
    note_failure(&outcome, result_of_writing(written), icon_name);
    if (!options.headers) break;
  }
  close_file(fd);
  return outcome;
}
