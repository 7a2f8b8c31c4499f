// icon_format_test.cc - the row conversions and the icon-file check.
#include "icon/icon_format.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"

namespace {

std::string packed_bits(const PackedRow& row) {
  std::string shown;
  for (size_t i = 0; i < kRowBytes; ++i) {
    for (int b = 7; b >= 0; --b) shown += ((row.bytes[i] >> b) & 1) ? '1' : '0';
  }
  return shown;
}

std::string pack_bits(const std::string& line, char on_char = '1') {
  return packed_bits(pack_row(line.c_str(), on_char));
}

// Bits of a packed row for a picture whose first pixels are `pixels`.
std::string bits(const std::string& pixels) {
  return pixels + std::string(48 - pixels.size(), '0');
}

TEST(RenderRow, MostSignificantBitIsLeftmostPixel) {
  const unsigned char row[kRowBytes] = {0x80, 0x01, 0xFF, 0x00, 0xA5, 0x9F};
  EXPECT_EQ(
      "10000000"
      "00000001"
      "11111111"
      "00000000"
      "10100101"
      "1001",
      std::string(render_row(row, '1', '0').chars));
  EXPECT_EQ(
      "#......."
      ".......#"
      "########"
      "........"
      "#.#..#.#"
      "#..#",
      std::string(render_row(row, '#', '.').chars));
}

// Each call draws with its own two characters, whichever came before, also
// where only one of them changes.
TEST(RenderRow, EachPairOfCharactersDrawsItsOwn) {
  const unsigned char row[kRowBytes] = {0xC0, 0, 0, 0, 0, 0x10};
  const struct {
    char on, off;
  } pairs[] = {{'1', '0'}, {'1', '.'}, {'#', '.'}, {'#', '#'}, {'1', '0'}};
  for (const auto& pair : pairs) {
    const std::string expected =
        std::string(2, pair.on) + std::string(41, pair.off) + pair.on;
    EXPECT_EQ(expected, render_row(row, pair.on, pair.off).chars);
  }
}

// Every row in its place, one `stride` after the last, and nothing written
// between them.
TEST(RenderRows, EveryRowAtItsStride) {
  IconRecord icon = {};
  set_icon_header(&icon);
  for (int row = 0; row < kRowCount; ++row) {
    PackedRow packed = {};
    packed.bytes[row / 8] = static_cast<unsigned char>(0x80 >> (row % 8));
    set_icon_row(&icon, row, packed);
  }
  const size_t stride = kRowPixels + 2;
  std::string text(kRowCount * stride, 'x');
  render_rows_into(icon, '1', '0', text.data(), stride);
  for (int row = 0; row < kRowCount; ++row) {
    std::string expected(kRowPixels, '0');
    expected[static_cast<size_t>(row)] = '1';
    EXPECT_EQ(expected + "xx", text.substr(row * stride, stride)) << row;
  }
}

TEST(RenderRow, SpareBitsAreNotPixels) {
  const unsigned char spare_only[kRowBytes] = {0, 0, 0, 0, 0, 0x0F};
  EXPECT_EQ(std::string(44, '0'), render_row(spare_only, '1', '0').chars);
}

TEST(RenderRow, AnyByteServesAsCharacter) {
  const unsigned char row[kRowBytes] = {0xF0, 0, 0, 0, 0, 0};
  const RowText text = render_row(row, '\xE9', ' ');
  EXPECT_EQ(std::string(4, '\xE9') + std::string(40, ' '), text.chars);
  EXPECT_EQ('\0', text.chars[kRowPixels]);
}

TEST(PackRow, LineLengths) {
  const std::string full = "1" + std::string(42, '0') + "1";  // 44 pixels
  EXPECT_EQ(bits(full), pack_bits(full + "\n"));
  // The last line of a text without its newline loses its last pixel.
  EXPECT_EQ(bits(full.substr(0, 43)), pack_bits(full));
  // 43 characters and a newline: 43 pixels, pixel 43 off.
  EXPECT_EQ(bits(std::string(43, '1')), pack_bits(std::string(43, '1') + "\n"));
  // Everything after the 44th character is ignored.
  EXPECT_EQ(bits(std::string(44, '1')),
            pack_bits(std::string(100, '1') + "\n"));
  EXPECT_EQ(bits(""), pack_bits("\n"));
  EXPECT_EQ(bits(""), pack_bits(""));
  EXPECT_EQ(bits(""), pack_bits("1"));
  EXPECT_EQ(bits("1"), pack_bits("11"));
}

TEST(PackRow, NulEndsTheLine) {
  // L counts up to the NUL (5), so only the first four characters count.
  const std::string line = std::string(
      "11111\0"
      "111111\n",
      13);
  EXPECT_EQ(bits("1111"), pack_bits(line));
}

TEST(PackRow, OnlyTheOnCharExactlyIsOn) {
  EXPECT_EQ(bits("0001"), pack_bits("x10X\n", 'X'));
  EXPECT_EQ(bits("01001"), pack_bits("1 01 \n", ' '));
  // A character with its high bit set is compared as the same byte.
  EXPECT_EQ(bits("101"), pack_bits("\xE9\xE8\xE9\n", '\xE9'));
  EXPECT_EQ(bits("11"), pack_bits("\xFF\xFF\n", '\xFF'));
}

TEST(PackRow, RenderedRowPacksBackWithSpareBitsCleared) {
  srand(7);
  for (int trial = 0; trial < 200; ++trial) {
    unsigned char row[kRowBytes];
    for (unsigned char& byte : row) byte = static_cast<unsigned char>(rand());
    const std::string line =
        std::string(render_row(row, 'a', 'b').chars) + "\n";
    const PackedRow packed = pack_row(line.c_str(), 'a');
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(row[i], packed.bytes[i]);
    EXPECT_EQ(row[5] & 0xF0, packed.bytes[5]);
  }
}

// Every byte of the header counts on its own: an icon file with any one of
// them changed is not taken, and the icon is left as it was.
TEST(TakeIconFile, EveryHeaderByteChecked) {
  unsigned char bytes[kIconBytes] = {};
  memcpy(bytes, kIconHeader, kHeaderBytes);
  IconRecord icon = {};
  ASSERT_TRUE(take_icon_file(bytes, kIconBytes, &icon));
  for (size_t at = 0; at < kHeaderBytes; ++at) {
    unsigned char changed[kIconBytes];
    memcpy(changed, bytes, kIconBytes);
    changed[at] ^= 0x01;
    IconRecord untouched = {};
    EXPECT_FALSE(take_icon_file(changed, kIconBytes, &untouched))
        << "header byte " << at;
    EXPECT_EQ(0, memcmp(IconRecord{}.bytes, untouched.bytes, kIconBytes))
        << "header byte " << at;
  }
}

TEST(IconRecord, HeaderAndRowsBuild) {
  IconRecord icon = {};
  set_icon_header(&icon);
  PackedRow row = {{1, 2, 3, 4, 5, 6}};
  set_icon_row(&icon, 31, row);
  EXPECT_TRUE(icon_header_is_valid(icon));
  EXPECT_EQ(std::string("\1\0\1\0\x2C\0\x20\0", 8),
            std::string(reinterpret_cast<char*>(icon.bytes), 8));
  EXPECT_EQ(std::string("\1\2\3\4\5\6"),
            std::string(reinterpret_cast<const char*>(icon_row(icon, 31)), 6));
}

}  // namespace
