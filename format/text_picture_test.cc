// convert_icon_file_test.cc - the default text file name.
#include "pixdump/convert_icon_file.h"

#include "gtest/gtest.h"

namespace {

// Checks that derive_text_name replaces all that follows the first dot of the file name with
// "txt", adds ".txt" where there is no dot, and leaves dots in directories alone.
TEST(DeriveTextName, FirstDotOfTheFileNameOnly) {
  EXPECT_EQ("FACE.txt", derive_text_name("FACE.ICN"));
  EXPECT_EQ("face.txt", derive_text_name("face"));
  EXPECT_EQ("a.txt", derive_text_name("a.b.icn"));
  EXPECT_EQ("face.txt", derive_text_name("face."));
  EXPECT_EQ(".txt", derive_text_name(".icn"));
  EXPECT_EQ("./face.txt", derive_text_name("./face.icn"));
  EXPECT_EQ("../icons/face.txt", derive_text_name("../icons/face.icn"));
  EXPECT_EQ("icons.d/face.txt", derive_text_name("icons.d/face.icn"));
  EXPECT_EQ("icons.d/face.txt", derive_text_name("icons.d/face"));
  EXPECT_EQ("/data/icons/face.txt", derive_text_name("/data/icons/face.icn"));
  EXPECT_EQ("dir/.txt", derive_text_name("dir/.hidden"));
  // A stem of 500 characters must come through uncut, which a short fixed buffer would not allow.
  const std::string long_stem(500, 'n');
  EXPECT_EQ(long_stem + ".txt", derive_text_name((long_stem + ".icn").c_str()));
}

}  // namespace
