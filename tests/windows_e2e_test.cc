// windows_e2e_test.cc - what the tools do in the Windows forms of their
// behaviour: '\' and drive letters in names, wildcards the program expands
// itself, read-only files, names in UTF-8, a redirection made by cmd. Run
// only against the Windows programs (TOOLS_ON_WINDOWS), under wine, whose
// drive Z: is the Linux root.
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

#ifdef TOOLS_ON_WINDOWS
namespace {

struct WindowsCase {
  bool pack;  // pixpack, else pixdump
  ProgramCase run;
};

void PrintTo(const WindowsCase& c, std::ostream* os) { *os << c.run.name; }

std::vector<WindowsCase> windows_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();
  const std::string ones = icon_with_rows(std::string(6, '\xFF'));
  const std::string ones_text = repeated_row(std::string(44, '1'));
  const std::string packed_ones =
      icon_with_rows(std::string("\xFF\xFF\xFF\xFF\xFF\xF0", 6));
  // clang-format off
  return {
      // A name in a missing directory is present: it gets the question, and
      // with -w the error of a file that cannot be opened.
      {false, {.name = "MissingDirectoryAsks", .args = {"-onodir\\x.txt", "face.icn"},
               .before = {{"face.icn", face}}, .err = question("Output file", "nodir\\x.txt")}},
      {false, {.name = "MissingDirectoryWithOverwrite", .args = {"-w", "-onodir\\x.txt", "face.icn"},
               .before = {{"face.icn", face}},
               .err = error_line("cannot open text file:", "nodir\\x.txt"), .status = 1}},
      {true, {.name = "IconFileInAMissingDirectory", .args = {"-w", "-onodir\\x.icn", "face.txt"},
              .before = {{"face.txt", text}},
              .err = error_line("cannot open icn-file:", "nodir\\x.icn"), .status = 1}},
      // A derived name keeps the directory part, whichever separator it has.
      {false, {.name = "DerivedNameBesideABackslashPath", .args = {"sub\\face.icn"},
               .before = {{"sub/", ""}, {"sub/face.icn", face}},
               .changed = {{"sub/face.txt", text}}}},
      {false, {.name = "DerivedNameAfterADriveLetter", .args = {"Z:face.icn"},
               .before = {{"face.icn", face}}, .changed = {{"face.txt", text}}}},
      {false, {.name = "DriveLetterAndDotInDirectoryPart", .args = {"Z:$DIR\\icons.d\\face.icn"},
               .before = {{"icons.d/", ""}, {"icons.d/face.icn", face}},
               .changed = {{"icons.d/face.txt", text}}}},
      {true, {.name = "HeaderNameWithABackslash", .args = {"-h", "all.txt"},
              .before = {{"sub/", ""}, {"all.txt", "ICON=sub\\face.icn\r\n" + text}},
              .changed = {{"sub/face.icn", face}}}},
      // No shell expands a pattern on Windows: the program does, and one that
      // matches nothing arrives unchanged.
      {false, {.name = "WildcardExpanded", .args = {"-s", "*.icn"},
               .before = {{"face.icn", face}, {"face.txt", text}}, .out = text}},
      {false, {.name = "WildcardOfTwoFiles", .args = {"*.icn"},
               .before = {{"a.icn", face}, {"b.icn", ones}},
               .changed = {{"a.txt", text}, {"b.txt", ones_text}}}},
      {false, {.name = "WildcardInADirectoryHeadedAsFound", .args = {"-s", "-h", "sub\\*.icn"},
               .before = {{"sub/", ""}, {"sub/face.icn", face}},
               .out = "ICON=sub\\face.icn\r\n" + text}},
      {true, {.name = "WildcardOfTexts", .args = {"*.txt"},
              .before = {{"a.txt", text}, {"b.txt", ones_text}},
              .changed = {{"a.icn", face}, {"b.icn", packed_ones}}}},
      // The system's search matches the short 8.3 names too (face.icn~ is
      // FACEIC~1.ICN): only the long names count.
      {false, {.name = "WildcardTakesLongNamesOnly", .args = {"-w", "*.icn"},
               .before = {{"face.icn", face}, {"face.icn~", ones}, {"longer.icnx", ones}},
               .changed = {{"face.txt", text}}}},
      {false, {.name = "WildcardMatchingNothing", .args = {"*.xyz"},
               .err = error_line("cannot open icn-file:", "*.xyz"), .status = 1}},
      {true, {.name = "WildcardOfTextsMatchingNothing", .args = {"*.xyz"},
              .err = error_line("cannot open text-file:", "*.xyz"), .status = 1}},
      // A replaced file leaves nothing of its replacement beside it.
      {false, {.name = "ReplacedTextLeavesNoTemporaryFile", .args = {"-w", "face.icn"},
               .before = {{"face.icn", face}, {"face.txt", "old"}},
               .changed = {{"face.txt", text}}}},
      {true, {.name = "ReplacedIconLeavesNoTemporaryFile", .args = {"-w", "face.txt"},
              .before = {{"face.txt", text}, {"face.icn", "old"}},
              .changed = {{"face.icn", face}}}},
      // The programs' code page is UTF-8, so a name in UTF-8 is the file's.
      {false, {.name = "Utf8FileName", .args = {"caf\xC3\xA9.icn"},
               .before = {{"caf\xC3\xA9.icn", face}},
               .changed = {{"caf\xC3\xA9.txt", text}}}},
      {true, {.name = "Utf8HeaderName", .args = {"-h", "all.txt"},
              .before = {{"all.txt", "ICON=\xE2\x98\xBA.icn\r\n" + text}},
              .changed = {{"\xE2\x98\xBA.icn", face}}}},
      // Windows' own way to ask for the usage screen, as --help.
      {false, {.name = "SlashQuestionMarkIsHelp", .args = {"/?"}, .out = help_screen(Tool::kDump)}},
      {true, {.name = "SlashQuestionMarkIsHelpToo", .args = {"-w", "/?"},
              .out = help_screen(Tool::kPack)}},
  };
  // clang-format on
}

class WindowsTest : public testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsTest, Run) {
  const WindowsCase& c = GetParam();
  check_case(c.pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, c.run);
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowsTest,
                         testing::ValuesIn(windows_cases()),
                         [](const testing::TestParamInfo<WindowsCase>& param) {
                           return param.param.run.name;
                         });

// Windows' own way to ask for the usage is the filters' -help too.
TEST(WindowsFilters, SlashQuestionMarkIsHelp) {
  TempDir dir;
  for (const auto& [program, synopsis] :
       {std::pair{ICNTOPBM_PROGRAM, "usage: icntopbm "},
        std::pair{PBMTOICN_PROGRAM, "usage: pbmtoicn "}}) {
    const RunResult run =
        run_program(invocation_for(program, dir.root, {"/?", "nothere"}));
    EXPECT_EQ(0, run.exit_status) << synopsis;
    EXPECT_EQ("", visible(run.standard_error));
    EXPECT_NE(std::string::npos, run.standard_output.find(synopsis))
        << visible(run.standard_output);
  }
}

// A read-only file cannot be opened for writing, -w or not: it stays whole.
TEST(WindowsReadOnly, OutputCannotBeOpened) {
  for (const bool pack : {false, true}) {
    SCOPED_TRACE(pack ? "pixpack" : "pixdump");
    TempDir dir;
    const std::string output = pack ? "face.icn" : "face.txt";
    write_file(dir.path("face.icn"), pack ? "old" : face_icon());
    write_file(dir.path("face.txt"), pack ? face_text() : "old");
    ASSERT_EQ(0, chmod(dir.path(output).c_str(), 0444));
    const RunResult run = run_program(
        invocation_for(pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, dir.root,
                       {"-w", pack ? "face.txt" : "face.icn"}));
    expect_run(
        run, "",
        error_line(pack ? "cannot open icn-file:" : "cannot open text file:",
                   output),
        1);
    EXPECT_EQ("old", read_file(dir.path(output)));
    chmod(dir.path(output).c_str(), 0644);
  }
}

// The Windows name of a program under wine: its Linux path on drive Z:.
std::string windows_path(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

// Standard input that cmd opens from the icon file to be written is the
// same file: it is not packed over itself.
TEST(WindowsRedirection, StandardInputOntoItself) {
  TempDir dir;
  write_file(dir.path("face.icn"), face_text());
  const RunResult run = run_program(invocation_for(
      "cmd", dir.root,
      {"/c", windows_path(PIXPACK_PROGRAM) + " -w -s -oface.icn < face.icn"}));
  expect_run(run, "", error_line("icn-file is the text-file:", "face.icn"), 1);
  expect_directory(dir.root, {{"face.icn", face_text()}});
}

// The same for pbmtoicn, whose -output names the PBM cmd opened as its
// standard input.
TEST(WindowsRedirection, PbmToIcnOutputOntoItsStandardInput) {
  TempDir dir;
  const std::string pbm = "P4\n44 32\n" + std::string(192, '\0');
  write_file(dir.path("f.pbm"), pbm);
  const RunResult run = run_program(invocation_for(
      "cmd", dir.root,
      {"/c", windows_path(PBMTOICN_PROGRAM) + " -output f.pbm < f.pbm"}));
  expect_run(run, "", "pbmtoicn: f.pbm is the input itself: nothing written\n",
             1);
  expect_directory(dir.root, {{"f.pbm", pbm}});
}

}  // namespace
#endif  // TOOLS_ON_WINDOWS
