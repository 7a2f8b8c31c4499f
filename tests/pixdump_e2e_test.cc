// pixdump_e2e_test.cc - pixdump run as a user runs it, every byte compared:
// standard output, standard error, the files in its directory, exit status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/temp_dir.h"

namespace {

const std::string kUsage = usage_screen(Tool::kDump);
const std::string kHelp = help_screen(Tool::kDump);

std::vector<ProgramCase> dump_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();
  const std::string ones = icon_with_rows(std::string(6, '\xFF'));
  const std::string ones_text = repeated_row(std::string(44, '1'));
  const std::string spare = icon_with_rows(std::string("\0\0\0\0\0\x0F", 6));
  const std::string zeros_text = repeated_row(std::string(44, '0'));
  const std::string long_stem(240, 'n');
  const std::string too_long_stem(300, 'n');
  const std::string illegal = "\r\n\terror : illegal option  \"-x\"\r\n";
  // A name of 2,518 characters in ten directories, 2,500 of them newlines:
  // with the newline as off-char too, every newline of the name and of the
  // rows written as CR LF makes a picture of nearly twice the bytes it has
  // characters, larger than most pictures.
  Files deep_dirs;
  std::string deep;
  for (int i = 0; i < 10; ++i) {
    deep += std::string(250, '\n') + "/";
    deep_dirs[deep] = "";
  }
  deep += "face.icn";
  std::string deep_text = "ICON=";
  for (const char c : deep + "\n" + text) {
    if (c == '\n' || c == '0') {
      deep_text += "\r\n";
    } else if (c != '\r') {
      deep_text += c;
    }
  }
  // The table is laid out by hand, a case to a few lines.
  // clang-format off
  return {
      {.name = "DerivedTextFile", .args = {"face.icn"}, .before = {{"face.icn", face}},
       .changed = {{"face.txt", text}}},
      {.name = "HeaderLineFirst", .args = {"-h", "face.icn"}, .before = {{"face.icn", face}},
       .changed = {{"face.txt", "ICON=face.icn\r\n" + text}}},
      {.name = "OptionsAfterFileComeTooLate", .args = {"face.icn", "-h"},
       .before = {{"face.icn", face}}, .changed = {{"face.txt", text}}},
      {.name = "TwoHeadedPicturesToStandardOutput", .args = {"-s", "-h", "a.icn", "b.icn"},
       .before = {{"a.icn", face}, {"b.icn", ones}},
       .out = "ICON=a.icn\r\n" + text + "ICON=b.icn\r\n" + ones_text},
      {.name = "ChosenCharacters", .args = {"-n#", "-f.", "face.icn"},
       .before = {{"face.icn", face}},
       .changed = {{"face.txt", replace_chars(text, '#', '.')}}},
      {.name = "BlankCharacters", .args = {"-n", "-f.", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = replace_chars(text, ' ', '.')},
      {.name = "OnlyFirstCharacterOfValueCounts", .args = {"-n#x", "-f.y", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = replace_chars(text, '#', '.')},
      {.name = "HighBitCharacters", .args = {"-n\xE9", "-f\xFF", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = replace_chars(text, '\xE9', '\xFF'),
       .linux_only = kBytesAsArguments},
      {.name = "SpareBitsIgnored", .args = {"-s", "ones.icn", "spare.icn"},
       .before = {{"ones.icn", ones}, {"spare.icn", spare}}, .out = ones_text + zeros_text},
      {.name = "EachOutputNameForTheIconsAfterIt", .args = {"-oa.txt", "a.icn", "-ob.txt", "b.icn"},
       .before = {{"a.icn", face}, {"b.icn", ones}},
       .changed = {{"a.txt", text}, {"b.txt", ones_text}}},
      {.name = "OneOutputForTwoIconsWithOverwrite", .args = {"-w", "-oall.txt", "a.icn", "b.icn"},
       .before = {{"a.icn", face}, {"b.icn", ones}},
       .changed = {{"all.txt", ones_text}}},
      // With no terminal at all the question is still written, and refused.
      {.name = "SecondConversionAsksAndNoTerminalRefuses", .args = {"-oall.txt", "a.icn", "b.icn"},
       .before = {{"a.icn", face}, {"b.icn", ones}},
       .err = question("Output file", "all.txt"),
       .changed = {{"all.txt", text}}},
      {.name = "OverwriteWithoutQuestion", .args = {"-ws", "face.icn"},
       .before = {{"face.icn", face}, {"face.txt", "old"}},
       .changed = {{"face.txt", text}}},
      {.name = "MissingDirectoryCountsAsPresent", .args = {"-onodir/out.txt", "face.icn"},
       .before = {{"face.icn", face}}, .err = question("Output file", "nodir/out.txt")},
      // An illegal icon file never leads to the question nor touches the output.
      {.name = "IllegalLength199", .args = {"bad.icn"},
       .before = {{"bad.icn", face.substr(0, 199)}, {"bad.txt", "keep"}},
       .err = error_line("illegal icn-file:", "bad.icn"), .status = 1},
      {.name = "IllegalLength201", .args = {"bad.icn"}, .before = {{"bad.icn", face + "x"}},
       .err = error_line("illegal icn-file:", "bad.icn"), .status = 1},
      {.name = "IllegalLength64KiBLonger", .args = {"-s", "bad.icn"},
       .before = {{"bad.icn", face + std::string(65536, '\0')}},
       .err = error_line("illegal icn-file:", "bad.icn"), .status = 1},
      {.name = "IllegalHeaderSwappedSize", .args = {"bad.icn"},
       .before = {{"bad.icn", std::string("\1\0\1\0\x20\0\x2C\0", 8) + face.substr(8)}},
       .err = error_line("illegal icn-file:", "bad.icn"),
       .status = 1},
      {.name = "MissingIconFile", .args = {"nothere.icn"},
       .err = error_line("cannot open icn-file:", "nothere.icn"), .status = 1},
      {.name = "DirectoryAsIconFile", .args = {"d.icn"}, .before = {{"d.icn/", ""}},
       .err = error_line("cannot open icn-file:", "d.icn"),
       .status = 1},
      {.name = "NoArguments", .err = kUsage, .status = 1},
      // The usage screen wired to the tool: what answers --help and --version
      // is tested with the command line.
      {.name = "HelpWinsOverEverythingElse", .args = {"-w", "face.icn", "-x", "--help", "--version"},
       .before = {{"face.icn", face}}, .out = kHelp},
      {.name = "OptionsOnly", .args = {"-w", "-h"}},
      // An option given again stays in force.
      {.name = "OptionRepeated", .args = {"-h", "-H", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = "ICON=face.icn\r\n" + text},
      {.name = "IllegalOptionEndsTheRun", .args = {"nothere.icn", "-x", "face.icn"},
       .before = {{"face.icn", face}},
       .err = error_line("cannot open icn-file:", "nothere.icn") + illegal, .status = 2},
      {.name = "LoneDash", .args = {"-"}, .err = error_line("illegal option ", "-"), .status = 1},
      // A name that begins with '-' is an option, and "--" is one too;
      // a directory before it makes it a name.
      {.name = "DashNameIsAnOption", .args = {"--", "-x.icn"}, .before = {{"-x.icn", face}},
       .err = error_line("illegal option ", "--"), .status = 1},
      {.name = "DashNameAfterADirectory", .args = {"./-x.icn"}, .before = {{"-x.icn", face}},
       .changed = {{"-x.txt", text}}},
      {.name = "LoneSlash", .args = {"/"}, .err = error_line("illegal option ", "/"), .status = 1},
      {.name = "MissingOperandNotCounted", .args = {"-o", "face.icn"},
       .before = {{"face.icn", face}}, .err = error_line("missing operand ", "-o"),
       .changed = {{"face.txt", text}}},
      {.name = "SlashOptionsEitherCase", .args = {"/S", "/h", "/N#", "face.icn"},
       .before = {{"face.icn", face}}, .out = "ICON=face.icn\r\n" + replace_chars(text, '#', '0')},
      {.name = "SlashOptionWithName", .args = {"/oout.txt", "face.icn"},
       .before = {{"face.icn", face}}, .changed = {{"out.txt", text}}},
      {.name = "OutputNameAfterStandardOutputWins", .args = {"-s", "-oout.txt", "face.icn"},
       .before = {{"face.icn", face}}, .changed = {{"out.txt", text}}},
      {.name = "StandardOutputAfterOutputNameWins", .args = {"-oout.txt", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = text},
      // Absolute paths are file names, not options.
      {.name = "AbsolutePathToStandardOutput", .args = {"-s", "$DIR/face.icn"},
       .before = {{"face.icn", face}}, .out = text},
      {.name = "AbsolutePathDerivesBesideIt", .args = {"$DIR/face.icn"},
       .before = {{"face.icn", face}}, .changed = {{"face.txt", text}}},
      // A dot in a directory part does not cut the derived name.
      {.name = "DotInDirectoryPart", .args = {"icons.d/face.icn", "./a.icn"},
       .before = {{"icons.d/", ""}, {"icons.d/face.icn", face}, {"a.icn", ones}},
       .changed = {{"icons.d/face.txt", text}, {"a.txt", ones_text}}},
      {.name = "HeaderHoldsNameAsTyped", .args = {"-s", "-h", "./icons.d/face.icn"},
       .before = {{"icons.d/", ""}, {"icons.d/face.icn", face}},
       .out = "ICON=./icons.d/face.icn\r\n" + text},
      // A newline in the name is written as CR LF, like every newline.
      {.name = "NewlineInHeaderName", .args = {"-s", "-h", "a\nb.icn"},
       .before = {{"a\nb.icn", face}}, .out = "ICON=a\r\nb.icn\r\n" + text,
       .linux_only = "a newline in a file name"},
      {.name = "LongNameNotTruncated", .args = {long_stem + ".icn"},
       .before = {{long_stem + ".icn", face}},
       .changed = {{long_stem + ".txt", text}}},
      {.name = "NameThePlatformRejects", .args = {too_long_stem + ".icn"},
       .err = error_line("cannot open icn-file:", too_long_stem + ".icn"), .status = 1},
      // Write failures are detected and counted.
      {.name = "FullDiskForTextFile", .args = {"-w", "-o/dev/full", "face.icn"},
       .before = {{"face.icn", face}}, .err = error_line("cannot write text file:", "/dev/full"), .status = 1,
       .linux_only = "/dev/full"},
      {.name = "FullDiskForStandardOutput", .args = {"-s", "face.icn", "face.icn"},
       .before = {{"face.icn", face}}, .standard_output_path = "/dev/full",
       .err = error_line("cannot write text file:", "standard output") +
              error_line("cannot write text file:", "standard output"), .status = 2},
      {.name = "StandardOutputClosed", .args = {"-s", "face.icn"},
       .before = {{"face.icn", face}}, .close_standard_output = true,
       .err = error_line("cannot write text file:", "standard output"), .status = 1},
      {.name = "MissingDirectoryWithOverwrite", .args = {"-w", "-onodir/x.txt", "face.icn"},
       .before = {{"face.icn", face}}, .err = error_line("cannot open text file:", "nodir/x.txt"), .status = 1},
      {.name = "OutputOntoADirectory", .args = {"-w", "-od", "face.icn"},
       .before = {{"face.icn", face}, {"d/", ""}}, .err = error_line("cannot open text file:", "d"), .status = 1},
      // The error names the text file as given, not the icon it leads to.
      {.name = "SameFileNamesTheTextFile", .args = {"-w", "-olink.txt", "face.icn"},
       .before = {{"face.icn", face}, {"link.txt => face.icn", ""}},
       .err = error_line("text file is the icn-file:", "link.txt"), .status = 1},
      {.name = "OutputOntoADirectoryAsksFirst", .args = {"-od", "face.icn"},
       .before = {{"face.icn", face}, {"d/", ""}}, .err = question("Output file", "d")},
      {.name = "IconFromAFifo", .args = {"-s", "face.icn"}, .before = {{"face.icn|", face}},
       .out = text},
      // Characters the text stream gives a meaning to are written as they are,
      // a newline as CR LF like every newline.
      {.name = "CarriageReturnAndEndOfTextAsCharacters", .args = {"-n\r", "-f\x1A", "-s", "face.icn"},
       .before = {{"face.icn", face}}, .out = replace_chars(text, '\r', '\x1A')},
      {.name = "LongNameWithNewlinesAndNewlineOffChar", .args = {"-s", "-h", "-f\n", deep},
       .before = [&] {
         Files files = deep_dirs;
         files[deep] = face;
         return files;
       }(),
       .out = deep_text, .linux_only = "a newline in a file name"},
      {.name = "NewlineAsOnChar", .args = {"-n\n", "-f.", "-s", "ones.icn"},
       .before = {{"ones.icn", ones}}, .out = repeated_row([] {
         std::string row;
         for (int i = 0; i < 44; ++i) row += "\r\n";
         return row;
       }())},
      // The length is found by reading, so a pipe holding an icon converts.
      {.name = "IconFromPipe", .args = {"-s", "/dev/stdin"}, .standard_input = face,
       .out = text,
       .linux_only = "/dev/stdin"},
  };
  // clang-format on
}

class DumpTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(DumpTest, Run) { check_case(PIXDUMP_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pixdump, DumpTest, testing::ValuesIn(dump_cases()),
                         [](const testing::TestParamInfo<ProgramCase>& param) {
                           return param.param.name;
                         });

// An icon file that is no regular file is measured by reading it to its
// end, however its bytes come: a named pipe written in two pieces, a
// moment apart, is one file of their two lengths.
TEST(PixdumpFromANamedPipe, TheBytesOfEveryPieceCount) {
  SKIP_ON_WINDOWS("named pipes");
  const std::string face = face_icon();
  const struct {
    std::string bytes;
    std::string out, err;
    int status;
  } cases[] = {
      {face, face_text(), "", 0},
      {face + "\x01", "", error_line("illegal icn-file:", "pipe.icn"), 1},
      {face.substr(0, 199), "", error_line("illegal icn-file:", "pipe.icn"), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    TempDir dir;
    const std::string pipe = dir.path("pipe.icn");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    bool written = false;
    std::thread writer([&] {
      const int fd = open(pipe.c_str(), O_WRONLY);
      if (fd < 0) return;
      const size_t half = c.bytes.size() / 2;
      const size_t rest = c.bytes.size() - half;
      const bool first = write(fd, c.bytes.data(), half) == ssize_t(half);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      written =
          first && write(fd, c.bytes.data() + half, rest) == ssize_t(rest);
      close(fd);
    });
    const RunResult run = run_program(
        invocation_for(PIXDUMP_PROGRAM, dir.root, {"-s", "pipe.icn"}));
    writer.join();
    EXPECT_TRUE(written);
    expect_run(run, c.out, c.err, c.status);
  }
}

}  // namespace
