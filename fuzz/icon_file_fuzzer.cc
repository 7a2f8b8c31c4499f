// icon_file_fuzzer.cc - any bytes read as an icon file: the check must agree
// with the format, and every row of a valid icon must render and pack back.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "icon/icon_format.h"
#include "fuzz/fuzz_check.h"
#include "icon/icon_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int file = memfd_create("icon-file", 0);
  FUZZ_CHECK(file >= 0);
  FUZZ_CHECK(ftruncate(file, 0) == 0);
  FUZZ_CHECK(pwrite(file, data, size, 0) == static_cast<ssize_t>(size));
  FUZZ_CHECK(lseek(file, 0, SEEK_SET) == 0);

  IconRecord icon;
  const IconReadResult result = read_icon_file(file, -1, &icon);
  const bool valid =
      size == kIconBytes && memcmp(data, kIconHeader, kHeaderBytes) == 0;
  FUZZ_CHECK(result ==
             (valid ? IconReadResult::kValid : IconReadResult::kIllegal));
  // Told the length, as for a regular file, the verdict is the same.
  FUZZ_CHECK(lseek(file, 0, SEEK_SET) == 0);
  IconRecord told;
  FUZZ_CHECK(read_icon_file(file, static_cast<long>(size), &told) == result);
  if (!valid) return 0;

  // The bitmap's own bytes choose the characters, high bits included.
  const char on_char = static_cast<char>(data[8]);
  const char off_char = static_cast<char>(data[9]);
  for (int row = 0; row < kRowCount; ++row) {
    const unsigned char* bits = icon_row(icon, row);
    const RowText text = render_row(bits, on_char, off_char);
    FUZZ_CHECK(text.chars[kRowPixels] == '\0');
    for (int x = 0; x < kRowPixels; ++x) {
      const bool on = (bits[x / 8] >> (7 - x % 8)) & 1;
      FUZZ_CHECK(text.chars[x] == (on ? on_char : off_char));
    }
    if (on_char == off_char || on_char == '\0' || off_char == '\0') continue;
    const std::string line = std::string(text.chars, kRowPixels) + "\n";
    const PackedRow packed = pack_row(line.c_str(), on_char);
    FUZZ_CHECK(memcmp(packed.bytes, bits, 5) == 0);
    FUZZ_CHECK(packed.bytes[5] == (bits[5] & 0xF0));
  }
  return 0;
}
