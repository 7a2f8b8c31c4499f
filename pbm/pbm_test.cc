// pbm_test.cc - the PBM of an icon written as netpbm writes it, and any
// input judged: the icon of a PBM of 44 x 32, or why it has none.
#include "pbm/pbm.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/visible.h"

namespace {

// An icon whose rows are all `row`, and with it its bitmap bytes.
IconRecord icon_of_rows(const char (&row)[7]) {
  IconRecord icon;
  set_icon_header(&icon);
  PackedRow packed;
  for (size_t i = 0; i < kRowBytes; ++i) {
    packed.bytes[i] = static_cast<unsigned char>(row[i]);
  }
  for (int r = 0; r < kRowCount; ++r) set_icon_row(&icon, r, packed);
  return icon;
}

std::string rendered(const IconRecord& icon, bool plain) {
  char out[kPbmMostBytes];
  return std::string(out, render_pbm(icon, plain, out));
}

// Reads `bytes` in pieces of `piece` bytes, then the end.
PbmReader read_all(const std::string& bytes, size_t piece) {
  PbmReader reader;
  pbm_reader_start(&reader);
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (pbm_read(&reader, data + at, std::min(piece, bytes.size() - at)) !=
        PbmVerdict::kReading) {
      return reader;
    }
  }
  pbm_read_end(&reader);
  return reader;
}

std::string bitmap_of(const IconRecord& icon) {
  return std::string(reinterpret_cast<const char*>(icon.bytes), kIconBytes);
}

TEST(RenderPbm, RawIsTheRowsAndPlainIsTheirDigits) {
  const IconRecord icon = icon_of_rows("\x80\x00\x00\x00\x00\x1F");
  std::string raw = "P4\n44 32\n";
  std::string plain = "P1\n44 32\n";
  for (int r = 0; r < kRowCount; ++r) {
    raw += std::string("\x80\x00\x00\x00\x00\x10", 6);  // spare bits 0
    plain += "1" + std::string(42, '0') + "1\n";
  }
  EXPECT_EQ(visible(raw), visible(rendered(icon, false)));
  EXPECT_EQ(plain, rendered(icon, true));
}

// Either form read back gives the icon, the spare bits 0, read at once or
// a byte at a time.
TEST(ReadPbm, RenderedPicturesComeBack) {
  const IconRecord icon = icon_of_rows("\xA5\x5A\xFF\x00\x81\xFF");
  const IconRecord cleared = icon_of_rows("\xA5\x5A\xFF\x00\x81\xF0");
  for (const bool plain : {false, true}) {
    for (const size_t piece : {size_t(1), size_t(7), size_t(4096)}) {
      const PbmReader reader = read_all(rendered(icon, plain), piece);
      ASSERT_EQ(PbmVerdict::kIcon, reader.verdict) << plain << " " << piece;
      EXPECT_EQ(visible(bitmap_of(cleared)), visible(bitmap_of(reader.icon)));
    }
  }
}

// What the header and the raster may hold, and the verdict on each input.
TEST(ReadPbm, EveryInputJudged) {
  const std::string raster(192, '\0');
  const std::string ones_raster(192, '\xFF');
  std::string plain_raster;
  for (int r = 0; r < kRowCount; ++r)
    plain_raster += std::string(44, '0') + "\n";
  const struct {
    std::string input;
    PbmVerdict verdict;
    long width, height;
    int rows;
  } cases[] = {
      {"P4\n44 32\n" + raster, PbmVerdict::kIcon, 44, 32, 32},
      // Comments and any white space between the fields; a comment may
      // stand right after a number, and is after the height its one byte.
      {"P4#c\n\t44\t\r\n32\r" + raster, PbmVerdict::kIcon, 44, 32, 32},
      {"P4\v44 32\n" + raster, PbmVerdict::kBadHeader, -1, -1, 0},
      {"P1\n44\f32\n" + plain_raster, PbmVerdict::kBadHeader, -1, -1, 0},
      {"P4 44#c\n32#c\r" + raster, PbmVerdict::kIcon, 44, 32, 32},
      // A raw raster follows exactly one white-space byte.
      {"P4\n44 32\n\n" + raster.substr(1), PbmVerdict::kIcon, 44, 32, 32},
      {"P1\n44 32\n" + plain_raster, PbmVerdict::kIcon, 44, 32, 32},
      {"P1 44 32 " + std::string(44 * 32, '0'), PbmVerdict::kIcon, 44, 32, 32},
      {"P1\n44 32\n# a note\n" + plain_raster, PbmVerdict::kIcon, 44, 32, 32},
      // What follows the picture is not looked at.
      {"P4\n44 32\n" + raster + "P4 junk", PbmVerdict::kIcon, 44, 32, 32},
      {"", PbmVerdict::kEmpty, -1, -1, 0},
      {"P", PbmVerdict::kNotNetpbm, -1, -1, 0},
      {"GIF89a", PbmVerdict::kNotNetpbm, -1, -1, 0},
      {"P8\n", PbmVerdict::kNotNetpbm, -1, -1, 0},
      {"p4\n44 32\n", PbmVerdict::kNotNetpbm, -1, -1, 0},
      // A PGM or PPM is told by its type, with its size where its header
      // gives it; a PAM by its type alone.
      {"P2\n44 32\n255\n", PbmVerdict::kOtherType, 44, 32, 0},
      {"P5 300 200", PbmVerdict::kOtherType, 300, 200, 0},
      {"P3 # c\n44 x", PbmVerdict::kOtherType, 44, -1, 0},
      {"P5", PbmVerdict::kOtherType, -1, -1, 0},
      {"P6\n", PbmVerdict::kOtherType, -1, -1, 0},
      {"P6\n99999999999 32\n", PbmVerdict::kOtherType, -1, -1, 0},
      {"P7\nWIDTH 44\n", PbmVerdict::kOtherType, -1, -1, 0},
      // A header cut short is no bad one.
      {"P4", PbmVerdict::kShortHeader, -1, -1, 0},
      {"P4\n44", PbmVerdict::kShortHeader, -1, -1, 0},
      {"P1 44 # the height comes", PbmVerdict::kShortHeader, 44, -1, 0},
      {"P4\nx", PbmVerdict::kBadHeader, -1, -1, 0},
      {"P4\n44x32\n", PbmVerdict::kBadHeader, -1, -1, 0},
      {"P4\n-44 32\n", PbmVerdict::kBadHeader, -1, -1, 0},
      {"P4\n99999999999 32\n", PbmVerdict::kHugeSize, -1, -1, 0},
      {"P4\n44 99999999999\n", PbmVerdict::kHugeSize, 44, -1, 0},
      // The largest field a netpbm program reads, and one more.
      {"P4\n2147483647 32\n", PbmVerdict::kWrongSize, 2147483647, 32, 0},
      {"P4\n2147483648 32\n", PbmVerdict::kHugeSize, -1, -1, 0},
      {"P4 44 32x", PbmVerdict::kBadHeader, 44, -1, 0},
      {"P1 44 32x", PbmVerdict::kBadHeader, 44, -1, 0},
      // The size is judged as soon as it is known.
      {"P4\n32 44\n", PbmVerdict::kWrongSize, 32, 44, 0},
      {"P4\n44 31", PbmVerdict::kWrongSize, 44, 31, 0},
      {"P1\n0 0\n", PbmVerdict::kWrongSize, 0, 0, 0},
      {"P4\n044 032\n" + raster, PbmVerdict::kIcon, 44, 32, 32},
      {"P4\n44 32", PbmVerdict::kShortRaster, 44, 32, 0},
      {"P4\n44 32\n" + raster.substr(0, 191), PbmVerdict::kShortRaster, 44, 32,
       31},
      {"P1\n44 32\n" + plain_raster.substr(0, 45 * 3 + 10),
       PbmVerdict::kShortRaster, 44, 32, 3},
      {"P1\n44 32\n2", PbmVerdict::kBadRaster, 44, 32, 0},
      {"P1\n44 32\n" + std::string(100, '1') + "x", PbmVerdict::kBadRaster, 44,
       32, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(visible(c.input.substr(0, 40)));
    for (const size_t piece : {size_t(1), size_t(5), size_t(4096)}) {
      const PbmReader reader = read_all(c.input, piece);
      EXPECT_EQ(c.verdict, reader.verdict) << "in pieces of " << piece;
      EXPECT_EQ(c.width, reader.width);
      EXPECT_EQ(c.height, reader.height);
      EXPECT_EQ(c.rows, reader.rows);
    }
  }
  const PbmReader ones = read_all("P4 44 32 " + ones_raster, 4096);
  EXPECT_EQ(visible(bitmap_of(icon_of_rows("\xFF\xFF\xFF\xFF\xFF\xF0"))),
            visible(bitmap_of(ones.icon)));
}

}  // namespace
