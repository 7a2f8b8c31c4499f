// text_model.h - text pictures read and written by the rules of the format
// alone, written apart from the code under test for the fuzz targets to
// compare it with: a text read line by line, a row packed from a line, the
// icon file a header line names, the pictures of a text, the picture of an
// icon.
#ifndef PIXTOOLS_FUZZ_TEXT_MODEL_H_
#define PIXTOOLS_FUZZ_TEXT_MODEL_H_

#include <cstddef>
#include <string>
#include <vector>

#include "fuzz/command_line_model.h"
#include "fuzz/fuzz_check.h"

inline constexpr int kModelRowPixels = 44;
inline constexpr int kModelRows = 32;
inline constexpr size_t kModelRowBytes = 6;
inline constexpr char kModelIconHeader[] = "\x01\x00\x01\x00\x2C\x00\x20\x00";
inline constexpr size_t kModelHeaderBytes = 8;
inline constexpr size_t kModelIconBytes = 200;

// A text read the way the tools read it: every CR is dropped wherever it
// stands, the byte 0x1A ends the text, and a read delivers the characters
// up to and including the next LF, but never more than 1023; at the end of
// the text it delivers what is left, without a LF.
class ModelTextReader {
 public:
  explicit ModelTextReader(const std::string& text) : text_(text) {}

  // The next read; false when it delivers nothing.
  FUZZ_MODEL bool read_line(std::string* line) {
    char read[1023];
    size_t length = 0;
    while (length < sizeof read) {
      if (at_ >= text_.size()) {
        at_end_ = true;
        break;
      }
      const char c = text_[at_];
      if (c == '\x1A') {
        at_end_ = true;
        at_ = text_.size();
        break;
      }
      ++at_;
      if (c == '\r') continue;
      read[length++] = c;
      if (c == '\n') break;
    }
    line->assign(read, length);
    return length > 0;
  }

  // True once a read has met the end of the text: a read that ended at a
  // LF, or with its 1023rd character, has not.
  bool at_end() const { return at_end_; }

 private:
  const std::string& text_;
  size_t at_ = 0;
  bool at_end_ = false;
};

// The 6 bytes of the row a line gives. The line's length L counts up to its
// first NUL or its end; of a line longer than 44 the first 44 characters
// count, of a shorter one all but the last, which is normally its LF.
// Character x is an on pixel when it is the on-char exactly; the four spare
// bits are 0.
FUZZ_MODEL inline std::string model_pack_row(const std::string& line,
                                             char on_char) {
  size_t length = line.find('\0');
  if (length == std::string::npos) length = line.size();
  const size_t pixels = length > 44 ? 44 : length == 0 ? 0 : length - 1;
  std::string row(kModelRowBytes, '\0');
  for (size_t x = 0; x < pixels; ++x) {
    if (line[x] == on_char) {
      row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
    }
  }
  return row;
}

// True when `name` ends in ".icn", in any case.
FUZZ_MODEL inline bool model_ends_in_icn(const std::string& name) {
  if (name.size() < 4 || name[name.size() - 4] != '.') return false;
  for (size_t i = 0; i < 3; ++i) {
    char c = name[name.size() - 3 + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != "icn"[i]) return false;
  }
  return true;
}

// The icon file named by `rest`, the header line after "ICON=". A name
// holds no NUL: the text stops at the first. Without its trailing white
// space, a name that ends in ".icn" in any case is taken as it stands; any
// other is cut at its first white space and at the first dot of its own
// name, and ".icn" added.
FUZZ_MODEL inline std::string model_header_name(const std::string& rest) {
  std::string name = rest.substr(0, rest.find('\0'));
  while (!name.empty() && model_white_space(name.back())) name.pop_back();
  if (model_ends_in_icn(name)) return name;
  size_t end = 0;
  while (end < name.size() && !model_white_space(name[end])) ++end;
  name.resize(end);
  const size_t dot = name.find('.', model_file_name_start(name));
  if (dot != std::string::npos) name.resize(dot);
  return name + ".icn";
}

// An icon file's 200 bytes from the 32 rows that follow the header.
struct ModelPicture {
  std::string name;
  std::string icon;
};

// Reads the next picture: in header mode after the next line that begins
// with "ICON=" exactly, which names it, unless the text ended on that line
// (a last line without its LF names nothing); then the 32 reads after it,
// each a row, off for a read that delivers nothing.
FUZZ_MODEL inline bool model_next_picture(ModelTextReader* reader, bool headers,
                                          char on_char, ModelPicture* picture) {
  std::string line;
  while (headers) {
    if (!reader->read_line(&line)) return false;
    if (line.starts_with("ICON=")) {
      if (reader->at_end()) return false;
      picture->name = model_header_name(line.substr(5));
      break;
    }
  }
  picture->icon.assign(kModelIconHeader, kModelHeaderBytes);
  for (int row = 0; row < kModelRows; ++row) {
    reader->read_line(&line);
    picture->icon += model_pack_row(line, on_char);
  }
  return true;
}

// Every picture of a text: in plain mode the one of its first 32 lines,
// named `plain_name`; in header mode one for each header line.
FUZZ_MODEL inline std::vector<ModelPicture> model_pictures(
    const std::string& text, bool headers, char on_char,
    const std::string& plain_name) {
  std::vector<ModelPicture> pictures;
  ModelTextReader reader(text);
  ModelPicture picture;
  picture.name = plain_name;
  while (model_next_picture(&reader, headers, on_char, &picture)) {
    pictures.push_back(picture);
    if (!headers) break;
  }
  return pictures;
}

// True for the bytes of an icon file: 200 of them, beginning with the header
// of a 44 x 32 icon.
FUZZ_MODEL inline bool model_is_icon_file(const std::string& bytes) {
  return bytes.size() == kModelIconBytes &&
         bytes.compare(0, kModelHeaderBytes, kModelIconHeader,
                       kModelHeaderBytes) == 0;
}

// The text picture of an icon file as pixdump writes it, pixel by pixel:
// "ICON=" and the name first when `header_name` is given, every line ending
// in CR LF.
FUZZ_MODEL inline std::string model_picture_text(
    const std::string& icon, char on_char, char off_char,
    const std::string* header_name) {
  std::string text =
      header_name != nullptr ? "ICON=" + *header_name + "\n" : "";
  for (int row = 0; row < kModelRows; ++row) {
    for (int x = 0; x < kModelRowPixels; ++x) {
      const auto byte = static_cast<unsigned char>(
          icon[kModelHeaderBytes + static_cast<size_t>(row) * kModelRowBytes +
               static_cast<size_t>(x / 8)]);
      text += (byte >> (7 - x % 8)) & 1 ? on_char : off_char;
    }
    text += '\n';
  }
  return model_crlf(text);
}

// The icon as pixpack packs it back: the spare bits of every row 0.
FUZZ_MODEL inline std::string model_spare_bits_cleared(std::string icon) {
  for (int row = 0; row < kModelRows; ++row) {
    const size_t last = kModelHeaderBytes +
                        static_cast<size_t>(row) * kModelRowBytes +
                        kModelRowBytes - 1;
    icon[last] = static_cast<char>(icon[last] & 0xF0);
  }
  return icon;
}

#endif  // PIXTOOLS_FUZZ_TEXT_MODEL_H_
