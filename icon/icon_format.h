// icon_format.h - the icon file record and the conversion of one row between
// its packed bits and its text: bytes in, verdicts and rows out, no I/O.
//
// An icon file is exactly 200 bytes: an 8-byte header of four little-endian
// 16-bit words (1, 1, 44, 32), then 32 rows of 6 bytes, top row first. Pixel x
// of a row is bit (7 - x % 8) of byte x / 8, so the most significant bit of
// the first byte is the leftmost pixel. The last four bits of every row are
// spare: written as 0, ignored on reading. Nothing may follow the 200 bytes.
#ifndef PIXTOOLS_ICON_ICON_FORMAT_H_
#define PIXTOOLS_ICON_ICON_FORMAT_H_

#include <cstddef>

constexpr int kRowPixels = 44;
constexpr int kRowCount = 32;
constexpr size_t kRowBytes = 6;
constexpr size_t kHeaderBytes = 8;
constexpr size_t kIconBytes = kHeaderBytes + kRowCount * kRowBytes;
static_assert(kIconBytes == 200, "an icon file is 200 bytes");

// The header every icon file begins with: 1, 1, 44 pixels across, 32 rows.
inline constexpr unsigned char kIconHeader[kHeaderBytes] = {
    0x01, 0x00, 0x01, 0x00, 0x2C, 0x00, 0x20, 0x00};

struct IconRecord {
  unsigned char bytes[kIconBytes];
};

// The 44 characters of one row, one per pixel, and a terminating NUL.
struct RowText {
  char chars[kRowPixels + 1];
};

struct PackedRow {
  unsigned char bytes[kRowBytes];
};

// The 6 bitmap bytes of row `row` (0 = top).
inline const unsigned char* icon_row(const IconRecord& icon, int row) {
  return icon.bytes + kHeaderBytes + static_cast<size_t>(row) * kRowBytes;
}

// Writes the fixed header into `icon` and `packed` as its row `row`.
void set_icon_header(IconRecord* icon);
void set_icon_row(IconRecord* icon, int row, const PackedRow& packed);

// True when the first 8 bytes are the fixed header, each byte compared on its
// own. The bitmap is never examined.
bool icon_header_is_valid(const IconRecord& icon);

// The text of one bitmap row: on_char for every set bit, off_char for every
// clear one, pixel 0 first. The spare bits are not looked at.
RowText render_row(const unsigned char* row, char on_char, char off_char);

// Every row of `icon` as render_row() makes it, with no NUL, written
// straight to `text`: row `row` at `text + row * stride`. The bytes between
// rows are left as they are.
void render_rows_into(const IconRecord& icon, char on_char, char off_char,
                      char* text, size_t stride);

// The bitmap row of one line as read, newline included if it has one. The line
// ends at its first NUL. A line longer than 44 characters is examined over its
// first 44; a shorter one over all its characters but the last, which is
// normally its newline. A character is an on pixel when it equals on_char
// exactly; every other character is off.
PackedRow pack_row(const char* line, char on_char);

// Takes `length` bytes, all that an icon file holds, as the icon `icon`:
// false, with `icon` unchanged, when they are not 200 or do not begin with
// the fixed header. The bitmap is never examined.
bool take_icon_file(const unsigned char* bytes, size_t length,
                    IconRecord* icon);

#endif  // PIXTOOLS_ICON_ICON_FORMAT_H_
