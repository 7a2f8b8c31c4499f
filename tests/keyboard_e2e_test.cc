// keyboard_e2e_test.cc - the question before a file is replaced, answered by
// typing at a real pseudo-terminal while the standard streams are redirected.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/job_shell.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/terminal_driver.h"
#include "tests/visible.h"

namespace {

#ifdef TOOLS_ON_WINDOWS
constexpr bool kToolsOnWindows = true;
#else
constexpr bool kToolsOnWindows = false;
#endif

// A case that the Windows programs under wine cannot meet: POSIX by nature
// (job control, POSIX signals), or beyond what wine's console does. Skipped
// in one form, so that a run's skips read as a list. (The terminal's
// settings are checked there too: wine's console gives them back.)
#define SKIP_FOR_WINDOWS_PROGRAMS(why) \
  if (kToolsOnWindows) GTEST_SKIP() << "not for the Windows programs: " << why

// Every test here runs at a pseudo-terminal. Where none can be had, as in
// some build chroots, the tests are skipped rather than failed.
template <typename Base = testing::Test>
class AtATerminal : public Base {
 protected:
  void SetUp() override {
    const std::string refusal = pseudo_terminal_refusal();
    if (!refusal.empty()) GTEST_SKIP() << refusal;
  }
};
using Keyboard = AtATerminal<>;
using PixpackKeyboard = AtATerminal<>;

const char kOldText[] = "old\r\n";

// pixdump face.icn in `dir`, where face.txt already holds an old text.
Invocation dump_over_an_old_text(const TempDir& dir) {
  write_file(dir.path("face.icn"), face_icon());
  write_file(dir.path("face.txt"), kOldText);
  Invocation invocation =
      invocation_for(PIXDUMP_PROGRAM, dir.root, {"face.icn"});
  return invocation;
}

struct KeyCase {
  std::string name;
  std::vector<TerminalStep> keys;  // typed one per question
  std::string echo;                // what the tool writes after the question
  bool replaced;
  int status;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class AnswerTest : public AtATerminal<testing::TestWithParam<KeyCase>> {};

TEST_P(AnswerTest, ReplacesOnlyOnYes) {
  const KeyCase& c = GetParam();
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  const TerminalRun outcome = run_at_terminal(invocation, c.keys);
  EXPECT_EQ(int(c.keys.size()), outcome.keys_sent);
  expect_run(outcome.run, "", question("Output file", "face.txt") + c.echo,
             c.status);
  EXPECT_EQ(c.replaced ? face_text() : kOldText,
            read_file(dir.path("face.txt")));
  EXPECT_TRUE(same_terminal_settings(outcome.before, outcome.after));
}

INSTANTIATE_TEST_SUITE_P(
    Pixdump, AnswerTest,
    testing::Values(
        KeyCase{"LowerY", {"y"}, "y", true, 0},
        KeyCase{"UpperY", {"Y"}, "Y", true, 0},
        KeyCase{"N", {"n"}, "n", false, 0},
        KeyCase{"Enter", {"\r"}, "\r", false, 0},
        KeyCase{"Escape", {"\x1b"}, "\x1b", false, 0},
        // Flow control is off: Ctrl-S neither stops the output nor is
        // swallowed, and Ctrl-Q is not swallowed either.
        KeyCase{"CtrlS", {"\x13"}, "\x13", false, 0},
        KeyCase{"CtrlQ", {"\x11"}, "\x11", false, 0},
        // A key without a character code yields 0, which refuses.
        KeyCase{"CursorKey", {"\x1b[A"}, std::string(1, '\0'), false, 0},
        KeyCase{"FunctionKey", {"\x1bOP"}, std::string(1, '\0'), false, 0},
        KeyCase{"FunctionKeyWithParameters",
                {"\x1b[15~"},
                std::string(1, '\0'),
                false,
                0},
        // A UTF-8 character of several bytes has no code of one byte: it
        // refuses, and is echoed as the character it is.
        KeyCase{"Utf8Character", {"\xC3\xA9"}, "\xC3\xA9", false, 0},
        KeyCase{"Utf8CharacterOfThreeBytes", {"\xE2\x82\xAC"}, "\xE2\x82\xAC", false, 0},
        KeyCase{"Utf8CharacterOfFourBytes",
                {"\xF0\x9F\x98\x80"},
                "\xF0\x9F\x98\x80",
                false,
                0}),
    [](const testing::TestParamInfo<KeyCase>& param) {
      return param.param.name;
    });

// A cursor key is read whole: none of its bytes is left to answer the next
// question.
TEST_F(Keyboard, EscapeSequenceLeavesNothingBehind) {
  TempDir dir;
  for (const char* name : {"a", "b"}) {
    write_file(dir.path(std::string(name) + ".icn"), face_icon());
    write_file(dir.path(std::string(name) + ".txt"), kOldText);
  }
  Invocation invocation =
      invocation_for(PIXDUMP_PROGRAM, dir.root, {"a.icn", "b.icn"});
  // Ctrl+Right, a control sequence; F1, ESC O and one byte more.
  for (const char* key : {"\x1b[1;5C", "\x1bOP"}) {
    SCOPED_TRACE(visible(key));
    for (const char* name : {"a", "b"})
      write_file(dir.path(std::string(name) + ".txt"), kOldText);
    const TerminalRun outcome = run_at_terminal(invocation, {key, "y"});
    expect_run(outcome.run, "",
               question("Output file", "a.txt") + std::string(1, '\0') +
                   question("Output file", "b.txt") + "y",
               0);
    EXPECT_EQ(kOldText, read_file(dir.path("a.txt")));
    EXPECT_EQ(face_text(), read_file(dir.path("b.txt")));
  }
}

// Only continuation bytes belong to a character: a byte above 0x7F that none
// follows is a key of its own (a terminal of Latin-1, where "\xE9" is one
// character), echoed as it is, and the key typed after it answers the next
// question; a character of several bytes leaves nothing behind either.
TEST_F(Keyboard, HighBytesTakeOnlyTheirContinuationBytes) {
  SKIP_FOR_WINDOWS_PROGRAMS("the console delivers characters, not bytes");
  const struct {
    const char* typed;  // at the first question, nothing at the second
    std::string echoes;
    std::string second = "y";  // the key that answers the second question
  } cases[] = {
      {"\xE9y", "\xE9"},  // a Latin-1 e-acute, then y
      {"\xC3y", "\xC3"},  // the first byte of a character without the rest
      {"\xA9y", "\xA9"},  // a continuation byte alone
      {"\xFFy", "\xFF"},  // never in UTF-8
      {"\xC3\xA9y", "\xC3\xA9"},  // a whole character, then y
      // A character of two bytes takes no third: the stray one is a key.
      {"\xC3\xA9\xA9y", "\xC3\xA9", "\xA9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(visible(c.typed));
    TempDir dir;
    for (const char* name : {"a", "b"}) {
      write_file(dir.path(std::string(name) + ".icn"), face_icon());
      write_file(dir.path(std::string(name) + ".txt"), kOldText);
    }
    Invocation invocation =
        invocation_for(PIXDUMP_PROGRAM, dir.root, {"a.icn", "b.icn"});
    const TerminalRun outcome = run_at_terminal(invocation, {c.typed});
    expect_run(outcome.run, "",
               question("Output file", "a.txt") + c.echoes +
                   question("Output file", "b.txt") + c.second,
               0);
    EXPECT_EQ(kOldText, read_file(dir.path("a.txt")));
    EXPECT_EQ(c.second == "y" ? face_text() : kOldText,
              read_file(dir.path("b.txt")));
  }
}

// At a terminal the tool ends the line of its last question, so that the
// shell's prompt begins a line of its own; the bytes to a pipe are those of
// the question and the answer alone (AnswerTest).
TEST_F(Keyboard, LastQuestionsLineEndsAtTheTerminal) {
  SKIP_FOR_WINDOWS_PROGRAMS("wine's console redraws the screen its own way");
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  const TerminalRun outcome =
      run_at_terminal(invocation, {"n"}, ErrorTo::kTerminal);
  expect_run(outcome.run, "", "", 0);
  // The terminal shows each LF after a CR of its own (ONLCR).
  std::string shown;
  for (const char c : question("Output file", "face.txt") + "n\r\n") {
    shown += c == '\n' ? "\r\n" : std::string(1, c);
  }
  EXPECT_EQ(visible(shown), visible(outcome.screen));
}

// At a user's screen, where standard error is the terminal itself, each
// question shows on a line of its own with its key after it, and each takes
// its own key; a name in UTF-8 shows as typed (Windows' console has a code
// page of its own), and so do a blank and a tilde, the printable characters
// beside the controls. Compared by what the user sees: wine's console
// redraws through escape sequences of its own.
TEST_F(Keyboard, QuestionsOnTheScreen) {
  TempDir dir;
  for (const char* name : {"a", "b\xC3\xA9", "my face~"}) {
    write_file(dir.path(std::string(name) + ".icn"), face_icon());
    write_file(dir.path(std::string(name) + ".txt"), kOldText);
  }
  Invocation invocation = invocation_for(
      PIXDUMP_PROGRAM, dir.root, {"a.icn", "b\xC3\xA9.icn", "my face~.icn"});
  const TerminalRun outcome =
      run_at_terminal(invocation, {"y", "n", "n"}, ErrorTo::kTerminal);
  expect_run(outcome.run, "", "", 0);
  EXPECT_EQ(screen_text(question("Output file", "a.txt") + "y" +
                        question("Output file", "b\xC3\xA9.txt") + "n" +
                        question("Output file", "my face~.txt") + "n"),
            screen_text(outcome.screen))
      << visible(outcome.screen);
  EXPECT_EQ(face_text(), read_file(dir.path("a.txt")));
  EXPECT_EQ(kOldText, read_file(dir.path("b\xC3\xA9.txt")));
}

// A signal the tool was started with ignored, as nohup leaves SIGHUP and a
// shell without job control leaves SIGINT for a command run with &, stays
// ignored at the question.
TEST_F(Keyboard, IgnoredSignalStaysIgnored) {
  SKIP_FOR_WINDOWS_PROGRAMS("POSIX signals");
  for (const int signal_number : {SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(signal_number));
    TempDir dir;
    Invocation invocation = dump_over_an_old_text(dir);
    invocation.ignored_signals = {signal_number};
    const TerminalRun outcome =
        run_at_terminal(invocation, {TerminalStep::send(signal_number, "y")});
    expect_run(outcome.run, "", question("Output file", "face.txt") + "y", 0);
    EXPECT_EQ(face_text(), read_file(dir.path("face.txt")));
  }
}

// The answer holds for the file that stood under the name when it was
// asked: a name swapped for a symbolic link while the question waits is not
// written through, nor is a file that took the place of the old one, nor a
// file that took the place of a FIFO (which is written where it stands).
TEST_F(Keyboard, NameChangedWhileTheQuestionWaitsIsNotWritten) {
  const struct {
    const char* name;
    bool from_fifo;
    bool to_link;
  } cases[] = {{"swapped for a link", false, true},
               {"swapped for a new file", false, false},
               {"a FIFO swapped for a new file", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool to_link = c.to_link;
    TempDir dir;
    Invocation invocation = dump_over_an_old_text(dir);
    write_file(dir.path("elsewhere.txt"), "precious");
    const std::string text = dir.path("face.txt");
    if (c.from_fifo) {
      unlink(text.c_str());
      if (mkfifo(text.c_str(), 0644) != 0) FAIL() << "set-up: mkfifo";
    }
    const auto swap = [&] {
      unlink(text.c_str());
      if (to_link) {
        if (symlink("elsewhere.txt", text.c_str()) != 0)
          ADD_FAILURE() << "set-up: symlink";
      } else {
        write_file(text, "new");
      }
    };
    const TerminalRun outcome =
        run_at_terminal(invocation, {TerminalStep::after(swap, "y")});
    expect_run(outcome.run, "",
               question("Output file", "face.txt") + "y" +
                   error_line("cannot open text file:", "face.txt"),
               1);
    expect_directory(
        dir.root, {{"face.icn", face_icon()},
                   {"elsewhere.txt", "precious"},
                   to_link ? Files::value_type{"face.txt -> elsewhere.txt", ""}
                           : Files::value_type{"face.txt", "new"}});
  }
}

// A file removed while the question waits is written as a new file after
// a yes: nothing can be lost. (One replaced by another file is not written:
// NameChangedWhileTheQuestionWaitsIsNotWritten.)
TEST_F(Keyboard, FileRemovedWhileTheQuestionWaitsIsWrittenAnew) {
  for (const bool pack : {false, true}) {
    SCOPED_TRACE(pack ? "pixpack" : "pixdump");
    TempDir dir;
    write_file(dir.path("face.icn"), pack ? "old" : face_icon());
    write_file(dir.path("face.txt"), pack ? face_text() : kOldText);
    const std::string output = dir.path(pack ? "face.icn" : "face.txt");
    Invocation invocation =
        invocation_for(pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, dir.root,
                       {pack ? "face.txt" : "face.icn"});
    const auto remove = [&] { unlink(output.c_str()); };
    const TerminalRun outcome =
        run_at_terminal(invocation, {TerminalStep::after(remove, "y")});
    expect_run(outcome.run, "",
               question(pack ? "Icon file" : "Output file",
                        pack ? "face.icn" : "face.txt") +
                   "y",
               0);
    expect_directory(dir.root,
                     {{"face.icn", face_icon()}, {"face.txt", face_text()}});
  }
}

const char kNoConsoleWithoutTerminalInput[] =
    "wine gives no console on the terminal to a program whose standard input "
    "is redirected";

// The answer comes from the keyboard even when standard input holds a yes.
TEST_F(Keyboard, AnswerIgnoresStandardInput) {
  SKIP_FOR_WINDOWS_PROGRAMS(kNoConsoleWithoutTerminalInput);
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  invocation.standard_input = "yyyy\n";
  const TerminalRun outcome = run_at_terminal(invocation, {"n"});
  expect_run(outcome.run, "", question("Output file", "face.txt") + "n", 0);
  EXPECT_EQ(kOldText, read_file(dir.path("face.txt")));
}

// A question that cannot be written is not asked: nobody could see it, so
// no key is awaited and the file is kept.
TEST_F(Keyboard, UnwritableQuestionIsNotAsked) {
  SKIP_FOR_WINDOWS_PROGRAMS("/dev/full");
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_LE(0, full);
  invocation.standard_error_fd = full;
  const TerminalRun outcome = run_at_terminal(invocation, {});
  close(full);
  expect_run(outcome.run, "", "", 0);
  EXPECT_EQ(kOldText, read_file(dir.path("face.txt")));
  EXPECT_TRUE(same_terminal_settings(outcome.before, outcome.after));
}

// Standard output a pipe, as in a pipeline, leaves the answer to the
// keyboard: the Windows programs' console is set up by what their standard
// streams are.
TEST_F(Keyboard, AnswerWithStandardOutputToAPipe) {
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) FAIL() << "set-up: pipe";
  invocation.standard_output_fd = pipe_ends[1];
  const TerminalRun outcome = run_at_terminal(invocation, {"y"});
  close(pipe_ends[1]);
  close(pipe_ends[0]);
  expect_run(outcome.run, "", question("Output file", "face.txt") + "y", 0);
  EXPECT_EQ(face_text(), read_file(dir.path("face.txt")));
}

// A name in a missing directory counts as present; after a yes, opening it
// fails and is reported.
TEST_F(Keyboard, YesForAMissingDirectoryThenCannotOpen) {
  TempDir dir;
  write_file(dir.path("face.icn"), face_icon());
  Invocation invocation = invocation_for(PIXDUMP_PROGRAM, dir.root,
                                         {"-onodir/out.txt", "face.icn"});
  const TerminalRun outcome = run_at_terminal(invocation, {"y"});
  expect_run(outcome.run, "",
             question("Output file", "nodir/out.txt") + "y" +
                 error_line("cannot open text file:", "nodir/out.txt"),
             1);
}

// The text arrives on standard input while the answer comes from the
// keyboard: the text begins with the opposite answer.
TEST_F(PixpackKeyboard, TextOnStandardInputAnswerAtTheTerminal) {
  SKIP_FOR_WINDOWS_PROGRAMS(kNoConsoleWithoutTerminalInput);
  for (const char key : {'y', 'n'}) {
    TempDir dir;
    write_file(dir.path("pxp.icn"), "old");
    Invocation invocation = invocation_for(PIXPACK_PROGRAM, dir.root, {"-s"});
    invocation.standard_input =
        replace_chars(face_text(), '1', key == 'y' ? 'n' : 'y');
    const TerminalRun outcome =
        run_at_terminal(invocation, {std::string(1, key)});
    expect_run(outcome.run, "", question("Icon file", "pxp.icn") + key, 0);
    EXPECT_EQ(key == 'y' ? face_icon() : "old", read_file(dir.path("pxp.icn")));
    EXPECT_TRUE(same_terminal_settings(outcome.before, outcome.after));
  }
}

// A refusal in header mode leaves every later picture of the text unconverted.
TEST_F(PixpackKeyboard, RefusalEndsTheHeaderedText) {
  TempDir dir;
  const std::string all = "ICON=a.icn\r\n" + face_text() + "ICON=b.icn\r\n" +
                          face_text() + "ICON=c.icn\r\n" + face_text();
  write_file(dir.path("all.txt"), all);
  write_file(dir.path("a.icn"), "old");
  write_file(dir.path("b.icn"), "old");
  Invocation invocation =
      invocation_for(PIXPACK_PROGRAM, dir.root, {"-h", "all.txt"});
  const TerminalRun outcome = run_at_terminal(invocation, {"Y", "\x1b[B"});
  expect_run(outcome.run, "",
             question("Icon file", "a.icn") + "Y" +
                 question("Icon file", "b.icn") + std::string(1, '\0'),
             0);
  expect_directory(
      dir.root, {{"all.txt", all}, {"a.icn", face_icon()}, {"b.icn", "old"}});
}

struct SignalCase {
  std::string name;
  TerminalStep step;  // at the question
  int signal;         // the signal that ends the tool
};

void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class SignalTest : public AtATerminal<testing::TestWithParam<SignalCase>> {};

// STATUS_CONTROL_C_EXIT, with which Ctrl-C ends a Windows program, as wine
// passes it on: its low byte.
constexpr int kControlCExitUnderWine = 0xC000013A & 0xFF;

// A signal at the question ends the tool with the terminal as it was and
// nothing replaced, for both tools: by that same signal, so that a shell sees
// an interrupted command (and a loop over files stops at Ctrl-C). On Windows
// Ctrl-C is the one such key, and ends the tool with STATUS_CONTROL_C_EXIT.
TEST_P(SignalTest, RestoresTheTerminalAndReplacesNothing) {
  const SignalCase& c = GetParam();
  if (c.signal != SIGINT) SKIP_FOR_WINDOWS_PROGRAMS("POSIX signals");
  if (c.signal == SIGRTMAX && tools_run_under_emulator())
    GTEST_SKIP() << "qemu-user keeps the last real-time signal for itself";
  for (const bool pack : {false, true}) {
    SCOPED_TRACE(pack ? "pixpack" : "pixdump");
    TempDir dir;
    write_file(dir.path("face.icn"), pack ? "old" : face_icon());
    write_file(dir.path("face.txt"), pack ? face_text() : kOldText);
    Invocation invocation =
        invocation_for(pack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, dir.root,
                       {pack ? "face.txt" : "face.icn"});
    const TerminalRun outcome = run_at_terminal(invocation, {c.step});
    EXPECT_EQ(1, outcome.keys_sent);
    if (kToolsOnWindows) {
      EXPECT_EQ(kControlCExitUnderWine, outcome.run.exit_status);
    } else {
      EXPECT_EQ(c.signal, outcome.run.signal);
    }
    EXPECT_EQ(question(pack ? "Icon file" : "Output file",
                       pack ? "face.icn" : "face.txt"),
              outcome.run.standard_error);
    // Nothing replaced, and no temporary file left beside.
    expect_directory(dir.root, {{"face.icn", pack ? "old" : face_icon()},
                                {"face.txt", pack ? face_text() : kOldText}});
    EXPECT_TRUE(same_terminal_settings(outcome.before, outcome.after));
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    AtTheQuestion, SignalTest,
    testing::Values(
        SignalCase{"CtrlC", "\x03", SIGINT},
        SignalCase{"QuitKey", "\x1c", SIGQUIT},
        SignalCase{"Terminate", TerminalStep::send(SIGTERM), SIGTERM},
        SignalCase{"HangUp", TerminalStep::send(SIGHUP), SIGHUP},
        SignalCase{"Alarm", TerminalStep::send(SIGALRM), SIGALRM},
        SignalCase{"User1", TerminalStep::send(SIGUSR1), SIGUSR1},
        SignalCase{"FirstRealTime", TerminalStep::send(SIGRTMIN), SIGRTMIN},
        SignalCase{"LastRealTime", TerminalStep::send(SIGRTMAX), SIGRTMAX}),
    [](const testing::TestParamInfo<SignalCase>& param) {
      return param.param.name;
    });
// clang-format on

struct JobCase {
  std::string name;
  JobScript script;
  bool ignore_sigttou;  // in the tool's environment, as some shells leave it
  int stops;            // how often the tool stops
  bool replaced;
  int signal;  // the signal that ends the tool; 0 when it exits with 0
};

void PrintTo(const JobCase& c, std::ostream* os) { *os << c.name; }

class JobTest : public AtATerminal<testing::TestWithParam<JobCase>> {};

// Under a job-control shell the tool changes the terminal's settings only
// in the foreground: stopped at the question it gives them back, started in
// the background it waits to be brought to the foreground before it writes
// its question (TOSTOP is not set: a write would go through), and kill %1
// ends it wherever it waits.
TEST_P(JobTest, ChangesTheTerminalOnlyInTheForeground) {
  SKIP_FOR_WINDOWS_PROGRAMS("job control");
  const JobCase& c = GetParam();
  TempDir dir;
  Invocation invocation = dump_over_an_old_text(dir);
  if (c.ignore_sigttou) invocation.ignored_signals = {SIGTTOU};
  const JobRun outcome = run_as_job(invocation, c.script);
  EXPECT_EQ(c.stops, outcome.stops);
  EXPECT_TRUE(outcome.settings_kept);
  EXPECT_FALSE(outcome.terminal.run.timed_out);
  EXPECT_EQ(c.signal, outcome.terminal.run.signal);
  EXPECT_EQ(c.signal != 0 ? -1 : 0, outcome.terminal.run.exit_status);
  // Started in the background, it asks only once it is in the foreground.
  if (c.script.background) {
    EXPECT_EQ("", outcome.error_at_first_stop);
  }
  const bool asked = !c.script.background || c.replaced;
  EXPECT_EQ((asked ? question("Output file", "face.txt") : "") +
                (c.replaced ? "y" : ""),
            outcome.terminal.run.standard_error);
  EXPECT_EQ(c.replaced ? face_text() : kOldText,
            read_file(dir.path("face.txt")));
  EXPECT_TRUE(
      same_terminal_settings(outcome.terminal.before, outcome.terminal.after));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    UnderAShell, JobTest,
    testing::Values(
        // Stopped at the question, then fg: it asks again in raw mode.
        JobCase{"CtrlZThenFg", {false, "\x1a", "F", "y"}, false, 1, true, 0},
        JobCase{"StopByTtinThenFg", {false, TerminalStep::send(SIGTTIN), "F", "y"}, false, 1, true, 0},
        JobCase{"StopByTtouThenFg", {false, TerminalStep::send(SIGTTOU), "F", "y"}, false, 1, true, 0},
        // Continued in the background, it stops again rather than take the
        // terminal back into raw mode, SIGTTOU ignored or not.
        JobCase{"CtrlZThenBgThenFg", {false, "\x1a", "BF", "y"}, false, 2, true, 0},
        JobCase{"CtrlZThenBgThenFgTtouIgnored", {false, "\x1a", "BF", "y"}, true, 2, true, 0},
        // Started in the background, it stops before it changes anything.
        JobCase{"BackgroundThenKill", {true, "", "K", ""}, false, 1, false, SIGTERM},
        JobCase{"BackgroundThenKillTtouIgnored", {true, "", "K", ""}, true, 1, false, SIGTERM},
        JobCase{"BackgroundThenFg", {true, "", "F", "y"}, false, 1, true, 0},
        JobCase{"BackgroundThenFgTtouIgnored", {true, "", "F", "y"}, true, 1, true, 0}),
    [](const testing::TestParamInfo<JobCase>& param) {
      return param.param.name;
    });
// clang-format on

}  // namespace
