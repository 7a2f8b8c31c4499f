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

// What pixpack --strict says of a picture, by the rules of the manual page:
// the fault, the rows it has or the row at fault, the line of the text,
// the length of a row, and a stray character's column and byte.
enum class ModelFault {
  kNone,
  kEmptyText,
  kWideOnChar,
  kRowLength,
  kStrayCharacter,
  kNul,
  kTextEnds,
  kEndOfTextByte,
  kHeaderLine,
  kExtraRow
};

struct ModelStrictPicture {
  std::string name;
  std::string icon;  // a picture that passes
  ModelFault fault = ModelFault::kNone;
  int row = 0;
  size_t line = 0;
  size_t length = 0;
  size_t column = 0;
  char character = 0;
  char off_char = 0;  // beside a stray character: 0 while none is known
};

// The pictures of a text under --strict. The text is taken whole: every CR
// dropped, and nothing from the first 0x1A on; a line is what lies between
// LFs, and its number counts the LFs before it. In header mode the header
// lines are found read by read as without --strict (model_next_picture()),
// a row is a whole line, and a line that begins with "ICON=" in place of a
// row ends the picture and names the next. After a refused picture the
// search for a header goes on after the line at fault.
FUZZ_MODEL inline std::vector<ModelStrictPicture> model_strict_pictures(
    const std::string& text, bool headers, char on_char, bool wide_on_char,
    const std::string& plain_name) {
  std::string visible;
  bool ended_by_byte = false;
  for (const char c : text) {
    if (c == '\x1A') {
      ended_by_byte = true;
      break;
    }
    if (c != '\r') visible += c;
  }
  const size_t size = visible.size();
  constexpr size_t kPixels = kModelRowPixels;
  // The line that `at` stands on; `at` never goes back, so the count of
  // LFs is carried on from the last call.
  size_t counted_to = 0;
  size_t counted_line = 1;
  const auto line_of = [&](size_t at) {
    for (; counted_to < at; ++counted_to) {
      counted_line += visible[counted_to] == '\n';
    }
    return counted_line;
  };
  // A read from `at`: up to and including the next LF, 1023 at most.
  const auto read_end = [&](size_t at) {
    size_t end = at;
    while (end < size && end - at < 1023) {
      if (visible[end++] == '\n') break;
    }
    return end;
  };
  std::vector<ModelStrictPicture> pictures;
  if (visible.empty()) {
    ModelStrictPicture empty;
    empty.fault = ModelFault::kEmptyText;
    pictures.push_back(empty);
    return pictures;
  }
  size_t at = 0;
  // Moves `at` past the next header read, naming the picture after it;
  // false when there is none, or the end of the text cut it: then it names
  // nothing.
  const auto next_header = [&](std::string* name) {
    for (; at < size; at = read_end(at)) {
      if (visible.compare(at, 5, "ICON=") != 0) continue;
      const size_t end = read_end(at);
      if (end == size && visible[end - 1] != '\n' && end - at < 1023) {
        return false;
      }
      *name = model_header_name(visible.substr(at + 5, end - at - 5));
      at = end;
      return true;
    }
    return false;
  };
  while (headers ? at < size : pictures.empty()) {
    ModelStrictPicture picture;
    picture.name = plain_name;
    if (headers && !next_header(&picture.name)) break;
    const auto fail = [&](ModelFault fault, int row, size_t line) {
      picture.fault = fault;
      picture.row = row;
      picture.line = line;
    };
    picture.icon.assign(kModelIconHeader, kModelHeaderBytes);
    char off_char = 0;
    bool off_known = false;
    size_t last_line = line_of(at) - 1;
    for (int row = 1; row <= kModelRows && picture.fault == ModelFault::kNone;
         ++row) {
      const size_t line = line_of(at);
      if (headers && visible.compare(at, 5, "ICON=") == 0 && size - at >= 5) {
        fail(ModelFault::kHeaderLine, row - 1, line);
        break;
      }
      size_t end = visible.find('\n', at);
      const bool newline = end != std::string::npos;
      if (!newline) end = size;
      const size_t length = end - at;
      if (!newline && ended_by_byte && length != kPixels) {
        fail(ModelFault::kEndOfTextByte, row - 1, line);
        break;
      }
      if (at == size) {
        fail(ModelFault::kTextEnds, row - 1, last_line);
        break;
      }
      const std::string chars = visible.substr(at, length);
      at = newline ? end + 1 : end;
      if (length != kPixels) {
        fail(ModelFault::kRowLength, row, line);
        picture.length = length;
        break;
      }
      std::string packed(kModelRowBytes, '\0');
      for (size_t x = 0; x < length; ++x) {
        const char c = chars[x];
        if (c == on_char) {
          packed[x / 8] = static_cast<char>(packed[x / 8] | (0x80 >> (x % 8)));
          continue;
        }
        if (c != '\0' && !off_known) {
          off_char = c;
          off_known = true;
        }
        if (c == '\0' || c != off_char) {
          fail(c == '\0' ? ModelFault::kNul : ModelFault::kStrayCharacter, row,
               line);
          picture.column = x + 1;
          picture.character = c;
          picture.off_char = off_char;
          break;
        }
      }
      picture.icon += packed;
      last_line = line;
    }
    if (picture.fault == ModelFault::kNone && at < size) {
      const size_t line = line_of(at);
      if (!headers) {
        if (visible.compare(at, std::string::npos, "\n") != 0) {
          fail(ModelFault::kExtraRow, kModelRows + 1, line);
        }
      } else {
        // The line after the 32nd row is a 33rd when it would pass as one.
        const size_t end = read_end(at);
        const size_t length = end - at - (visible[end - 1] == '\n' ? 1 : 0);
        bool row_like = length == kPixels;
        char other = off_char;
        bool other_known = off_known;
        for (size_t x = 0; row_like && x < length; ++x) {
          const char c = visible[at + x];
          if (c == on_char) continue;
          if (c != '\0' && !other_known) {
            other = c;
            other_known = true;
          }
          row_like = c != '\0' && c == other;
        }
        if (row_like) {
          fail(ModelFault::kExtraRow, kModelRows + 1, line);
          at = end;
        }
      }
    }
    if (wide_on_char) {
      const std::string name = picture.name;
      picture = ModelStrictPicture();
      picture.name = name;
      picture.fault = ModelFault::kWideOnChar;
    }
    if (picture.fault != ModelFault::kNone) picture.icon.clear();
    pictures.push_back(picture);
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
