// e2e_support.h - fixtures and expected texts shared by the end-to-end tests.
#ifndef PIXTOOLS_TESTS_E2E_SUPPORT_H_
#define PIXTOOLS_TESTS_E2E_SUPPORT_H_

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/process.h"
#include "tests/visible.h"

using Files = std::map<std::string, std::string>;

// The bundled sample icon and its dump with the default characters, made
// independently of the tools.
std::string face_icon();
std::string face_text();

// Every icon file of the bundled gallery (examples/), by its file name.
Files example_icons();

// An icon file whose 32 rows are all `row` (6 bytes).
std::string icon_with_rows(const std::string& row);

// An icon file of random rows, their spare bits too.
std::string random_icon(std::mt19937* random);

// `icon` with the spare bits of every row 0, as a tool writes it.
std::string with_spare_bits_cleared(std::string icon);

// `text` with every '1' made `on` and every '0' made `off`.
std::string replace_chars(std::string text, char on, char off);

// A text picture of 32 lines that are all `row_text`, CR LF line ends.
std::string repeated_row(const std::string& row_text);

enum class Tool { kDump, kPack };

// The usage screen of a tool, CR LF included.
std::string usage_screen(Tool tool);
// What --help shows: the usage screen and the long options.
std::string help_screen(Tool tool);

// The error line of `message` and `argument`, CR LF included.
std::string error_line(const std::string& message, const std::string& argument);

// The question before `name` is replaced, as asked with `label`.
std::string question(const std::string& label, const std::string& name);

// One run of a program as a row of a table: what the directory holds before,
// the arguments and standard input, and what the run must change. Every file
// of `before` that the case names in neither `changed` nor `removed` must be
// there afterwards byte for byte as it was, and nothing else may exist.
struct ProgramCase {
  std::string name;
  std::vector<std::string> args;  // "$DIR" stands for the test's directory
  // "name/" makes a directory, "name|" a FIFO fed the bytes, "name -> target"
  // a symbolic link and "name => other" a second hard link of the file other.
  Files before;
  std::string standard_input;
  std::string standard_input_path;  // opened as standard input, "$DIR" expanded
  std::string
      standard_output_path;  // where standard output goes, if not captured
  bool close_standard_output = false;
  long max_file_bytes = 0;  // the file size limit, when not 0
  int max_open_files = 0;   // the descriptor limit, when not 0
  std::string out;          // expected standard output
  std::string err;          // expected standard error; "$DIR" expanded
  Files changed;  // the files the run creates or changes, as they end up
  std::vector<std::string> removed;  // the files of `before` the run removes
  int status = 0;
  // Why the case cannot apply to the Windows programs, which then skip it.
  std::string linux_only;
};

// Skips the rest of a test when the tools under test are Windows programs
// (run under wine) and `reason` says why it is Linux's alone.
#ifdef TOOLS_ON_WINDOWS
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "Linux only: " << (reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(reason)
#endif

// A Windows program's arguments are Unicode, here UTF-8: no byte above 0x7F
// reaches it alone, as it can on Linux.
inline const char kBytesAsArguments[] = "a lone byte above 0x7F as an argument";

// Names a failing case by its name rather than by its bytes.
void PrintTo(const ProgramCase& c, std::ostream* os);

// Lays out `c.before` in a fresh directory, runs `program` there with no
// terminal, and checks every byte of the outcome against the case.
void check_case(const std::string& program, const ProgramCase& c);

// Lays out `files` below `dir`. Yields the processes that feed its FIFOs.
std::vector<int> make_files(const std::string& dir, const Files& files);

// Checks that `dir` holds exactly `expected`.
void expect_directory(const std::string& dir, const Files& expected);

// Checks a finished run against what was expected, showing bytes on failure.
void expect_run(const RunResult& run, const std::string& standard_output,
                const std::string& standard_error, int exit_status);

#endif  // PIXTOOLS_TESTS_E2E_SUPPORT_H_
