// convert_icon_file.cc - one icon file into one text picture.
#include "pixdump/convert_icon_file.h"

#include <algorithm>
#include <cstring>

#include "common/file_attributes.h"
#include "common/file_io.h"
#include "common/file_names.h"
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

constexpr size_t kRowLineBytes = kRowPixels + 2;  // the row and its CR LF
constexpr size_t kRowsBytes = kRowCount * kRowLineBytes;

// A text picture as it goes out, CR LF line ends included, so that it is
// written in one piece.
struct PictureText {
  const char* data;
  size_t size;
};

// The picture translated as a text stream writes it: for a newline among
// the characters or in the name, where every byte must be looked at.
PictureText translated_picture(const char* icon_name, const IconRecord& icon,
                               const DumpOptions& options) {
  static std::string text;
  text.clear();
  if (options.headers) {
    text += kHeaderPrefix;
    text_append(&text, icon_name, strlen(icon_name));
    text += "\r\n";
  }
  for (int row = 0; row < kRowCount; ++row) {
    const RowText row_text =
        render_row(icon_row(icon, row), options.on_char, options.off_char);
    text_append(&text, row_text.chars, kRowPixels);
    text += "\r\n";
  }
  return {text.data(), text.size()};
}

// Ends a line at `at` as a text stream writes a newline: CR LF.
char* put_line_end(char* at) {
  at[0] = '\r';
  at[1] = '\n';
  return at + 2;
}

// The picture of one conversion. Most need no translation: their rows are
// copied whole into a fixed buffer, which keeps a conversion free of heap
// allocations and within its instruction count in the benchmark.
PictureText make_picture_text(const char* icon_name, const IconRecord& icon,
                              const DumpOptions& options) {
  static char fixed[4096];
  const size_t name_length = options.headers ? strlen(icon_name) : 0;
  const size_t header_bytes =
      options.headers ? kHeaderPrefixLength + name_length + 2 : 0;
  const bool needs_translation =
      options.on_char == '\n' || options.off_char == '\n' ||
      (options.headers && strchr(icon_name, '\n') != nullptr);
  if (needs_translation || header_bytes + kRowsBytes > sizeof fixed) {
    return translated_picture(icon_name, icon, options);
  }
  char* at = fixed;
  if (options.headers) {
    at = std::copy_n(kHeaderPrefix, kHeaderPrefixLength, at);
    at = put_line_end(std::copy_n(icon_name, name_length, at));
  }
  for (int row = 0; row < kRowCount; ++row) {
    render_row_into(icon_row(icon, row), options.on_char, options.off_char, at);
    at = put_line_end(at + kRowPixels);
  }
  return {fixed, header_bytes + kRowsBytes};
}

}  // namespace

std::string derive_text_name(const char* icon_name) {
  std::string name = icon_name;
  const size_t dot = name.find('.', file_name_start(icon_name));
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

  const PictureText text = make_picture_text(icon_name, icon, options);
  if (options.to_standard_output) {
    if (write_all(kStandardOutput, text.data, text.size)) return kDumpDone;
    return reader_is_gone() ? kDumpReaderGone : kDumpCannotWriteText;
  }
  switch (write_output_file("Output file", options.output_name.c_str(),
                            options.overwrite, input, text.data, text.size)) {
    case OutputResult::kWritten:
    case OutputResult::kRefused:
      break;
    case OutputResult::kSameFile:
      return kDumpSameFile;
    case OutputResult::kCannotOpen:
      return kDumpCannotOpenText;
    case OutputResult::kCannotWrite:
      return kDumpCannotWriteText;
    case OutputResult::kDamaged:
      return kDumpTextDamaged;
  }
  return kDumpDone;
}
