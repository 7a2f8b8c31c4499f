// icon_format.cc - the icon file record and the row conversions.
#include "common/icon_format.h"

#include <cstring>

#include "common/file_io.h"

// Converts between an icon record, a fixed header followed by packed rows of one bit per pixel,
// and rows of text. Reading accepts a record only when its length is exact and its header matches
// the bytes that set_icon_header writes. Row functions work on one row at a time and leave the
// range of the row number to the caller.
const unsigned char kIconHeader[kHeaderBytes] = {0x01, 0x00, 0x01, 0x00,
                                                 0x2C, 0x00, 0x20, 0x00};

const unsigned char* icon_row(const IconRecord& icon, int row) {
  return icon.bytes + kHeaderBytes + static_cast<size_t>(row) * kRowBytes;
}

void set_icon_header(IconRecord* icon) {
  memcpy(icon->bytes, kIconHeader, kHeaderBytes);
}

void set_icon_row(IconRecord* icon, int row, const PackedRow& packed) {
  memcpy(icon->bytes + kHeaderBytes + static_cast<size_t>(row) * kRowBytes,
         packed.bytes, kRowBytes);
}

bool icon_header_is_valid(const IconRecord& icon) {
  return memcmp(icon.bytes, kIconHeader, kHeaderBytes) == 0;
}

RowText render_row(const unsigned char* row, char on_char, char off_char) {
  RowText text;
  for (int x = 0; x < kRowPixels; ++x) {
    // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
    const bool on = (row[x / 8] >> (7 - x % 8)) & 1;
    text.chars[x] = on ? on_char : off_char;
  }
  text.chars[kRowPixels] = '\0';
  return text;
}

PackedRow pack_row(const char* line, char on_char) {
  PackedRow packed = {};
  // The length counts up to the first NUL, but past 44 it no longer matters.
  const size_t length = strnlen(line, kRowPixels + 1);
  // A line of up to kRowPixels characters has its last one left out as the line end, so "##\n"
  // examines 2. The zero case keeps length - 1 from wrapping.
  const size_t examined = length > kRowPixels ? kRowPixels
                          : length > 0        ? length - 1
                                              : 0;
  for (size_t x = 0; x < examined; ++x) {
    if (line[x] == on_char) {
      packed.bytes[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
    }
  }
  return packed;
}

IconReadResult read_icon_record(int fd, IconRecord* icon) {
  // One byte more than a record, so that a longer file shows as one.
  unsigned char buffer[kIconBytes + 1];
  const long length = read_up_to(fd, buffer, sizeof buffer);
  if (length < 0) return IconReadResult::kReadFailed;
  if (length != static_cast<long>(kIconBytes)) return IconReadResult::kIllegal;
  // The caller's record stays untouched after a failed read or wrong length, but is already filled
  // when the header proves illegal.
  memcpy(icon->bytes, buffer, kIconBytes);
  return icon_header_is_valid(*icon) ? IconReadResult::kValid
                                     : IconReadResult::kIllegal;
}
