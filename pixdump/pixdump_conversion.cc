// pixdump_conversion.cc - one icon file into one text picture.
#include "pixdump/pixdump_conversion.h"

#include "cli/messages.h"
#include "icon/icon_format.h"
#include "icon/icon_reader.h"
#include "icon/icon_view.h"
#include "output/output_file.h"
#include "sys/console.h"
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

// The outcome of a failed write to standard output.
DumpOutcome standard_output_failure() {
  return {reader_is_gone() ? kDumpReaderGone : kDumpCannotWriteStandardOutput,
          {}};
}

// The icon drawn at the terminal under a line with its name, which shows
// no control character (it is for a terminal, whatever the name holds).
DumpOutcome show_icon_view(const char* icon_name, const IconRecord& icon) {
  const std::string view = icon_view(name_escaped(icon_name), icon);
  if (write_message(kStandardOutput, view.data(), view.size())) return {};
  return standard_output_failure();
}

}  // namespace

DumpOutcome convert_icon_file(const char* icon_name,
                              const DumpOptions& options) {
  IconRecord icon;
  FileIdentity input;
  const bool output_file = !options.to_standard_output && !options.view;
  const DumpResult loaded = load_icon_file(
      icon_name, output_file ? Look::kYes : Look::kNo, &icon, &input);
  if (loaded != kDumpDone) return {loaded, {}};
  if (options.view) return show_icon_view(icon_name, icon);

  const PictureText text =
      render_picture(icon, options.on_char, options.off_char,
                     options.headers ? icon_name : nullptr);
  if (options.to_standard_output) {
    if (write_all(kStandardOutput, text.data, text.size)) return {};
    return standard_output_failure();
  }
  const WriteOutcome written =
      write_output_file("Output file", options.output_name.c_str(),
                        options.overwrite, input, text.data, text.size);
  const bool done = written.result == WriteResult::kWritten ||
                    written.result == WriteResult::kRefused;
  return {done ? kDumpDone : kDumpTextFile, written};
}
