// pixpack_conversion.cc - one text source into one or more icon files.
#include "pixpack/pixpack_conversion.h"

#include "cli/messages.h"
#include "icon/icon_view.h"
#include "output/output_file.h"
#include "sys/console.h"
#include "sys/file_status.h"
#include "sys/files.h"
#include "sys/input_file.h"
#include "text/picture_reader.h"
#include "text/strict_picture.h"
#include "text/text_picture.h"

namespace {

// How much a failure weighs when a source met several: the source's one
// error line names the heaviest, and of those the last.
int failure_weight(PackResult result, WriteResult written) {
  if (result == kPackCannotReadText) return 1;
  if (result != kPackIconFile) return 0;
  switch (written) {
    case WriteResult::kDamaged:
      return 5;
    case WriteResult::kSameFile:
      return 4;
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      return 3;
    case WriteResult::kCannotWrite:
      return 2;
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
  }
  return 0;
}

// Keeps the failure the source is to report: the heaviest, and of those the
// last.
void note_failure(PackOutcome* failure, PackResult result, WriteResult written,
                  const std::string& icon_name) {
  if (failure_weight(result, written) <
      failure_weight(failure->result, failure->written)) {
    return;
  }
  failure->result = result;
  failure->written = written;
  failure->icon_name = icon_name;
}

// The icon drawn at the terminal under a line with the name of its icon
// file, which shows no control character. The result of a failed write.
PackResult show_icon_view(const std::string& icon_name,
                          const IconRecord& icon) {
  const std::string view = icon_view(name_escaped(icon_name.c_str()), icon);
  if (write_message(kStandardOutput, view.data(), view.size())) {
    return kPackDone;
  }
  return reader_is_gone() ? kPackReaderGone : kPackCannotWriteStandardOutput;
}

}  // namespace

PackOutcome convert_text_source(const char* text_name,
                                const PackOptions& options,
                                PictureRefusal report_refusal) {
  InputFile input;
  if (!open_input(text_name, options.view ? Look::kNo : Look::kYes, &input)) {
    return {kPackCannotOpenText, ""};
  }
  // The source is closed whatever it is, standard input included: nothing
  // more of it is for this run.
  const int fd = input.fd;
  // Static, as one source is converted at a time: its 256 KiB would not fit a
  // small stack.
  static TextReader reader;
  text_reader_start(&reader, fd);
  if (!text_reader_prime(&reader)) {
    close_file(fd);
    return {kPackCannotOpenText, ""};
  }
  const FileIdentity source = input.status.identity;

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
      note_failure(&outcome, kPackCannotReadText, WriteResult::kWritten,
                   icon_name);
      break;
    }
    if (!complete) break;
    if (verdict.fault != PictureFault::kNone) {
      report_refusal(text_name, verdict);
      ++outcome.refused;
      if (!options.headers) break;
      continue;
    }
    if (options.view) {
      const PackResult shown = show_icon_view(icon_name, icon);
      if (shown != kPackDone) {
        outcome.result = shown;
        break;
      }
      if (!options.headers) break;
      continue;
    }
    const WriteResult written =
        write_output_file("Icon file", icon_name.c_str(), options.overwrite,
                          source, icon.bytes, kIconBytes)
            .result;
    if (written == WriteResult::kRefused) break;
    if (written != WriteResult::kWritten) {
      note_failure(&outcome, kPackIconFile, written, icon_name);
    }
    if (!options.headers) break;
  }
  close_file(fd);
  return outcome;
}
