// text_picture_test.cc - the header line, the names of icon files and text
// files after each other, and the picture written.
#include "text/text_picture.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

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
  const std::string long_stem(500, 'n');
  EXPECT_EQ(long_stem + ".txt", derive_text_name((long_stem + ".icn").c_str()));
}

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

// A text file's name is cut in its own name only: the directory part stays
// whole, blanks and dots included.
TEST(DeriveIconName, CutAtTheOwnNamesFirstWhiteSpaceOrDot) {
  EXPECT_EQ("face.icn", derive_icon_name("face.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face"));
  EXPECT_EQ("my.icn", derive_icon_name("my face.txt"));
  EXPECT_EQ("a.icn", derive_icon_name("a.b.txt"));
  EXPECT_EQ(".icn", derive_icon_name(""));
  EXPECT_EQ("face.icn", derive_icon_name("face\tx.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face\v"));
  EXPECT_EQ("face.icn", derive_icon_name("face\f"));
  EXPECT_EQ("face.icn", derive_icon_name("face\r"));
  EXPECT_EQ("./face.icn", derive_icon_name("./face.txt"));
  EXPECT_EQ("../icons/face.icn", derive_icon_name("../icons/face.txt"));
  EXPECT_EQ("icons.d/face.icn", derive_icon_name("icons.d/face.txt"));
  EXPECT_EQ("/data/face.icn", derive_icon_name("/data/face.txt"));
  EXPECT_EQ("dir/.icn", derive_icon_name("dir/.hidden"));
  EXPECT_EQ("my icons/face.icn", derive_icon_name("my icons/face.txt"));
  EXPECT_EQ("my icons/my.icn", derive_icon_name("my icons/my face.txt"));
  // Bytes with the high bit set are neither white space nor dots.
  EXPECT_EQ("\xE9\xA0.icn", derive_icon_name("\xE9\xA0.txt"));
  const std::string long_stem(1018, 'n');
  EXPECT_EQ(long_stem + ".icn", derive_icon_name((long_stem + ".txt").c_str()));
}

// A header's name ending in .icn is the name as pixdump was given it;
// any other keeps the cut of white space and of its own name's first dot.
TEST(HeaderIconName, ExactWhenItEndsInIcnElseCut) {
  EXPECT_EQ("face.icn", header_icon_name("face.icn\n"));
  EXPECT_EQ("my face.icn", header_icon_name("my face.icn\n"));
  EXPECT_EQ("my icons/face.icn", header_icon_name("my icons/face.icn\n"));
  EXPECT_EQ("v1.2.icn", header_icon_name("v1.2.icn\n"));
  EXPECT_EQ("FACE.ICN", header_icon_name("FACE.ICN \t\n"));
  EXPECT_EQ("a.Icn", header_icon_name("a.Icn"));
  EXPECT_EQ(" lead.icn", header_icon_name(" lead.icn\n"));
  EXPECT_EQ(".icn", header_icon_name(".icn\n"));
  EXPECT_EQ("./sub/face.icn", header_icon_name("./sub/face.icn\n"));
  // Not ending in .icn: today's rule.
  EXPECT_EQ("face.icn", header_icon_name("face\n"));
  EXPECT_EQ("my.icn", header_icon_name("my face\n"));
  EXPECT_EQ("my.icn", header_icon_name("my icons/face\n"));
  EXPECT_EQ("face.icn", header_icon_name("face.icn  a note\n"));
  EXPECT_EQ("v1.icn", header_icon_name("v1.2.txt\n"));
  EXPECT_EQ("face.icn", header_icon_name("face.icnx\n"));
  EXPECT_EQ("icons.d/face.icn", header_icon_name("icons.d/face.txt"));
  EXPECT_EQ(".icn", header_icon_name(""));
  EXPECT_EQ(".icn", header_icon_name("\n"));
  EXPECT_EQ("x.icn", header_icon_name("x.ic"));
  // All four characters of ".icn" count, its dot and its last letter too.
  EXPECT_EQ("faceicn.icn", header_icon_name("faceicn\n"));
  EXPECT_EQ("v1.icn", header_icon_name("v1.icx\n"));
  const std::string long_stem(1018, 'n');
  EXPECT_EQ(long_stem + ".icn", header_icon_name((long_stem + "\n").c_str()));
}

// The verdict on a picture's rows checked in turn with on-char '1': "ok"
// when all pass, else the fault of the first that fails, as
// "row R: length N" or "row R: column C 'x' not on 'o' nor off 'f'".
std::string rows_verdict(const std::vector<std::string>& rows) {
  PictureChars chars = {'1', '\0', false};
  for (size_t r = 0; r < rows.size(); ++r) {
    PictureVerdict verdict;
    if (check_picture_row(&chars, rows[r].data(), rows[r].size(), &verdict)) {
      continue;
    }
    const std::string row = "row " + std::to_string(r + 1) + ": ";
    switch (verdict.fault) {
      case PictureFault::kRowLength:
        return row + "length " + std::to_string(verdict.length);
      case PictureFault::kStrayCharacter:
        return row + "column " + std::to_string(verdict.column) + " '" +
               verdict.character + "' not on '" + verdict.on_char +
               "' nor off '" + verdict.off_char + "'";
      case PictureFault::kNulCharacter:
        return row + "column " + std::to_string(verdict.column) + " NUL";
      default:
        return row + "?";
    }
  }
  return "ok";
}

// The off-char is the picture's first character that is not the on-char,
// whichever row it comes in; it then holds for every later row.
TEST(CheckPictureRow, OffCharTakenFromTheFirstOtherCharacter) {
  const std::string ones(44, '1');
  const std::string dots(44, '.');
  const std::string hashes = std::string(10, '.') + "#" + std::string(33, '.');
  EXPECT_EQ("ok", rows_verdict({ones, ones}));  // one character only
  EXPECT_EQ("ok", rows_verdict({dots, dots}));
  EXPECT_EQ("ok", rows_verdict({ones, dots, "1." + std::string(42, '1')}));
  // Forgetting -n# on a #/. drawing.
  EXPECT_EQ("row 1: column 11 '#' not on '1' nor off '.'",
            rows_verdict({hashes}));
  EXPECT_EQ("row 3: column 1 '#' not on '1' nor off '.'",
            rows_verdict({ones, dots, std::string(44, '#')}));
  EXPECT_EQ(
      "row 2: column 44 '0' not on '1' nor off ' '",
      rows_verdict({" " + std::string(43, '1'), std::string(43, ' ') + "0"}));
  // A NUL cannot be the off-char, nor stand beside one.
  EXPECT_EQ("row 1: column 1 NUL",
            rows_verdict({std::string(1, '\0') + std::string(43, '1')}));
  EXPECT_EQ("row 2: column 3 NUL",
            rows_verdict({std::string(44, '0'),
                          std::string("11\0", 3) + std::string(41, '1')}));
}

TEST(CheckPictureRow, ExactlyFortyFourCharacters) {
  EXPECT_EQ("row 1: length 43", rows_verdict({std::string(43, '1')}));
  EXPECT_EQ("row 2: length 46",
            rows_verdict({std::string(44, '1'), std::string(46, '1')}));
  EXPECT_EQ("row 1: length 0", rows_verdict({""}));
  // The length counts before the characters: a long row of strays is long.
  EXPECT_EQ("row 1: length 45", rows_verdict({std::string(45, '#')}));
}

}  // namespace
