// text_source_fuzzer.cc - any bytes read as a text source, in plain mode and
// in header mode: the pictures the tool finds, their icons and their names
// must be those of a reading of the same text by the format's rules alone
// (fuzz/text_model.h), which shares no code with the reader, the row packer
// or the name rules under test.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "format/icon_format.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "input/text_reader.h"
#include "pixpack/convert_text_source.h"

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
  return 0;
}
