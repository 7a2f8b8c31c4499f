// pixpack_conversion.cc - one text source into one or more icon files.
#include "pixpack/pixpack_conversion.h"

#include "output/output_file.h"
#include "sys/file_attributes.h"
#include "sys/files.h"
#include "text/picture_reader.h"
#include "text/strict_picture.h"
#include "text/text_picture.h"

namespace {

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

PackResult result_of_writing(WriteResult written) {
  switch (written) {
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
    case WriteResult::kSameFile:
      return kPackSameFile;
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      return kPackCannotOpenIcon;
    case WriteResult::kCannotWrite:
      return kPackCannotWriteIcon;
    case WriteResult::kDamaged:
      return kPackIconDamaged;
  }
  return kPackDone;
}

}  // namespace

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
    const WriteResult written =
        write_output_file("Icon file", icon_name.c_str(), options.overwrite,
                          source, icon.bytes, kIconBytes)
            .result;
    if (written == WriteResult::kRefused) break;
    note_failure(&outcome, result_of_writing(written), icon_name);
    if (!options.headers) break;
  }
  close_file(fd);
  return outcome;
}
