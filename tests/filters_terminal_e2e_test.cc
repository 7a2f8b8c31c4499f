// filters_terminal_e2e_test.cc - the filters with a terminal as standard
// output: a raw PBM or an icon would garble the screen and is refused, a
// plain PBM is text and shows; an icon written to a file needs no screen.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/terminal_driver.h"
#include "tests/visible.h"

namespace {

struct ScreenCase {
  std::string name;
  const char* program;
  std::vector<std::string> args;  // in a directory of face.icn and face.pbm
  std::string err;                // standard error, a pipe
  bool shows_plain_pbm;           // the screen shows it, else nothing
  Files changed;
  int status;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class FilterAtATerminal : public testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    const std::string refusal = pseudo_terminal_refusal();
    if (!refusal.empty()) GTEST_SKIP() << refusal;
  }
};

TEST_P(FilterAtATerminal, BinaryOutputRefused) {
  const ScreenCase& c = GetParam();
  const std::string face = with_spare_bits_cleared(face_icon());
  // The plain PBM as the terminal shows it, a CR added to each LF.
  const std::string plain_pbm = "P1\r\n44 32\r\n" + face_text();
  const Files before = {{"face.icn", face},
                        {"face.pbm", "P4\n44 32\n" + face.substr(8)}};
  TempDir dir;
  make_files(dir.root, before);
  Invocation invocation = invocation_for(c.program, dir.root, c.args);
  invocation.standard_output_fd = 1;  // the terminal, since login_tty()
  const TerminalRun outcome = run_at_terminal(invocation, {});
  expect_run(outcome.run, "", c.err, c.status);
  // Compared as the user sees it: wine's console draws through escape
  // sequences of its own.
  EXPECT_EQ(screen_text(c.shows_plain_pbm ? plain_pbm : ""),
            screen_text(outcome.screen))
      << visible(outcome.screen);
  Files after = before;
  for (const auto& [name, bytes] : c.changed) after[name] = bytes;
  expect_directory(dir.root, after);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, FilterAtATerminal,
    testing::Values(
        ScreenCase{"IcntopbmRaw",
                   ICNTOPBM_PROGRAM,
                   {"face.icn"},
                   "icntopbm: refusing to write a raw PBM to a terminal: "
                   "redirect standard output, or use -plain\n",
                   false,
                   {},
                   1},
        ScreenCase{"IcntopbmPlain",
                   ICNTOPBM_PROGRAM,
                   {"-plain", "face.icn"},
                   "",
                   true,
                   {},
                   0},
        ScreenCase{"PbmtoicnToStandardOutput",
                   PBMTOICN_PROGRAM,
                   {"face.pbm"},
                   "pbmtoicn: refusing to write an icon file to a terminal: "
                   "redirect standard output, or use -output\n",
                   false,
                   {},
                   1},
        ScreenCase{"PbmtoicnToAFile",
                   PBMTOICN_PROGRAM,
                   {"-output", "new.icn", "face.pbm"},
                   "",
                   false,
                   {{"new.icn", with_spare_bits_cleared(face_icon())}},
                   0}),
    [](const testing::TestParamInfo<ScreenCase>& param) {
      return param.param.name;
    });

}  // namespace
