// text_source_fuzzer.cc - any bytes read as a text source, in plain mode and
// in header mode, without --strict and with it: the pictures the tool finds,
// their icons, their names and their verdicts must be those of a reading of
// the same text by the format's rules alone (fuzz/text_model.h), which
// shares no code with the reader, the row packer, the check or the name
// rules under test.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "icon/icon_format.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "text/strict_picture.h"
#include "text/text_reader.h"
#include "pixpack/pixpack_conversion.h"
#include "text/picture_reader.h"

namespace {

// `pad` bytes of plain lines, so that the reader's buffer may end in the
// middle of the input after them.
std::string padding(size_t pad) {
  std::string lines;
  while (lines.size() < pad) {
    const size_t line = std::min<size_t>(80, pad - lines.size());
    lines += std::string(line - 1, 'x') + "\n";
  }
  return lines;
}

// The text as a file the reader reads from.
int text_file(const std::string& text) {
  static const int fd = memfd_create("text-source", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(ftruncate(fd, 0) == 0);
  FUZZ_CHECK(pwrite(fd, text.data(), text.size(), 0) ==
             static_cast<ssize_t>(text.size()));
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

TextReader g_reader;
StrictReading g_strict;

ModelFault model_fault(PictureFault fault) {
  switch (fault) {
    case PictureFault::kNone:
      return ModelFault::kNone;
    case PictureFault::kEmptyText:
      return ModelFault::kEmptyText;
    case PictureFault::kWideOnChar:
      return ModelFault::kWideOnChar;
    case PictureFault::kRowLength:
      return ModelFault::kRowLength;
    case PictureFault::kStrayCharacter:
      return ModelFault::kStrayCharacter;
    case PictureFault::kNulCharacter:
      return ModelFault::kNul;
    case PictureFault::kEndsAtTextEnd:
      return ModelFault::kTextEnds;
    case PictureFault::kEndsAtEndOfText:
      return ModelFault::kEndOfTextByte;
    case PictureFault::kEndsAtHeaderLine:
      return ModelFault::kHeaderLine;
    case PictureFault::kExtraRow:
      return ModelFault::kExtraRow;
  }
  FUZZ_CHECK(false);
}

// The text read under --strict: every picture's name and verdict, and the
// icon of each that passes, as the model has them. The on-char is of
// several bytes when the input's first two bytes begin a UTF-8 character.
void check_strict(const std::string& text, bool headers, char on_char,
                  bool wide_on_char) {
  const std::vector<ModelStrictPicture> expected =
      model_strict_pictures(text, headers, on_char, wide_on_char, "plain.icn");
  text_reader_start(&g_reader, text_file(text));
  FUZZ_CHECK(text_reader_prime(&g_reader));
  strict_reading_start(&g_strict, on_char, wide_on_char, headers);
  std::string icon_name = "plain.icn";
  size_t pictures = 0;
  IconRecord icon;
  PictureVerdict verdict;
  while (
      read_strict_picture(&g_reader, &g_strict, &icon, &icon_name, &verdict)) {
    FUZZ_CHECK(pictures < expected.size());
    const ModelStrictPicture& picture = expected[pictures];
    FUZZ_CHECK(model_fault(verdict.fault) == picture.fault);
    if (picture.fault != ModelFault::kEmptyText) {
      FUZZ_CHECK(icon_name == picture.name);
    }
    FUZZ_CHECK(verdict.row == picture.row && verdict.line == picture.line);
    FUZZ_CHECK(verdict.length == picture.length);
    FUZZ_CHECK(verdict.column == picture.column &&
               verdict.character == picture.character);
    if (picture.column > 0) FUZZ_CHECK(verdict.off_char == picture.off_char);
    if (picture.fault == ModelFault::kNone) {
      FUZZ_CHECK(std::string(reinterpret_cast<const char*>(icon.bytes),
                             kIconBytes) == picture.icon);
    }
    ++pictures;
    if (!headers) break;
  }
  FUZZ_CHECK(pictures == expected.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char on_char = size > 0 ? static_cast<char>(data[0]) : '1';
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Plain mode; header mode with the buffer's end after the input, then in
  // its middle, where a search that skips lines meets the refill.
  const struct {
    bool headers;
    size_t pad;
  } runs[] = {{false, 0}, {true, 0}, {true, kTextReaderBytes - size / 2}};
  for (const auto& run : runs) {
    const std::string text = padding(run.pad) + input;
    const std::vector<ModelPicture> expected =
        model_pictures(text, run.headers, on_char, "plain.icn");
    text_reader_start(&g_reader, text_file(text));
    FUZZ_CHECK(text_reader_prime(&g_reader));
    std::string icon_name = "plain.icn";
    size_t pictures = 0;
    IconRecord icon;
    while (
        read_next_picture(&g_reader, run.headers, on_char, &icon, &icon_name)) {
      FUZZ_CHECK(pictures < expected.size());
      const ModelPicture& picture = expected[pictures];
      FUZZ_CHECK(std::string(reinterpret_cast<const char*>(icon.bytes),
                             kIconBytes) == picture.icon);
      FUZZ_CHECK(icon_name == picture.name);
      ++pictures;
      if (!run.headers) break;
    }
    FUZZ_CHECK(pictures == expected.size());
    FUZZ_CHECK(!run.headers || g_reader.at_end);
  }
  // And under --strict, plain and headed; the padding lines are notes
  // between pictures, where a search for a header line passes over them.
  const bool wide_on_char = size > 1 && data[0] >= 0xC2 && data[0] <= 0xF4 &&
                            data[1] >= 0x80 && data[1] <= 0xBF;
  check_strict(input, false, on_char, wide_on_char);
  check_strict(input, true, on_char, wide_on_char);
  check_strict(padding(kTextReaderBytes - size / 2) + input, true, on_char,
               wide_on_char);
  return 0;
}
