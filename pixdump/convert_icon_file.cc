// convert_icon_file.cc - one icon file into one text picture.
#include "pixdump/convert_icon_file.h"

#include <cstring>

#include "common/file_attributes.h"
#include "common/file_io.h"
#include "common/icon_format.h"
#include "common/output_file.h"
#include "common/text_stream.h"

namespace {

// Reads and checks the icon file, closing it before the output is looked at.
// `identity` tells the icon file apart from the output.
DumpResult load_icon_file(const char* icon_name, IconRecord* icon,
                          FileIdentity* identity) {
  const int fd = open_for_reading(icon_name);
  if (fd < 0) return kDumpCannotOpenIcon;
  const OpenFile file = describe_open_file(fd);
  *identity = file.identity;
  const IconReadResult read = read_icon_record(fd, file.length, icon);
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

// Puts the whole text picture into `text` as it goes out, CR LF line ends
// included, so that it is written in one piece. Rows whose characters need
// no translation are copied whole: most conversions are this copy.
void make_picture_text(const char* icon_name, const IconRecord& icon,
                       const DumpOptions& options, std::string* text) {
  text->clear();
  if (options.headers) {
    *text += kHeaderPrefix;
    text_append(text, icon_name, strlen(icon_name));
    *text += "\r\n";
  }
  const bool plain_rows = options.on_char != '\n' && options.off_char != '\n';
  const size_t rows_at = text->size();
  if (plain_rows) text->resize(rows_at + kRowCount * (kRowPixels + 2));
  for (int row = 0; row < kRowCount; ++row) {
    const RowText row_text =
        render_row(icon_row(icon, row), options.on_char, options.off_char);
    if (plain_rows) {
      char* line =
          &(*text)[rows_at + static_cast<size_t>(row) * (kRowPixels + 2)];
      memcpy(line, row_text.chars, kRowPixels);
      memcpy(line + kRowPixels, "\r\n", 2);
    } else {
      text_append(text, row_text.chars, kRowPixels);
      *text += "\r\n";
    }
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
  FileIdentity input;
  const DumpResult loaded = load_icon_file(icon_name, &icon, &input);
  if (loaded != kDumpDone) return loaded;

  // Kept from one conversion to the next, so that a batch allocates once.
  static std::string text;
  make_picture_text(icon_name, icon, options, &text);
  if (options.to_standard_output) {
    return write_all(kStandardOutput, text.data(), text.size())
               ? kDumpDone
               : kDumpCannotWriteText;
  }
  switch (write_output_file("Output file", options.output_name,
                            options.overwrite, input, text.data(),
                            text.size())) {
    case OutputResult::kWritten:
    case OutputResult::kRefused:
      break;
    case OutputResult::kSameFile:
      return kDumpSameFile;
    case OutputResult::kCannotOpen:
      return kDumpCannotOpenText;
    case OutputResult::kCannotWrite:
      return kDumpCannotWriteText;
  }
  return kDumpDone;
}
