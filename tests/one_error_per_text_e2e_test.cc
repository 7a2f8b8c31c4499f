// one_error_per_text_e2e_test.cc - the one error line of a text that fails
// in several ways names the weightiest failure, whichever came first.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/strace_support.h"
#include "tests/temp_dir.h"

namespace {

// An icon file left damaged outweighs every other failure, an icon file
// that is the text itself among them, though that comes after it. face.icn
// has two names, so it is written in place: over its longer old content,
// then cut to 200 bytes, and strace fails the cut.
TEST(OneErrorPerText, DamageOutweighsTheSameFile) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const std::string text = face_text();
  TempDir dir;
  write_file(dir.path("self.icn"),
             "ICON=face.icn\r\n" + text + "ICON=self.icn\r\n" + text);
  write_file(dir.path("face.icn"), std::string(3000, 'o'));
  ASSERT_EQ(0,
            link(dir.path("face.icn").c_str(), dir.path("other.icn").c_str()));
  // LeakSanitizer cannot run under a tracer. A 32-bit build cuts a file
  // with ftruncate64.
  std::vector<std::string> options = {"-f", "-E", "ASAN_OPTIONS=detect_leaks=0",
                                      "-o", "/dev/null"};
  for (const char* cut : {"ftruncate", "ftruncate64"}) {
    if (!strace_knows(cut)) continue;
    options.insert(options.end(),
                   {"-e", std::string("inject=") + cut + ":error=EIO:when=1"});
  }
  const RunResult run =
      run_traced(options, dir.root, PIXPACK_PROGRAM, {"-w", "-h", "self.icn"});
  expect_run(run, "",
             error_line("cannot write icn-file, left damaged:", "face.icn"), 1);
}

// A read that fails ends the text, but an icon file that could not be
// opened before it is the failure the line names. The read fails as a
// non-blocking pipe whose writer has not finished makes it fail.
TEST(OneErrorPerText, OpenFailureOutweighsAFailedRead) {
  SKIP_ON_WINDOWS("a non-blocking pipe");
  const std::string text = face_text();
  const std::string given =
      "ICON=nodir/a.icn\r\n" + text + "ICON=b.icn\r\n" + text.substr(0, 500);
  TempDir dir;
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  ASSERT_EQ(ssize_t(given.size()), write(ends[1], given.data(), given.size()));
  fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
  Invocation invocation =
      invocation_for(PIXPACK_PROGRAM, dir.root, {"-w", "-h", "-s"});
  invocation.standard_input_fd = ends[0];
  const RunResult run = run_program(invocation);
  close(ends[0]);
  close(ends[1]);
  expect_run(run, "", error_line("cannot open icn-file:", "nodir/a.icn"), 1);
  expect_directory(dir.root, {});
}

}  // namespace
