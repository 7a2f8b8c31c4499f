// pixdump_conversion.cc - one icon file into one text picture.
#include "pixdump/pixdump_conversion.h"

#include "icon/icon_format.h"
#include "icon/icon_reader.h"
#include "output/output_file.h"
#include "sys/file_status.h"
#include "sys/files.h"
#include "sys/input_file.h"
#include "text/text_picture.h"

namespace {

// Reads and checks the icon file, closing it before the output is looked at.
// `identity` tells the icon file apart from an output file; standard output
// needs no look at it.
DumpResult load_icon_file(const char* icon_name, Look look, IconRecord* icon,
                          FileIdentity* identity) {
  InputFile input;
  if (!open_input(icon_name, look, &input)) return kDumpCannotOpenIcon;
  *identity = input.status.identity;
  IconFileBytes read;
  const IconReadResult result = read_icon_file(input, icon, &read);
  close_input(input);
  switch (result) {
    case IconReadResult::kValid:
      return kDumpDone;
    case IconReadResult::kIllegal:
      return kDumpIllegalIcon;
    case IconReadResult::kReadFailed:
      break;
  }
  return kDumpCannotOpenIcon;
}

}  // namespace

DumpOutcome convert_icon_file(const char* icon_name,
                              const DumpOptions& options) {
  IconRecord icon;
  FileIdentity input;
  const DumpResult loaded = load_icon_file(
      icon_name, options.to_standard_output ? Look::kNo : Look::kYes, &icon,
      &input);
  if (loaded != kDumpDone) return {loaded, {}};

  const PictureText text =
      render_picture(icon, options.on_char, options.off_char,
                     options.headers ? icon_name : nullptr);
  if (options.to_standard_output) {
    if (write_all(kStandardOutput, text.data, text.size)) return {};
    return {reader_is_gone() ? kDumpReaderGone : kDumpCannotWriteStandardOutput,
            {}};
  }
  const WriteOutcome written =
      write_output_file("Output file", options.output_name.c_str(),
                        options.overwrite, input, text.data, text.size);
  const bool done = written.result == WriteResult::kWritten ||
                    written.result == WriteResult::kRefused;
  return {done ? kDumpDone : kDumpTextFile, written};
}
