// convert_text_source_test.cc - header lines and the icon names they give.
#include "pixpack/convert_text_source.h"

#include "gtest/gtest.h"

namespace {

TEST(IsHeaderLine, FiveCharactersExactly) {
  EXPECT_TRUE(is_header_line("ICON=face.icn\n"));
  EXPECT_TRUE(is_header_line("ICON="));
  EXPECT_TRUE(is_header_line("ICON=\n"));
  EXPECT_FALSE(is_header_line("icon=face.icn\n"));
  EXPECT_FALSE(is_header_line("ICON face.icn\n"));
  EXPECT_FALSE(is_header_line(" ICON=face.icn\n"));
  EXPECT_FALSE(is_header_line("ICON"));
  EXPECT_FALSE(is_header_line("ICO\n"));
  EXPECT_FALSE(is_header_line(""));
}

TEST(DeriveIconName, CutAtWhiteSpaceOrTheFileNamesFirstDot) {
  EXPECT_EQ("face.icn", derive_icon_name("face.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face"));
  EXPECT_EQ("my.icn", derive_icon_name("my face.txt"));
  EXPECT_EQ("a.icn", derive_icon_name("a.b.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face.icn\n"));
  EXPECT_EQ(".icn", derive_icon_name(""));
  EXPECT_EQ(".icn", derive_icon_name("\n"));
  EXPECT_EQ("face.icn", derive_icon_name("face\tx.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face\v"));
  EXPECT_EQ("face.icn", derive_icon_name("face\f"));
  EXPECT_EQ("face.icn", derive_icon_name("face\r"));
  // A dot in a directory part no longer cuts the name.
  EXPECT_EQ("./face.icn", derive_icon_name("./face.txt"));
  EXPECT_EQ("./sub/face.icn", derive_icon_name("./sub/face.icn\n"));
  EXPECT_EQ("../icons/face.icn", derive_icon_name("../icons/face.txt"));
  EXPECT_EQ("icons.d/face.icn", derive_icon_name("icons.d/face.txt"));
  EXPECT_EQ("/data/face.icn", derive_icon_name("/data/face.txt"));
  EXPECT_EQ("dir/.icn", derive_icon_name("dir/.hidden"));
  // White space ends the name anywhere, a directory part included.
  EXPECT_EQ("my.icn", derive_icon_name("my dir/face.txt"));
  // Bytes with the high bit set are neither white space nor dots.
  EXPECT_EQ("\xE9\xA0.icn", derive_icon_name("\xE9\xA0.txt"));
  const std::string long_stem(1018, 'n');
  EXPECT_EQ(long_stem + ".icn", derive_icon_name((long_stem + "\n").c_str()));
}

}  // namespace
