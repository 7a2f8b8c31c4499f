// command_line_test.cc - the argument syntax and the exit status.
#include "cli/command_line.h"

#include "gtest/gtest.h"

namespace {

TEST(IsOption, DashOrSlashButNotAnAbsolutePath) {
  EXPECT_TRUE(is_option("-w"));
  EXPECT_TRUE(is_option("-"));
  EXPECT_TRUE(is_option("-o/tmp/out.txt"));
  EXPECT_TRUE(is_option("/W"));
  EXPECT_TRUE(is_option("/N#"));
  EXPECT_TRUE(is_option("/oout.txt"));
  EXPECT_TRUE(is_option("/"));
  EXPECT_FALSE(is_option("/data/icons/face.icn"));
  EXPECT_FALSE(is_option("//"));
  EXPECT_FALSE(is_option("face.icn"));
  EXPECT_FALSE(is_option("+w"));
  EXPECT_FALSE(is_option(""));
}

TEST(OptionParts, LetterTextAndCharacter) {
  EXPECT_EQ('w', option_letter("-W"));
  EXPECT_EQ('w', option_letter("/ws"));
  EXPECT_EQ('\0', option_letter("-"));
  EXPECT_STREQ("face.txt", option_text("-oface.txt"));
  EXPECT_STREQ("", option_text("-o"));
  EXPECT_STREQ("", option_text("-"));
  EXPECT_EQ(' ', option_char("-n"));
  EXPECT_EQ('a', option_char("-nab"));
  EXPECT_EQ('\xE9', option_char("-n\xE9"));
}

TEST(OptionCharIsSeveralBytes, AUtf8LeadByteAndAContinuationByte) {
  EXPECT_TRUE(option_char_is_several_bytes("-n\xE2\x96\x88"));  // U+2588
  EXPECT_TRUE(option_char_is_several_bytes("-n\xC3\xA9"));      // U+00E9
  EXPECT_TRUE(option_char_is_several_bytes("/N\xF0\x9F\x98\x80x"));
  EXPECT_FALSE(option_char_is_several_bytes("-n#"));
  EXPECT_FALSE(option_char_is_several_bytes("-n"));
  EXPECT_FALSE(option_char_is_several_bytes("-n\xE9"));  // Latin-1
  EXPECT_FALSE(option_char_is_several_bytes("-n\xE9x"));
  EXPECT_FALSE(option_char_is_several_bytes("-n\x96\x88"));  // no lead byte
  EXPECT_FALSE(option_char_is_several_bytes("-n\xC0\x80"));  // never UTF-8
  EXPECT_FALSE(option_char_is_several_bytes("-n#\xC3\xA9"));
}

TEST(ExitStatus, TheCountButNeverMoreThan255) {
  EXPECT_EQ(0, exit_status_for(0));
  EXPECT_EQ(1, exit_status_for(1));
  EXPECT_EQ(255, exit_status_for(255));
  EXPECT_EQ(255, exit_status_for(256));
  EXPECT_EQ(255, exit_status_for(100000));
}

}  // namespace
