// pixdump_conversion.cc - one icon file into one text picture.
#include "pixdump/pixdump_conversion.h"

#include "icon/icon_format.h"
#include "icon/icon_reader.h"
#include "output/output_file.h"
#include "sys/file_attributes.h"
#include "sys/files.h"
#include "text/text_picture.h"

namespace {

// Reads and checks the icon file, closing it before the output is looked at.
// `identity` tells the icon file apart from the output.
DumpResult load_icon_file(const char* icon_name, IconRecord* icon,
                          FileIdentity* identity) {
  const int fd = open_for_reading(icon_name);
  if (fd < 0) return kDumpCannotOpenIcon;
  const OpenFileStatus file = describe_open_file(fd);
  *identity = file.identity;
  const IconReadResult read = read_icon_file(fd, file.length, icon);
  close_file(fd);
  switch (read) {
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

DumpResult convert_icon_file(const char* icon_name,
                             const DumpOptions& options) {
  IconRecord icon;
  FileIdentity input;
  const DumpResult loaded = load_icon_file(icon_name, &icon, &input);
  if (loaded != kDumpDone) return loaded;

  const PictureText text =
      render_picture(icon, options.on_char, options.off_char,
                     options.headers ? icon_name : nullptr);
  if (options.to_standard_output) {
    if (write_all(kStandardOutput, text.data, text.size)) return kDumpDone;
    return reader_is_gone() ? kDumpReaderGone : kDumpCannotWriteText;
  }
  switch (write_output_file("Output file", options.output_name.c_str(),
                            options.overwrite, input, text.data, text.size)
              .result) {
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
    case WriteResult::kSameFile:
      return kDumpSameFile;
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      return kDumpCannotOpenText;
    case WriteResult::kCannotWrite:
      return kDumpCannotWriteText;
    case WriteResult::kDamaged:
      return kDumpTextDamaged;
  }
  return kDumpDone;
}
