// command_line_test.cc - the argument syntax and the exit status.
#include "cli/command_line.h"

#include <string>
#include <vector>

#include "cli/messages.h"
#include "gtest/gtest.h"

namespace {

// Checks the option syntax, the cap on the exit status and the answers to --help and --version.
// The syntax tests call the parsing functions directly on literal arguments. The last test runs a
// table of command lines through answer_help_or_version() and compares the captured standard
// output, the return value and the error count, so it also covers the layout that print_help() and
// print_version() write.
TEST(IsOption, DashOrSlashButNotAnAbsolutePath) {
  EXPECT_TRUE(is_option("-w"));
  EXPECT_TRUE(is_option("-"));
  EXPECT_TRUE(is_option("-o/tmp/out.txt"));
  EXPECT_TRUE(is_option("/W"));
  EXPECT_TRUE(is_option("/N#"));
  EXPECT_TRUE(is_option("/oout.txt"));
  EXPECT_TRUE(is_option("/"));
  EXPECT_FALSE(is_option("/data/icons/face.icn"));
  // The search for a further '/' starts at the second character, so that one alone makes this a
  // file name.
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
  // 0xE9 is in the lead byte range, but 'x' (0x78) is no continuation byte.
  EXPECT_FALSE(option_char_is_several_bytes("-n\xE9x"));
  EXPECT_FALSE(option_char_is_several_bytes("-n\x96\x88"));  // no lead byte
  EXPECT_FALSE(option_char_is_several_bytes("-n\xC0\x80"));  // never UTF-8
  // Only the start of the value counts: '#' comes first, so the character after it is not looked
  // at.
  EXPECT_FALSE(option_char_is_several_bytes("-n#\xC3\xA9"));
}

TEST(ExitStatus, TheCountButNeverMoreThan255) {
  EXPECT_EQ(0, exit_status_for(0));
  EXPECT_EQ(1, exit_status_for(1));
  EXPECT_EQ(255, exit_status_for(255));
  EXPECT_EQ(255, exit_status_for(256));
  EXPECT_EQ(255, exit_status_for(100000));
}

// --help and --version answer wherever they stand, the first of them
// winning; only the whole words do, and /? only on Windows.
TEST(AnswerHelpOrVersion, FirstOfThemWinsAndNothingElseAnswers) {
  static const char* const kOptionLines[] = {"-w  write over"};
  static const char* const kLongLines[] = {"--view  look"};
  const ToolUsage usage = {"tool", "[-w] filenames... ", kOptionLines,
                           1,      kLongLines,           1};
  // The expected text holds CR LF although the usage code writes plain newlines; the message
  // writer converts them.
  const std::string screen =
      "\r\n\ttool ver " PIXTOOLS_VERSION
      " : tool converter\r\n\r\n\tUsage: tool [-w] filenames... \r\n"
      "\t\t-w  write over\r\n\t\t--view  look\r\n";
  const std::string version = "tool " PIXTOOLS_VERSION "\r\n";
#ifdef _WIN32
  const std::string slash_question = screen;
#else
  // Left empty, which the table reads as not answered.
  const std::string slash_question;
#endif
  const struct {
    std::vector<const char*> arguments;
    std::string out;  // empty: not answered
  } cases[] = {
      {{"--help"}, screen},
      {{"--version"}, version},
      {{"-w", "face.icn", "-x", "--help", "--version"}, screen},
      {{"face.icn", "--version", "--help"}, version},
      {{"/?"}, slash_question},
      {{"--hel"}, ""},
      {{"--versio"}, ""},
      {{"-help"}, ""},
      {{"--HELP"}, ""},
      {{"-w", "face.icn"}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"tool"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "no arguments");
    // Starts at neither 0 nor 1, so the check below fails if the call leaves it unset, even when
    // nothing is answered.
    int errors = -1;
    // Capture must begin before the call, and GetCapturedStdout() below ends it for the next case.
    testing::internal::CaptureStdout();
    const bool answered = answer_help_or_version(static_cast<int>(argv.size()),
                                                 argv.data(), usage, &errors);
    EXPECT_EQ(c.out, testing::internal::GetCapturedStdout());
    EXPECT_EQ(!c.out.empty(), answered);
    EXPECT_EQ(0, errors);
  }
}

}  // namespace
