// limits_e2e_test.cc - the tools at the limits of a user's system and of
// their own exit status: few descriptors, files past 2 GiB, a small stack,
// endless input, more errors than a status counts, a reader that goes away.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/strace_support.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

constexpr size_t kGiB = size_t(1) << 30;

// A pipe whose reading end yields `chunk` `repeats` times, then `tail`, as
// written by a process of its own; its reading end, to be closed by the
// caller. The writer ends quietly when the reader goes away.
int generated_input(const std::string& chunk, size_t repeats,
                    const std::string& tail, pid_t* writer) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "set-up: pipe";
  *writer = fork();
  if (*writer == 0) {
    signal(SIGPIPE, SIG_DFL);
    close(ends[0]);
    const std::string block = [&] {
      std::string b;
      while (b.size() < 65536 && b.size() < chunk.size() * repeats) b += chunk;
      return b;
    }();
    const size_t per_block = chunk.empty() ? 0 : block.size() / chunk.size();
    for (size_t left = repeats; left > 0;) {
      const size_t n = std::min(left, per_block);
      if (write(ends[1], block.data(), n * chunk.size()) < 0) _exit(0);
      left -= n;
    }
    if (!tail.empty() && write(ends[1], tail.data(), tail.size()) < 0) _exit(0);
    _exit(0);
  }
  close(ends[1]);
  return ends[0];
}

// A row of a table over both tools.
struct ToolCase {
  Tool tool;
  ProgramCase run;
};

void PrintTo(const ToolCase& c, std::ostream* os) { *os << c.run.name; }

// What a tool converts, for the rows that are the same for both tools.
struct ToolFiles {
  Tool tool;
  std::string name;           // begins the names of its rows
  std::string input, output;  // the extensions
  std::string input_bytes, output_bytes;
  std::string cannot_open;  // the error for an input that is missing
};

std::vector<ToolCase> limit_cases() {
  const ToolFiles tools[] = {
      {Tool::kDump, "Dump", ".icn", ".txt", face_icon(), face_text(),
       "cannot open icn-file:"},
      {Tool::kPack, "Pack", ".txt", ".icn", face_text(), face_icon(),
       "cannot open text-file:"},
  };
  std::vector<ToolCase> cases;
  for (const ToolFiles& t : tools) {
    // 256 errors must not read as success once the status keeps 8 bits.
    ProgramCase errors{.name = t.name + "ExitStatusNeverMoreThan255",
                       .status = 255};
    for (int i = 0; i < 256; ++i) {
      const std::string name = "missing" + std::to_string(i);
      errors.args.push_back(name);
      errors.err += error_line(t.cannot_open, name);
    }
    cases.push_back({t.tool, errors});

    // Every file is closed before the next is opened, on every path: a
    // thousand conversions, every other one over an old output, need no
    // more descriptors than one.
    ProgramCase thousand{
        .name = t.name + "AThousandFilesUnderALowDescriptorLimit",
        .args = {"-w"},
        .max_open_files = 32};
    for (int i = 0; i < 1000; ++i) {
      const std::string stem = "i" + std::to_string(i);
      thousand.args.push_back(stem + t.input);
      thousand.before[stem + t.input] = t.input_bytes;
      if (i % 2 == 0) thousand.before[stem + t.output] = "old";
      thousand.changed[stem + t.output] = t.output_bytes;
    }
    cases.push_back({t.tool, thousand});
  }

  // The same for a thousand pictures on standard output.
  ProgramCase shown{
      .name = "DumpAThousandFilesToStandardOutputUnderALowDescriptorLimit",
      .args = {"-s"},
      .max_open_files = 32};
  for (int i = 0; i < 1000; ++i) {
    const std::string name = "i" + std::to_string(i) + ".icn";
    shown.args.push_back(name);
    shown.before[name] = face_icon();
    shown.out += face_text();
  }
  cases.push_back({Tool::kDump, shown});

  // Each icon file is closed before the next is opened, so a long run of
  // illegal ones does not run out of descriptors. wine takes descriptors of
  // its own beside the program's.
  ProgramCase illegal{.name = "DumpManyIllegalIconsUnderALowLimit",
                      .max_open_files = tools_run_under_emulator() ? 32 : 12,
                      .status = 40};
  for (int i = 0; i < 40; ++i) {
    const std::string name = "bad" + std::to_string(i) + ".icn";
    illegal.args.push_back(name);
    illegal.before[name] = "short";
    illegal.err += error_line("illegal icn-file:", name);
  }
  cases.push_back({Tool::kDump, illegal});
  return cases;
}

class ToolLimitTest : public testing::TestWithParam<ToolCase> {};

TEST_P(ToolLimitTest, Run) {
  const ToolCase& c = GetParam();
  check_case(c.tool == Tool::kPack ? PIXPACK_PROGRAM : PIXDUMP_PROGRAM, c.run);
}

INSTANTIATE_TEST_SUITE_P(Limits, ToolLimitTest,
                         testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<ToolCase>& param) {
                           return param.param.run.name;
                         });

// Files larger than a 32-bit offset can count open like any other, on a
// 32-bit machine too: a text of 3 GiB packs (only its first picture is
// read), and an icon file of 3 GiB is illegal, not one that cannot be opened.
TEST(Limits, FilesLargerThanTwoGibibytes) {
  TempDir dir;
  constexpr off64_t kSize = off64_t{3} << 30;  // sparse: no space is used
  write_file(dir.path("big.txt"), face_text());
  write_file(dir.path("huge.icn"), face_icon());
  ASSERT_EQ(0, truncate64(dir.path("big.txt").c_str(), kSize));
  ASSERT_EQ(0, truncate64(dir.path("huge.icn").c_str(), kSize));
  expect_run(
      run_program(invocation_for(PIXPACK_PROGRAM, dir.root, {"big.txt"})), "",
      "", 0);
  EXPECT_EQ(face_icon(), read_file(dir.path("big.icn")));
  expect_run(
      run_program(invocation_for(PIXDUMP_PROGRAM, dir.root, {"huge.icn"})), "",
      error_line("illegal icn-file:", "huge.icn"), 1);
  EXPECT_NE(0, access(dir.path("huge.txt").c_str(), F_OK));
}

// The text reader's buffer does not live on the stack, so a small stack
// limit is no danger.
TEST(Limits, SmallStack) {
  TempDir dir;
  write_file(dir.path("face.txt"), face_text());
  Invocation invocation =
      invocation_for(PIXPACK_PROGRAM, dir.root, {"-h", "face.txt"});
  invocation.max_stack_bytes = 64 * 1024;
  expect_run(run_program(invocation), "", "", 0);
  invocation.args = {"face.txt"};
  expect_run(run_program(invocation), "", "", 0);
  EXPECT_EQ(face_icon(), read_file(dir.path("face.icn")));
}

// Under a memory limit (ulimit -v) that leaves the dynamic loader room
// but not the tool, a failed allocation ends the tool with status 1 and one
// line that says so, never with SIGABRT and no word. The limit is raised a
// step at a time from below the loader's needs to above the tool's: every
// run either fails in the loader, says "out of memory", or converts.
TEST(Limits, OutOfMemoryIsSaid) {
  SKIP_ON_WINDOWS("ulimit -v");
  if (kSanitizedBuild) GTEST_SKIP() << "a sanitizer maps far past any small limit";
  if (tools_run_under_emulator()) GTEST_SKIP() << "the emulator's own memory";
  TempDir dir;
  write_file(dir.path("face.pbm"),
             "P4\n44 32\n" + with_spare_bits_cleared(face_icon()).substr(8));
  bool said = false;
  for (long kib = 1024; kib <= 16384; kib += 32) {
    Invocation invocation =
        invocation_for(PBMTOICN_PROGRAM, dir.root, {"face.pbm"});
    invocation.max_memory_bytes = kib * 1024;
    const RunResult run = run_program(invocation);
    SCOPED_TRACE(std::to_string(kib) + " KiB: " + visible(run.standard_error));
    if (run.exit_status == 0) {
      EXPECT_EQ(with_spare_bits_cleared(face_icon()), run.standard_output);
      break;
    }
    EXPECT_EQ(0, run.signal);
    if (run.standard_error == "pbmtoicn: out of memory\n") {
      EXPECT_EQ(1, run.exit_status);
      said = true;
    } else {
      EXPECT_NE(std::string::npos,
                run.standard_error.find("error while loading shared"));
    }
  }
  if (!said) GTEST_SKIP() << "no limit here let the loader in but not the tool";
}

// pixpack over standard input fed by a process of its own: `chunk` repeated
// until the input is `size` bytes long, then `tail`.
RunResult pack_generated(const std::vector<std::string>& args,
                         const std::string& dir, const std::string& chunk,
                         size_t size, const std::string& tail) {
  pid_t writer = 0;
  Invocation invocation = invocation_for(PIXPACK_PROGRAM, dir, args);
  invocation.standard_input_fd = generated_input(
      chunk, std::max<size_t>(1, size / chunk.size()), tail, &writer);
  const RunResult run = run_program(invocation);
  close(invocation.standard_input_fd);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  return run;
}

struct EndlessCase {
  std::string name;
  std::vector<std::string> args;
  std::string chunk;  // repeated to make up a gibibyte
  std::string tail;
  Files after;  // the directory after the gibibyte run
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class EndlessInputTest : public testing::TestWithParam<EndlessCase> {};

// A gibibyte of input without a line end, or of nothing but CRs, neither hangs
// the tool nor grows its memory.
TEST_P(EndlessInputTest, ConstantMemory) {
  const EndlessCase& c = GetParam();
  TempDir small_dir, huge_dir;
  const RunResult small =
      pack_generated(c.args, small_dir.root, c.chunk, 1024, c.tail);
  const RunResult huge =
      pack_generated(c.args, huge_dir.root, c.chunk, kGiB, c.tail);
  // The small run is the yardstick for memory; only the huge one's icon counts.
  expect_run(small, "", "", 0);
  expect_run(huge, "", "", 0);
  expect_directory(huge_dir.root, c.after);
  // Under an emulator the peak is the emulator's, whose translated code
  // and own tables grow a little with the time it runs: the room is wider
  // there, and a buffer that grew with the input would still pass it by
  // far.
  const long room_kb = tools_run_under_emulator() ? 4096 : 1024;
  EXPECT_LE(huge.peak_memory_kb, small.peak_memory_kb + room_kb);
}

const std::string kBlank = icon_with_rows(std::string(6, '\0'));

INSTANTIATE_TEST_SUITE_P(
    Pixpack, EndlessInputTest,
    testing::Values(EndlessCase{"NoNewlineInHeaderMode",
                                {"-h", "-s"},
                                std::string(4096, 'x'),
                                "",
                                {}},
                    EndlessCase{
                        "NoNewlineInPlainMode",
                        {"-s"},
                        std::string(4096, '1'),
                        "",
                        {{"pxp.icn", icon_with_rows(std::string(
                                         "\xFF\xFF\xFF\xFF\xFF\xF0", 6))}}},
                    EndlessCase{"OnlyCarriageReturnsInHeaderMode",
                                {"-h", "-s"},
                                std::string(4096, '\r'),
                                "\x1A"
                                "ICON=x.icn\n",
                                {}},
                    EndlessCase{"OnlyCarriageReturnsInPlainMode",
                                {"-s"},
                                std::string(4096, '\r'),
                                "\x1A\r\x1A",
                                {{"pxp.icn", kBlank}}}),
    [](const testing::TestParamInfo<EndlessCase>& param) {
      return param.param.name;
    });

// pixdump -s of 100 icons into a pipe whose reader takes one byte and goes
// away, as head -c 1 does; `ignored` signals ignored in the tool.
RunResult dump_into_a_pipe_read_once(const std::vector<int>& ignored) {
  TempDir dir;
  std::vector<std::string> args = {"-s"};
  for (int i = 0; i < 100; ++i) {
    write_file(dir.path("i" + std::to_string(i) + ".icn"), face_icon());
    args.push_back("i" + std::to_string(i) + ".icn");
  }
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) {
    ADD_FAILURE() << "set-up: pipe";
    return {};
  }
  const pid_t head = fork();
  if (head == 0) {
    close(pipe_ends[1]);
    char byte;
    _exit(read(pipe_ends[0], &byte, 1) == 1 ? 0 : 1);
  }
  close(pipe_ends[0]);
  Invocation invocation = invocation_for(PIXDUMP_PROGRAM, dir.root, args);
  invocation.standard_output_fd = pipe_ends[1];
  invocation.ignored_signals = ignored;
  const RunResult run = run_program(invocation);
  close(pipe_ends[1]);
  int head_status = 0;
  waitpid(head, &head_status, 0);
  EXPECT_EQ(0, WEXITSTATUS(head_status));
  return run;
}

// pixdump -s *.icn | head -c 1: once the reader has gone, the run ends
// quietly, the way a closed pipe ends any Unix filter.
TEST(ClosedPipe, EndsTheRunQuietly) {
  const RunResult run = dump_into_a_pipe_read_once({});
#ifdef TOOLS_ON_WINDOWS
  // STATUS_PIPE_BROKEN, of which wine passes on the low byte.
  EXPECT_EQ(0x4B, run.exit_status);
#else
  EXPECT_EQ(SIGPIPE, run.signal);
#endif
  EXPECT_EQ("", run.standard_error);
}

// Started with SIGPIPE ignored, as some services and shells start their
// commands, the tool sees the write fail: it says so once, for standard
// output, and ends there rather than fail again for every icon left.
TEST(ClosedPipe, WithSigpipeIgnoredEndsTheRunAtOnce) {
  SKIP_ON_WINDOWS("SIGPIPE");
  expect_run(dump_into_a_pipe_read_once({SIGPIPE}), "",
             error_line("cannot write text file:", "standard output"), 1);
}

}  // namespace
