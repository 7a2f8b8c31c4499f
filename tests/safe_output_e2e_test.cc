// safe_output_e2e_test.cc - the tools never lose a user's file: they do not
// write over their own input, a failed write leaves the old file whole, and
// a replaced file stays what it was (a link, a hard link, its mode).
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/strace_support.h"
#include "tests/temp_dir.h"
#include "tests/terminal_driver.h"
#include "tests/visible.h"

namespace {

struct ToolCase {
  bool pack;  // pixpack, else pixdump
  ProgramCase run;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.run.name; }

std::vector<ToolCase> same_file_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();
  const std::string blank = icon_with_rows(std::string(6, '\0'));
  // A headed text whose first header names the source itself.
  const std::string self = "ICON=self.icn\r\n" + text + "ICON=b.icn\r\n" + text;
  const std::string linked =
      "ICON=link.icn\r\n" + text + "ICON=b.icn\r\n" + text;
  const std::string same_text =
      error_line("icn-file is the text-file:", "self.icn");
  // clang-format off
  return {
      // An icon passed to the wrong tool is never packed over itself, with or
      // without -w, and no question is asked.
      {true, {.name = "PackAnIconOntoItself", .args = {"face.icn"}, .before = {{"face.icn", face}},
              .err = error_line("icn-file is the text-file:", "face.icn"), .status = 1}},
      {true, {.name = "PackAnIconOntoItselfWithOverwrite", .args = {"-w", "face.icn"},
              .before = {{"face.icn", face}},
              .err = error_line("icn-file is the text-file:", "face.icn"), .status = 1}},
      // The blank after -o makes arrow.icn a text source of its own.
      {true, {.name = "BlankAfterOMakesTheIconASource", .args = {"-w", "-n#", "-o", "arrow.icn", "face.txt"},
              .before = {{"arrow.icn", face}, {"face.txt", text}},
              .err = error_line("missing operand ", "-o") +
                     error_line("icn-file is the text-file:", "arrow.icn"),
              .changed = {{"face.icn", blank}}, .status = 1}},
      // A header naming its own source skips that icon; the source goes on.
      {true, {.name = "HeaderNamesItsOwnSource", .args = {"-w", "-h", "self.icn"},
              .before = {{"self.icn", self}}, .err = same_text,
              .changed = {{"b.icn", face}}, .status = 1}},
      {true, {.name = "HeaderNamesItsOwnSourceThroughASymlink", .args = {"-w", "-h", "all.txt"},
              .before = {{"all.txt", linked}, {"link.icn -> all.txt", ""}},
              .err = error_line("icn-file is the text-file:", "link.icn"),
              .changed = {{"b.icn", face}},
              .status = 1}},
      {true, {.name = "HeaderNamesItsOwnSourceThroughAHardLink", .args = {"-w", "-h", "all.txt"},
              .before = {{"all.txt", linked}, {"link.icn => all.txt", ""}},
              .err = error_line("icn-file is the text-file:", "link.icn"),
              .changed = {{"b.icn", face}}, .status = 1}},
      // The source's one error line names this failure before an icon file
      // that cannot be opened.
      {true, {.name = "SameFileIsReportedBeforeAnOpenFailure", .args = {"-w", "-h", "self.icn"},
              .before = {{"self.icn", "ICON=nodir/x.icn\r\n" + text + self}}, .err = same_text,
              .changed = {{"b.icn", face}},
              .status = 1}},
      {true, {.name = "StandardInputOntoItself", .args = {"-w", "-s", "-oface.icn"},
              .before = {{"face.icn", text}}, .standard_input_path = "$DIR/face.icn",
              .err = error_line("icn-file is the text-file:", "face.icn"), .status = 1,
       .linux_only = "a Linux descriptor as standard input has no Windows file identity under wine"}},
      {false, {.name = "DumpATextOntoItself", .args = {"face.txt"}, .before = {{"face.txt", face}},
               .err = error_line("text file is the icn-file:", "face.txt"), .status = 1}},
      {false, {.name = "DumpOntoTheIconWithOverwrite", .args = {"-w", "-oface.icn", "face.icn"},
               .before = {{"face.icn", face}},
               .err = error_line("text file is the icn-file:", "face.icn"), .status = 1}},
  };
  // clang-format on
}

std::vector<ToolCase> replacement_cases() {
  const char* const kSizeLimit = "ulimit -f";
  const std::string face = face_icon();
  const std::string text = face_text();
  const std::string old_text(3000, 'o');
  const std::string all = "ICON=a.icn\r\n" + text + "ICON=b.icn\r\n" + text;
  // clang-format off
  return {
      // Past the file size limit a write fails like any other: the old file
      // is whole, a new one is not left behind, and the run goes on.
      {false, {.name = "SizeLimitKeepsTheOldText", .args = {"-w", "-oold.txt", "face.icn", "face.icn"},
               .before = {{"face.icn", face}, {"old.txt", old_text}},
               .max_file_bytes = 1000,
               .err = error_line("cannot write text file:", "old.txt") +
                      error_line("cannot write text file:", "old.txt"), .status = 2,
       .linux_only = kSizeLimit}},
      {false, {.name = "SizeLimitLeavesNoNewText", .args = {"-h", "face.icn"},
               .before = {{"face.icn", face}}, .max_file_bytes = 1000,
               .err = error_line("cannot write text file:", "face.txt"), .status = 1,
       .linux_only = kSizeLimit}},
      {true, {.name = "SizeLimitKeepsTheOldIcon", .args = {"-w", "face.txt", "new.txt"},
              .before = {{"face.txt", text}, {"new.txt", text}, {"face.icn", "old"}},
              .max_file_bytes = 100,
              .err = error_line("cannot write icn-file:", "face.icn") +
                     error_line("cannot write icn-file:", "new.icn"),
              .status = 2,
       .linux_only = kSizeLimit}},
      {true, {.name = "SizeLimitInHeaderMode", .args = {"-w", "-h", "all.txt"},
              .before = {{"all.txt", all}, {"a.icn", "old"}}, .max_file_bytes = 100,
              .err = error_line("cannot write icn-file:", "b.icn"), .status = 1,
       .linux_only = kSizeLimit}},
      // A symbolic link stays a link, and the file it leads to is replaced
      // beside it, in its own directory.
      {false, {.name = "SymlinkStaysALink", .args = {"-w", "face.icn"},
               .before = {{"face.icn", face}, {"sub/", ""}, {"sub/real.txt", "old"},
                          {"face.txt -> sub/real.txt", ""}},
               .changed = {{"sub/real.txt", text}},
       .linux_only = "wine shows a symbolic link as the file it leads to"}},
      // A dangling link leads to the file made: the link stays.
      {false, {.name = "DanglingLinkGetsItsTarget", .args = {"-w", "face.icn"},
               .before = {{"face.icn", face}, {"sub/", ""}, {"face.txt -> sub/new.txt", ""}},
               .changed = {{"sub/new.txt", text}},
       .linux_only = "wine shows a symbolic link as the file it leads to"}},
      // A file of two names is written in place: both show the new content.
      {true, {.name = "HardLinkedFileReplacedInPlace", .args = {"-w", "face.txt"},
              .before = {{"face.txt", text}, {"face.icn", "old"}, {"other.icn => face.icn", ""}},
              .changed = {{"face.icn", face}, {"other.icn", face}}}},
      {false, {.name = "HardLinkedTextShrinksInPlace", .args = {"-w", "face.icn"},
               .before = {{"face.icn", face}, {"face.txt", old_text}, {"other.txt => face.txt", ""}},
               .changed = {{"face.txt", text}, {"other.txt", text}}}},
      {false, {.name = "HardLinkedTextUnderTheSizeLimit", .args = {"-w", "face.icn"},
               .before = {{"face.icn", face}, {"face.txt", "old"}, {"other.txt => face.txt", ""}},
               .max_file_bytes = 1000,
               .err = error_line("cannot write text file:", "face.txt"),
               .status = 1,
       .linux_only = kSizeLimit}},
  };
  // clang-format on
}

class SafeOutputTest : public testing::TestWithParam<ToolCase> {};

TEST_P(SafeOutputTest, Run) {
  const ToolCase& c = GetParam();
  check_case(c.pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, c.run);
}

std::string case_name(const testing::TestParamInfo<ToolCase>& param) {
  return param.param.run.name;
}

INSTANTIATE_TEST_SUITE_P(SameFile, SafeOutputTest,
                         testing::ValuesIn(same_file_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(Replacement, SafeOutputTest,
                         testing::ValuesIn(replacement_cases()), case_name);

mode_t mode_of(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A replaced file keeps its permission bits; a new one gets those of the
// umask, as any new file does.
TEST(SafeOutput, ReplacedFileKeepsItsMode) {
  SKIP_ON_WINDOWS("permission bits");
  TempDir dir;
  write_file(dir.path("face.icn"), face_icon());
  write_file(dir.path("face.txt"), "old");
  ASSERT_EQ(0, chmod(dir.path("face.txt").c_str(), 0600));
  expect_run(run_program(
                 invocation_for(PIXDUMP_PROGRAM, dir.root,
                                {"-w", "face.icn", "-oother.txt", "face.icn"})),
             "", "", 0);
  EXPECT_EQ(face_text(), read_file(dir.path("face.txt")));
  EXPECT_EQ(0600u, mode_of(dir.path("face.txt")));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(0666u & ~mask, mode_of(dir.path("other.txt")));
}

// The file a link leads to is replaced by a rename like any other, not
// rewritten where it stands: a reader that opened it before still reads
// the old content whole.
TEST(SafeOutput, LinkTargetIsReplacedByARename) {
  SKIP_ON_WINDOWS("wine shows a symbolic link as the file it leads to");
  TempDir dir;
  make_files(dir.root, {{"face.icn", face_icon()},
                        {"real.txt", "old"},
                        {"face.txt -> real.txt", ""}});
  const int reader = open(dir.path("real.txt").c_str(), O_RDONLY);
  ASSERT_LE(0, reader);
  expect_run(
      run_program(invocation_for(PIXDUMP_PROGRAM, dir.root, {"-w", "face.icn"})),
      "", "", 0);
  EXPECT_EQ("old", read_all(reader));
  close(reader);
  EXPECT_EQ(face_text(), read_file(dir.path("face.txt")));
  struct stat status;
  ASSERT_EQ(0, lstat(dir.path("face.txt").c_str(), &status));
  EXPECT_TRUE(S_ISLNK(status.st_mode));
}

// A read that fails in the middle of a text (here a non-blocking pipe whose
// writer has not finished) is an error, not the end of the text: the
// picture being read is not written and nothing more is converted.
TEST(SafeOutput, FailedReadInTheMiddleOfATextIsAnError) {
  SKIP_ON_WINDOWS("a non-blocking pipe");
  const std::string text = face_text();
  struct ReadCase {
    std::vector<std::string> args;
    std::string given;  // what the pipe holds when the tool reads it
    Files after;
  };
  const std::vector<ReadCase> cases = {
      {{"-s"}, text.substr(0, 500), {}},
      {{"-h", "-s"},
       "ICON=a.icn\r\n" + text + "ICON=b.icn\r\n" + text.substr(0, 500),
       {{"a.icn", face_icon()}}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.args.size());
    TempDir dir;
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    ASSERT_EQ(ssize_t(c.given.size()),
              write(ends[1], c.given.data(), c.given.size()));
    fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    Invocation invocation = invocation_for(PIXPACK_PROGRAM, dir.root, c.args);
    invocation.standard_input_fd = ends[0];
    const RunResult run = run_program(invocation);
    close(ends[0]);
    close(ends[1]);
    expect_run(run, "", error_line("cannot read text-file:", "standard input"),
               1);
    expect_directory(dir.root, c.after);
  }
}

// A file created under a name after the tool found it absent is not
// replaced unasked: it gets the question, which without a keyboard refuses.
// strace makes the tool's first look at the name find nothing, as if the
// file had appeared just after it.
TEST(SafeOutput, AFileThatAppearsAfterTheExistenceTestGetsTheQuestion) {
  SKIP_ON_WINDOWS("strace fault injection");
  const std::string refusal = strace_tracing_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  for (const bool pack : {false, true}) {
    SCOPED_TRACE(pack ? "pixpack" : "pixdump");
    TempDir dir;
    write_file(dir.path("face.icn"), pack ? "old" : face_icon());
    write_file(dir.path("face.txt"), pack ? face_text() : "old");
    const std::string output = pack ? "face.icn" : "face.txt";
    TempDir trace_dir;
    const std::string trace = trace_dir.path("trace");
    // The tool under strace, its statx calls traced and `faults` made.
    // LeakSanitizer cannot run under a tracer; the sanitizer build checks
    // leaks everywhere else.
    auto traced_run = [&](const std::vector<std::string>& faults) {
      std::vector<std::string> options = {"-f", "-o", trace, "-e",
                                          "trace=statx"};
      options.insert(options.end(), {"-E", "ASAN_OPTIONS=detect_leaks=0"});
      options.insert(options.end(), faults.begin(), faults.end());
      return run_traced(options, dir.root,
                        pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM,
                        {pack ? "face.txt" : "face.icn"});
    };
    // Which statx call is the look at the output: on some machines the
    // dynamic loader makes such calls too, before the tool's own.
    expect_run(traced_run({}), "",
               question(pack ? "Icon file" : "Output file", output), 0);
    const std::vector<std::string> looks = calls_in(read_file(trace))["statx"];
    const auto look =
        std::find_if(looks.begin(), looks.end(), [&](const std::string& call) {
          return call.find("statx(AT_FDCWD, \"" + output + "\"") !=
                 std::string::npos;
        });
    ASSERT_TRUE(look != looks.end()) << read_file(trace);

    const RunResult run =
        traced_run({"-e", "inject=statx:error=ENOENT:when=" +
                              std::to_string(look - looks.begin() + 1)});
    expect_run(run, "", question(pack ? "Icon file" : "Output file", output),
               0);
    expect_directory(dir.root, {{"face.icn", pack ? "old" : face_icon()},
                                {"face.txt", pack ? face_text() : "old"}});
    // The look that was made to fail is the one this test is about.
    const std::string traced = read_file(trace);
    const size_t injected = traced.find("(INJECTED)");
    ASSERT_NE(std::string::npos, injected);
    const size_t line = traced.rfind('\n', injected) + 1;
    EXPECT_NE(std::string::npos,
              traced.substr(line, injected - line).find("\"" + output + "\""))
        << traced;
  }
}

// What pixpack -h shows of a name from header lines on standard error, at a
// terminal or through a pipe: the question for an existing icon "<name>x",
// then the error line for "<name>nodir/y", whose directory is missing.
struct NameShown {
  std::string seen;
  int status;
};

NameShown show_header_names(const std::string& name, bool at_terminal) {
  TempDir dir;
  write_file(dir.path("asked.txt"), "ICON=" + name + "x\r\n" + face_text());
  write_file(dir.path("failing.txt"),
             "ICON=" + name + "nodir/y\r\n" + face_text());
  write_file(dir.path(name + "x.icn"), "old");
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "set-up: openpty";
    return {"", -1};
  }
  struct termios settings;
  tcgetattr(slave, &settings);
  cfmakeraw(&settings);  // the bytes as the tool wrote them
  tcsetattr(slave, TCSANOW, &settings);
  Invocation invocation = invocation_for(
      PIXPACK_PROGRAM, dir.root, {"-h", "asked.txt", "-w", "failing.txt"});
  if (at_terminal) invocation.standard_error_fd = slave;
  const RunResult run = run_program(invocation);
  close(slave);
  std::string seen = run.standard_error;
  fcntl(master, F_SETFL, O_NONBLOCK);
  char chunk[4096];
  ssize_t got;
  while ((got = read(master, chunk, sizeof chunk)) > 0)
    seen.append(chunk, size_t(got));
  close(master);
  return {seen, run.exit_status};
}

// What the user sees of `name` in the question (which, with no keyboard to
// answer, refuses) and in the error line.
std::string question_and_error(const std::string& name) {
  return question("Icon file", name + "x.icn") +
         error_line("cannot open icn-file:", name + "nodir/y.icn");
}

// Names from header lines reach the terminal with their control bytes shown
// as '?': a name cannot retitle the window or draw a question of its own.
// Written anywhere else, a name stays byte for byte.
TEST(SafeOutput, ControlBytesOfNamesAtATerminal) {
  const std::string title = "\x1b]0;owned\x07";
  const std::string shown = "?]0;owned?";
  if (!pseudo_terminal_refusal().empty()) {
    GTEST_SKIP() << pseudo_terminal_refusal();
  }
#ifdef TOOLS_ON_WINDOWS
  // wine makes a pseudo-terminal a console of its own, which the terminal
  // tests drive; here only the run to a pipe applies.
  const bool places[] = {false};
#else
  const bool places[] = {true, false};
#endif
  for (const bool at_terminal : places) {
    SCOPED_TRACE(at_terminal ? "at a terminal" : "to a pipe");
    const NameShown run = show_header_names(title, at_terminal);
    EXPECT_EQ(visible(question_and_error(at_terminal ? shown : title)),
              visible(run.seen));
    EXPECT_EQ(1, run.status);
  }
}

// The C1 controls show as '?' at a terminal too, where some take a byte
// such as 0x9B for ESC [: a byte 0x80 to 0x9F that is no part of a UTF-8
// character, and each character U+0080 to U+009F, as one '?' for its two
// bytes. Every other UTF-8 character shows as it is, the bytes 0x80 to 0x9F
// inside it included, and through a pipe every byte stays.
TEST(SafeOutput, C1ControlsOfNamesAtATerminal) {
  SKIP_ON_WINDOWS("names that are not UTF-8, and a terminal of its own");
  if (!pseudo_terminal_refusal().empty()) {
    GTEST_SKIP() << pseudo_terminal_refusal();
  }
  struct NameCase {
    std::string name;
    std::string shown;  // at a terminal
  };
  const std::vector<NameCase> cases = {
      {"a\x9b"
       "b",
       "a?b"},  // CSI alone
      {"a\x80\x9f"
       "b",
       "a??b"},  // the range's ends, alone
      {"a\xc2\x9b"
       "b",
       "a?b"},  // U+009B, CSI as a character
      {"a\xc2\x80\xc2\x9f"
       "b",
       "a??b"},
      // Just past the C1 controls: a no-break space, and é.
      {"a\xc2\xa0"
       "b",
       "a\xc2\xa0"
       "b"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      // Characters whose later bytes lie between 0x80 and 0x9F: a quotation
      // mark (U+201B) and an emoji (U+1F600).
      {"a\xe2\x80\x9b"
       "b",
       "a\xe2\x80\x9b"
       "b"},
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      // Not characters: an overlong form of ESC and a character cut short
      // leave their 0x9B and 0x80 alone.
      {"a\xc0\x9b"
       "b",
       "a\xc0?b"},
      {"a\xe2\x80"
       "b",
       "a\xe2?b"},
      // The last C0 control and DEL; an overlong form and a surrogate, which
      // are no characters either; the last character there is, U+10FFFF.
      {"a\x1f\x7f"
       "b",
       "a??b"},
      {"a\xe0\x80\x9b"
       "b",
       "a\xe0??b"},
      {"a\xed\xa0\x80"
       "b",
       "a\xed\xa0?b"},
      {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},
  };
  for (const NameCase& c : cases) {
    for (const bool at_terminal : {true, false}) {
      SCOPED_TRACE(visible(c.name) +
                   (at_terminal ? " at a terminal" : " to a pipe"));
      const NameShown run = show_header_names(c.name, at_terminal);
      EXPECT_EQ(visible(question_and_error(at_terminal ? c.shown : c.name)),
                visible(run.seen));
      EXPECT_EQ(1, run.status);
    }
  }
}

}  // namespace
