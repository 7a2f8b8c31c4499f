// replacement_terminal_e2e_test.cc - what is done to an output file while
// its question waits at the terminal counts when the answer is yes.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/file_metadata.h"
#include "tests/host_programs.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/terminal_driver.h"

namespace {

const char kOldText[] = "old\r\n";

struct ChangeCase {
  std::string name;
  // Why the change cannot be made here; empty when it can.
  std::function<std::string()> refusal;
  // Done to `file`: while the question waits, and to its twin before it is
  // rewritten in place.
  std::function<void(const std::string& file)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

// The second name a change gives a file.
std::string second_name(const std::string& file) { return file + "-link"; }

std::vector<ChangeCase> change_cases() {
  const auto always = [] { return std::string(); };
  const auto fail_unless = [](bool done, const std::string& what) {
    if (!done) ADD_FAILURE() << "set-up: " << what;
  };
  return {
      {"Chmod", always,
       [=](const std::string& file) {
         fail_unless(chmod(file.c_str(), 0600) == 0, "chmod");
       }},
      {"Chown",
       [] {
         return geteuid() == 0 ? std::string()
                               : std::string("chown needs root");
       },
       [=](const std::string& file) {
         fail_unless(chown(file.c_str(), 65534, 65534) == 0, "chown");
       }},
      {"Setfacl", acl_programs_missing,
       [](const std::string& file) {
         host_succeeds({"setfacl", "-m", "u:65534:rw", file});
       }},
      // The new name shows the new text too: the file is one still.
      {"NewHardLink", always,
       [=](const std::string& file) {
         fail_unless(link(file.c_str(), second_name(file).c_str()) == 0,
                     "link");
       }},
  };
}

class WhileTheQuestionWaitsTest : public testing::TestWithParam<ChangeCase> {
 protected:
  void SetUp() override {
    SKIP_ON_WINDOWS("what Linux's file systems keep");
    const std::string refusal = pseudo_terminal_refusal();
    if (!refusal.empty()) GTEST_SKIP() << refusal;
  }
};

// The replaced text is what a rewrite in place would leave after the
// change: its twin, changed the same way and then rewritten by the test.
TEST_P(WhileTheQuestionWaitsTest, ChangeIsKeptAfterYes) {
  const ChangeCase& c = GetParam();
  const std::string refusal = c.refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  TempDir dir;
  const std::string text = dir.path("face.txt");
  const std::string twin = dir.path("twin.txt");
  write_file(dir.path("face.icn"), face_icon());
  for (const std::string& file : {text, twin}) {
    write_file(file, kOldText);
    ASSERT_EQ(0, chmod(file.c_str(), 0644));
  }
  c.change(twin);
  write_file(twin, face_text());
  const TerminalRun outcome =
      run_at_terminal(invocation_for(PIXDUMP_PROGRAM, dir.root, {"face.icn"}),
                      {TerminalStep::after([&] { c.change(text); }, "y")});
  expect_run(outcome.run, "", question("Output file", "face.txt") + "y", 0);
  EXPECT_EQ(file_metadata(twin), file_metadata(text));
  if (access(second_name(text).c_str(), F_OK) == 0) {
    EXPECT_EQ(visible(face_text()), visible(read_file(second_name(text))));
  }
}

INSTANTIATE_TEST_SUITE_P(Replacement, WhileTheQuestionWaitsTest,
                         testing::ValuesIn(change_cases()),
                         [](const testing::TestParamInfo<ChangeCase>& param) {
                           return param.param.name;
                         });

}  // namespace
