// text_source_fuzzer.cc - any bytes read as a text source, in plain mode and
// in header mode, must give well-formed icons and names.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "format/icon_format.h"
#include "format/text_picture.h"
#include "fuzz/fuzz_check.h"
#include "input/text_reader.h"
#include "pixpack/convert_text_source.h"

namespace {

void check_icon(const IconRecord& icon) {
  FUZZ_CHECK(icon_header_is_valid(icon));
  for (int row = 0; row < kRowCount; ++row) {
    FUZZ_CHECK((icon_row(icon, row)[5] & 0x0F) == 0);  // spare bits written 0
  }
}

// A name from a header line: it ends in ".icn" in any case and holds no NUL
// and no line end.
void check_header_name(const std::string& name) {
  FUZZ_CHECK(name.size() >= 4 && name[name.size() - 4] == '.');
  for (size_t i = 0; i < 3; ++i) {
    FUZZ_CHECK((name[name.size() - 3 + i] | 0x20) == "icn"[i]);
  }
  FUZZ_CHECK(name.find('\0') == std::string::npos &&
             name.find('\n') == std::string::npos);
}

// The search for pictures done the plain way, one line read at a time, as a
// model for the one the tool does, which skips lines where it can.
bool model_next_picture(TextReader* reader, bool headers, char on_char,
                        IconRecord* icon, std::string* icon_name) {
  char line[kLineBytes];
  while (headers) {
    if (text_read_line(reader, line) == 0) return false;
    if (is_header_line(line)) {
      if (reader->at_end) return false;
      *icon_name = header_icon_name(line + kHeaderPrefixLength);
      break;
    }
    if (reader->at_end) return false;
  }
  set_icon_header(icon);
  for (int row = 0; row < kRowCount; ++row) {
    text_read_line(reader, line);
    set_icon_row(icon, row, pack_row(line, on_char));
  }
  return true;
}

// The input as a text file, after `pad` bytes of plain lines, so that the
// reader's buffer may end in the middle of it.
int text_file(const uint8_t* data, size_t size, size_t pad) {
  const int fd = memfd_create("text-source", 0);
  FUZZ_CHECK(fd >= 0);
  std::string lines;
  while (lines.size() < pad) {
    const size_t line = std::min<size_t>(80, pad - lines.size());
    lines += std::string(line - 1, 'x') + "\n";
  }
  FUZZ_CHECK(write(fd, lines.data(), lines.size()) ==
             static_cast<ssize_t>(lines.size()));
  FUZZ_CHECK(write(fd, data, size) == static_cast<ssize_t>(size));
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

TextReader g_reader;
TextReader g_model_reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char on_char = size > 0 ? static_cast<char>(data[0]) : '1';
  // Plain mode; header mode with the buffer's end after the input, then in
  // its middle, where a search that skips lines meets the refill.
  const struct {
    bool headers;
    size_t pad;
  } runs[] = {{false, 0}, {true, 0}, {true, kTextReaderBytes - size / 2}};
  for (const auto& run : runs) {
    const bool headers = run.headers;
    const int source = text_file(data, size, run.pad);
    const int model_source = text_file(data, size, run.pad);
    text_reader_start(&g_reader, source);
    text_reader_start(&g_model_reader, model_source);
    FUZZ_CHECK(text_reader_prime(&g_reader));
    std::string icon_name = "plain.icn";
    std::string model_name = icon_name;
    IconRecord icon;
    IconRecord model_icon;
    size_t pictures = 0;
    for (;;) {
      const bool found =
          read_next_picture(&g_reader, headers, on_char, &icon, &icon_name);
      FUZZ_CHECK(found == model_next_picture(&g_model_reader, headers, on_char,
                                             &model_icon, &model_name));
      if (!found) break;
      FUZZ_CHECK(memcmp(icon.bytes, model_icon.bytes, kIconBytes) == 0);
      FUZZ_CHECK(icon_name == model_name);
      check_icon(icon);
      ++pictures;
      if (!headers) break;
      check_header_name(icon_name);
      FUZZ_CHECK(pictures <= size);  // every picture takes a header line
    }
    FUZZ_CHECK(headers || pictures == 1);
    FUZZ_CHECK(!headers || g_reader.at_end);
    close(source);
    close(model_source);
  }
  return 0;
}
