// convert_icon_file.cc - one icon file into one text picture.
#include "pixdump/convert_icon_file.h"

#include "common/console.h"
#include "common/file_io.h"
#include "common/icon_format.h"
#include "common/text_stream.h"

namespace {

// Reads and checks the icon file, closing it before the output is looked at.
DumpResult load_icon_file(const char* icon_name, IconRecord* icon) {
  const int fd = open_for_reading(icon_name);
  if (fd < 0) return kDumpCannotOpenIcon;
  const IconReadResult read = read_icon_record(fd, icon);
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

void write_picture(TextWriter* out, const char* icon_name,
                   const IconRecord& icon, const DumpOptions& options) {
  if (options.headers) {
    text_write_string(out, kHeaderPrefix);
    text_write_string(out, icon_name);
    text_write_char(out, '\n');
  }
  for (int row = 0; row < kRowCount; ++row) {
    const RowText text =
        render_row(icon_row(icon, row), options.on_char, options.off_char);
    text_write(out, text.chars, kRowPixels);
    text_write_char(out, '\n');
  }
}

}  // namespace

std::string derive_text_name(const char* icon_name) {
  std::string name = icon_name;
  const size_t slash = name.rfind('/');
  const size_t file_part = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = name.find('.', file_part);
  if (dot == std::string::npos) {
    name += ".txt";
  } else {
    name.replace(dot + 1, std::string::npos, "txt");
  }
  return name;
}

DumpResult convert_icon_file(const char* icon_name,
                             const DumpOptions& options) {
  IconRecord icon;
  const DumpResult loaded = load_icon_file(icon_name, &icon);
  if (loaded != kDumpDone) return loaded;

  int fd = kStandardOutput;
  if (!options.to_standard_output) {
    if (!confirm_overwrite("Output file", options.output_name,
                           options.overwrite)) {
      return kDumpDone;
    }
    fd = open_for_writing(options.output_name);
    if (fd < 0) return kDumpCannotOpenText;
  }

  TextWriter out;
  text_writer_start(&out, fd);
  write_picture(&out, icon_name, icon, options);
  bool written = text_flush(&out);
  if (fd != kStandardOutput) written = close_file(fd) && written;
  return written ? kDumpDone : kDumpCannotWriteText;
}
