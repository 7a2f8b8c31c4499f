// icon_format.cc - the icon file record and the row conversions.
#include "icon/icon_format.h"

#include <cstdint>
#include <cstring>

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

namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101u;

// For every value of a bitmap byte, its eight pixels as eight bytes in text
// order: 0xFF where the pixel is on, 0x00 where it is off. Kept as bytes, so
// that a word loaded from them holds the pixels in text order in memory on
// any machine; the conversion only masks and flips whole bytes of it.
struct alignas(uint64_t) PixelMasks {
  unsigned char of_byte[256][8];
};

constexpr PixelMasks make_pixel_masks() {
  PixelMasks masks = {};
  for (unsigned value = 0; value < 256; ++value) {
    for (unsigned x = 0; x < 8; ++x) {
      masks.of_byte[value][x] = ((value >> (7 - x)) & 1) ? 0xFF : 0x00;
    }
  }
  return masks;
}

constexpr PixelMasks kPixelMasks = make_pixel_masks();

// The eight pixels of bitmap byte `value` as characters, in text order in
// memory: the off-char everywhere, with the bits that tell it from the
// on-char (`flip`) flipped where a pixel is on.
uint64_t pixel_chars(unsigned char value, uint64_t off, uint64_t flip) {
  uint64_t mask;
  memcpy(&mask, kPixelMasks.of_byte[value], 8);
  return off ^ (flip & mask);
}

// The eight characters at `chars` as a word whose least significant byte is
// the first character, whatever the machine's byte order; compilers make
// this one load (and a byte swap where the order is big-endian).
uint64_t load_first_char_low(const char* chars) {
  const auto* b = reinterpret_cast<const unsigned char*>(chars);
  return uint64_t{b[0]} | uint64_t{b[1]} << 8 | uint64_t{b[2]} << 16 |
         uint64_t{b[3]} << 24 | uint64_t{b[4]} << 32 | uint64_t{b[5]} << 40 |
         uint64_t{b[6]} << 48 | uint64_t{b[7]} << 56;
}

// The eight characters of every value of a bitmap byte, for one on-char and
// off-char, made again only when they change: a run draws every picture with
// the same two, and a row then costs a load and a store for each byte. Each
// thread keeps its own, for the image loaders that draw in several.
struct PixelWords {
  uint64_t of_byte[256];
  char on_char;
  char off_char;
  bool made;
};

const PixelWords& pixel_words(char on_char, char off_char) {
  thread_local PixelWords words;
  if (!words.made || words.on_char != on_char || words.off_char != off_char) {
    const uint64_t off = kEveryByte * static_cast<unsigned char>(off_char);
    const uint64_t flip =
        kEveryByte * static_cast<unsigned char>(on_char ^ off_char);
    for (unsigned value = 0; value < 256; ++value) {
      words.of_byte[value] =
          pixel_chars(static_cast<unsigned char>(value), off, flip);
    }
    words.on_char = on_char;
    words.off_char = off_char;
    words.made = true;
  }
  return words;
}

// Eight pixels at a time, a word of characters for each bitmap byte: a
// pixel at a time, `pixdump -s face.icn` would miss bench/run's 1.10x
// target (bench/README.md has the figures).
inline void draw_row(const PixelWords& words, const unsigned char* row,
                     char* text) {
  for (size_t i = 0; i < kRowBytes - 1; ++i) {
    memcpy(text + 8 * i, &words.of_byte[row[i]], 8);
  }
  // The last byte holds four pixels and the four spare bits.
  memcpy(text + 8 * (kRowBytes - 1), &words.of_byte[row[kRowBytes - 1]], 4);
}

}  // namespace

void render_rows_into(const IconRecord& icon, char on_char, char off_char,
                      char* text, size_t stride) {
  const PixelWords& words = pixel_words(on_char, off_char);
  for (int row = 0; row < kRowCount; ++row) {
    draw_row(words, icon_row(icon, row),
             text + static_cast<size_t>(row) * stride);
  }
}

RowText render_row(const unsigned char* row, char on_char, char off_char) {
  RowText text;
  draw_row(pixel_words(on_char, off_char), row, text.chars);
  text.chars[kRowPixels] = '\0';
  return text;
}

PackedRow pack_row(const char* line, char on_char) {
  // The length counts up to the first NUL, but past 44 it no longer matters.
  const size_t length = strnlen(line, kRowPixels + 1);
  const size_t examined = length > kRowPixels ? kRowPixels
                          : length > 0        ? length - 1
                                              : 0;
  // The examined characters, padded with a byte that is not the on-char.
  char pixels[kRowBytes * 8];
  memset(pixels, ~on_char, sizeof pixels);
  if (examined == kRowPixels) {
    // A full row, as nearly every row is: a copy of known size, done in a
    // few moves instead of a call.
    memcpy(pixels, line, kRowPixels);
  } else {
    memcpy(pixels, line, examined);
  }

  // Eight characters at a time: 0x80 in every byte that equals the on-char
  // (exactly, with no carry between bytes), then those eight bits gathered
  // into one byte, the first character (the word's low byte) into its most
  // significant bit. A character at a time, a batch of pictures costs
  // markedly more instructions (bench/README.md has the figures).
  constexpr uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Fu;
  const uint64_t pattern = kEveryByte * static_cast<unsigned char>(on_char);
  PackedRow packed;
  for (size_t i = 0; i < kRowBytes; ++i) {
    const uint64_t chars = load_first_char_low(pixels + 8 * i);
    const uint64_t differ = chars ^ pattern;
    const uint64_t equal =
        ~(((differ & kLowSeven) + kLowSeven) | differ | kLowSeven);
    packed.bytes[i] =
        static_cast<unsigned char>(((equal >> 7) * 0x8040201008040201u) >> 56);
  }
  return packed;
}

bool take_icon_file(const unsigned char* bytes, size_t length,
                    IconRecord* icon) {
  if (length != kIconBytes || memcmp(bytes, kIconHeader, kHeaderBytes) != 0) {
    return false;
  }
  memcpy(icon->bytes, bytes, kIconBytes);
  return true;
}
