// text_source_fuzzer.cc - any bytes read as a text source, in plain mode and
// in header mode, must give well-formed icons and names.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/icon_format.h"
#include "common/text_stream.h"
#include "fuzz/fuzz_check.h"
#include "pixpack/convert_text_source.h"

namespace {

bool is_white_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void check_icon(const IconRecord& icon) {
  FUZZ_CHECK(icon_header_is_valid(icon));
  for (int row = 0; row < kRowCount; ++row) {
    FUZZ_CHECK((icon_row(icon, row)[5] & 0x0F) == 0);  // spare bits written 0
  }
}

// A name from a header line: no white space, and no dot in its file part
// but the one of ".icn".
void check_header_name(const std::string& name) {
  FUZZ_CHECK(name.size() >= 4);
  FUZZ_CHECK(name.compare(name.size() - 4, 4, ".icn") == 0);
  const std::string stem = name.substr(0, name.size() - 4);
  for (const char c : stem) FUZZ_CHECK(!is_white_space(c) && c != '\0');
  const size_t slash = stem.rfind('/');
  FUZZ_CHECK(stem.find('.', slash == std::string::npos ? 0 : slash + 1) ==
             std::string::npos);
}

TextReader g_reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int source = memfd_create("text-source", 0);
  FUZZ_CHECK(source >= 0);
  FUZZ_CHECK(ftruncate(source, 0) == 0);
  FUZZ_CHECK(pwrite(source, data, size, 0) == static_cast<ssize_t>(size));
  const char on_char = size > 0 ? static_cast<char>(data[0]) : '1';

  for (const bool headers : {false, true}) {
    FUZZ_CHECK(lseek(source, 0, SEEK_SET) == 0);
    text_reader_start(&g_reader, source);
    FUZZ_CHECK(text_reader_prime(&g_reader));
    std::string icon_name = "plain.icn";
    IconRecord icon;
    size_t pictures = 0;
    while (read_next_picture(&g_reader, headers, on_char, &icon, &icon_name)) {
      check_icon(icon);
      ++pictures;
      if (!headers) break;
      check_header_name(icon_name);
      FUZZ_CHECK(pictures <= size);  // every picture takes a header line
    }
    FUZZ_CHECK(headers || pictures == 1);
    FUZZ_CHECK(!headers || g_reader.at_end);
  }
  return 0;
}
