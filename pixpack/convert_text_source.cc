// convert_text_source.cc - one text source into one or more icon files.
#include "pixpack/convert_text_source.h"

#include "format/text_picture.h"
#include "input/strict_picture.h"
#include "output/output_file.h"
#include "sys/file_attributes.h"
#include "sys/files.h"

namespace {

// Reads lines up to the next header line and derives the icon's name from
// it. False when the end of the source was met during the search, also on
// the header line itself: a header without its newline names nothing.
bool find_header(TextReader* reader, char* line, std::string* icon_name) {
  const size_t length = text_read_line_starting_with(reader, kHeaderPrefix,
                                                     kHeaderPrefixLength, line);
  if (length == 0 || reader->at_end) return false;
  *icon_name = header_icon_name(line + kHeaderPrefixLength);
  return true;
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

PackOutcome convert_text_source(const char* text_name,
                                const PackOptions& options,
                                PictureRefusal report_refusal) {
  const int fd =
      text_name == nullptr ? kStandardInput : open_for_reading(text_name);
  if (fd < 0) return {kPackCannotOpenText, ""};
  // Static, as one source is converted at a time: its 256 KiB would not fit a
  // small stack.
  static TextReader reader;
  text_reader_start(&reader, fd);
  if (!text_reader_prime(&reader)) {
    close_file(fd);
    return {kPackCannotOpenText, ""};
  }
  const FileIdentity source = describe_open_file(fd).identity;

  std::string icon_name = options.output_name;
  StrictReading strict;
  if (options.strict) {
    strict_reading_start(&strict, options.on_char,
                         options.on_char_several_bytes, options.headers);
  }
  PackOutcome outcome;
  for (;;) {
    IconRecord icon;
    PictureVerdict verdict;
    const bool complete =
        options.strict
            ? read_strict_picture(&reader, &strict, &icon, &icon_name, &verdict)
            : read_next_picture(&reader, options.headers, options.on_char,
                                &icon, &icon_name);
    if (reader.failed) {
      note_failure(&outcome, kPackCannotReadText, icon_name);
      break;
    }
    if (!complete) break;
    if (verdict.fault != PictureFault::kNone) {
      report_refusal(text_name, verdict);
      ++outcome.refused;
      if (!options.headers) break;
      continue;
    }
    const OutputResult written =
        write_output_file("Icon file", icon_name.c_str(), options.overwrite,
                          source, icon.bytes, kIconBytes)
            .result;
    if (written == OutputResult::kRefused) break;
    note_failure(&outcome, result_of_writing(written), icon_name);
    if (!options.headers) break;
  }
  close_file(fd);
  return outcome;
}
