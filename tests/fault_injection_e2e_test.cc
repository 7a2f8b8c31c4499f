// fault_injection_e2e_test.cc - every file operation of a conversion failed
// in turn under strace: no failure may go unreported or cost a file.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/strace_support.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

// The calls that act on files, under every name a C library or an
// architecture gives them. Only those a traced run makes are failed.
const std::set<std::string> kFileOperations = {
    "_llseek",    "access",     "close",        "creat",       "faccessat",
    "faccessat2", "fallocate",  "fchmod",       "fchmodat",    "fchown",
    "fchown32",   "fchownat",   "fcntl",        "fcntl64",     "fdatasync",
    "fgetxattr",  "flistxattr", "fremovexattr", "fsetxattr",   "fstat",
    "fstatat64",  "fsync",      "ftruncate",    "ftruncate64", "ioctl",
    "link",       "linkat",     "lseek",        "lstat",       "newfstatat",
    "open",       "openat",     "openat2",      "pread64",     "pwrite64",
    "read",       "readv",      "rename",       "renameat",    "renameat2",
    "stat",       "statx",      "truncate",     "unlink",      "unlinkat",
    "write",      "writev"};

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The calls of each file operation a run of the case makes.
std::map<std::string, std::vector<std::string>> file_operations_made(
    const std::string& program, const std::vector<std::string>& args,
    const Files& before, const std::string& standard_input) {
  TempDir dir, trace_dir;
  make_files(dir.root, before);
  const std::string trace = trace_dir.path("trace");
  const RunResult run =
      run_traced({"-f", "-o", trace}, dir.root, program, args, standard_input);
  if (run.exit_status != 0 || !run.standard_error.empty()) {
    ADD_FAILURE() << "set-up: the traced run failed, status " << run.exit_status
                  << ": " << visible(run.standard_error);
  }
  std::map<std::string, std::vector<std::string>> made;
  for (const auto& [call, lines] : calls_in(read_file(trace))) {
    if (kFileOperations.count(call)) made[call] = lines;
  }
  return made;
}

// The number of error lines that make up `text`, "\r\n\terror : <message>
// \"<name>\"\r\n" each; -1 when anything else stands in it.
int count_error_lines(const std::string& text) {
  const std::string head = "\r\n\terror : ";
  int count = 0;
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, head.size(), head) != 0) return -1;
    const size_t end = text.find("\"\r\n", at + head.size());
    if (end == std::string::npos || text.find('"', at + head.size()) == end) {
      return -1;
    }
    at = end + 3;
    ++count;
  }
  return count;
}

struct SweepCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  Files before;  // the whole directory before the run
  std::string standard_input;
  Files written;    // every file the run writes, with its new content
  std::string out;  // standard output of a run that succeeds
};

void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

// The files a case's directory holds before its run, by name: a second
// hard link ("name => other") with the bytes of the file it links.
Files old_contents(const Files& laid_out) {
  Files contents;
  for (const auto& [entry, bytes] : laid_out) {
    const size_t arrow = entry.find(" => ");
    contents[entry.substr(0, arrow)] =
        arrow == std::string::npos ? bytes
                                   : laid_out.at(entry.substr(arrow + 4));
  }
  return contents;
}

// What is wrong with the outcome of `run`, which left `after` in the
// directory; empty when it either succeeded whole or failed visibly with
// every file whole.
std::string fault_in(const SweepCase& c, const RunResult& run,
                     const Files& after) {
  if (run.timed_out) return "timed out";
  if (run.signal != 0) return "ended by signal " + std::to_string(run.signal);
  const bool succeeded = run.exit_status == 0;
  const std::string status = "status " + std::to_string(run.exit_status);
  const int error_lines = count_error_lines(run.standard_error);
  // A name whose look failed counts as present, so the question is asked;
  // with no keyboard to answer it the answer is no, and nothing is written.
  const std::string question_end = "already exists. Overwrite? (y/else)";
  const bool refused = succeeded && starts_with(run.standard_error, "\r\n") &&
                       run.standard_error.size() > question_end.size() &&
                       run.standard_error.compare(
                           run.standard_error.size() - question_end.size(),
                           question_end.size(), question_end) == 0 &&
                       run.standard_error.find('\n', 2) == std::string::npos;
  if (succeeded && !refused && !run.standard_error.empty()) {
    return status + " with standard error " + visible(run.standard_error);
  }
  if (succeeded && !refused && run.standard_output != c.out) {
    return status + " with " + std::to_string(run.standard_output.size()) +
           " bytes of standard output";
  }
  if (!succeeded) {
    // A failure inside the dynamic loader, before main, shows in its own words.
    const bool loader_failed =
        run.standard_error.find("error while loading shared libraries") !=
        std::string::npos;
    if (!loader_failed && error_lines <= 0) {
      return status + " without an error line: " + visible(run.standard_error);
    }
    if (!loader_failed && error_lines != run.exit_status) {
      return status + " for " + std::to_string(error_lines) + " error lines";
    }
    if (!starts_with(c.out, run.standard_output)) {
      return status + " with standard output " + visible(run.standard_output);
    }
  }
  // Each file written holds its new content after a success; after a failure
  // it is as it was, or, when the run writes several or its close failed, it
  // may be new.
  const Files before = old_contents(c.before);
  Files names = before;
  names.insert(c.written.begin(), c.written.end());
  for (const auto& [name, unused] : names) {
    const auto now = after.find(name);
    const auto old = before.find(name);
    const auto fresh = c.written.find(name);
    const bool present = now != after.end();
    const bool is_new =
        fresh != c.written.end() && present && now->second == fresh->second;
    const bool is_old =
        old == before.end() ? !present : present && now->second == old->second;
    // A close that fails once the new content is written whole and in place
    // says "cannot write": the file then holds the new content.
    bool said_unconfirmed = false;
    for (const char* message :
         {"cannot write text file:", "cannot write icn-file:"}) {
      said_unconfirmed = said_unconfirmed ||
                         run.standard_error.find(error_line(message, name)) !=
                             std::string::npos;
    }
    const bool may_be_new =
        (succeeded && !refused) || c.written.size() > 1 || said_unconfirmed;
    const bool may_be_old = !succeeded || refused || fresh == c.written.end();
    if ((is_new && may_be_new) || (is_old && may_be_old)) continue;
    // Only a file written in place may be left neither, and then its error
    // line says so (a second link of it shows the same bytes).
    bool said_damaged = false;
    for (const char* message : {"cannot write text file, left damaged:",
                                "cannot write icn-file, left damaged:"}) {
      for (const auto& [other, bytes] : after) {
        said_damaged = said_damaged ||
                       (present && bytes == now->second &&
                        run.standard_error.find(error_line(message, other)) !=
                            std::string::npos);
      }
    }
    if (said_damaged) continue;
    if (!present) return status + ", " + name + " is missing";
    return status + ", " + name + " holds " +
           std::to_string(now->second.size()) +
           " bytes: " + visible(now->second);
  }
  for (const auto& [name, unused] : after) {
    if (!names.count(name)) return status + ", stray file " + name;
  }
  return "";
}

class FaultInjectionTest : public testing::TestWithParam<SweepCase> {};

// Fails the N-th call of each file operation the conversion makes, for every
// N, one run each.
TEST_P(FaultInjectionTest, EveryFailureShowsAndNoFileIsLost) {
  const std::string refusal = strace_sweep_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const SweepCase& c = GetParam();
  const std::map<std::string, std::vector<std::string>> made =
      file_operations_made(c.program, c.args, c.before, c.standard_input);
  for (const auto& [call, lines] : made) {
    if (!strace_knows(call)) continue;
    for (size_t n = 1; n <= lines.size(); ++n) {
      TempDir dir;
      make_files(dir.root, c.before);
      const std::string inject =
          "inject=" + call + ":error=EIO:when=" + std::to_string(n);
      const RunResult run =
          run_traced({"-f", "-o", "/dev/null", "-e", inject}, dir.root,
                     c.program, c.args, c.standard_input);
      const std::string fault = fault_in(c, run, directory_contents(dir.root));
      if (!fault.empty()) {
        ADD_FAILURE() << call << " call " << n << " of " << lines.size()
                      << " failed with EIO, " << lines[n - 1] << ": " << fault;
      }
    }
  }
}

const std::string kOldText =
    replace_chars(face_text(), '.', '#') + "a note below the picture\r\n";
const std::string kOldIcon = icon_with_rows(std::string(6, '\0'));
const std::string kFullIcon = icon_with_rows("\xFF\xFF\xFF\xFF\xFF\xF0");
const std::string kFullText = repeated_row(std::string(44, '1'));
const std::string kTwoPictures = "ICON=a.icn\r\n" + face_text() +
                                 "a note between the pictures\r\n"
                                 "ICON=b.icn\r\n" +
                                 kFullText;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Conversions, FaultInjectionTest,
    testing::Values(
        // Absent name, no -w: the exclusive rename puts the file in place.
        SweepCase{"PixdumpToNewFile", PIXDUMP_PROGRAM, {"face.icn"},
                  {{"face.icn", face_icon()}}, "",
                  {{"face.txt", face_text()}}},
        // An old text longer than the new one: where no temporary file can
        // be made the text is written in place, and an uncut tail would show.
        SweepCase{"PixdumpOverExistingFile", PIXDUMP_PROGRAM, {"-w", "face.icn"},
                  {{"face.icn", face_icon()}, {"face.txt", kOldText}}, "",
                  {{"face.txt", face_text()}}},
        // A file of two links is written in place: the part past the old
        // end first, so that only a failure after it may change the file.
        SweepCase{"PixdumpOverHardLinkedFile", PIXDUMP_PROGRAM, {"-w", "face.icn"},
                  {{"face.icn", face_icon()}, {"face.txt", "old\r\n"},
                   {"other.txt => face.txt", ""}}, "",
                  {{"face.txt", face_text()}, {"other.txt", face_text()}}},
        SweepCase{"PixpackOverLongerHardLinkedFile", PIXPACK_PROGRAM, {"-w", "face.txt"},
                  {{"face.txt", face_text()}, {"face.icn", kOldText},
                   {"other.icn => face.icn", ""}}, "",
                  {{"face.icn", face_icon()}, {"other.icn", face_icon()}}},
        SweepCase{"PixdumpToStandardOutput", PIXDUMP_PROGRAM, {"-s", "face.icn"},
                  {{"face.icn", face_icon()}}, "", {}, face_text()},
        SweepCase{"PixpackOverExistingFile", PIXPACK_PROGRAM, {"-w", "face.txt"},
                  {{"face.txt", face_text()}, {"face.icn", kOldIcon}}, "",
                  {{"face.icn", face_icon()}}},
        SweepCase{"PixpackHeadersOneExisting", PIXPACK_PROGRAM,
                  {"-w", "-h", "all.txt"},
                  {{"all.txt", kTwoPictures}, {"a.icn", kOldIcon}}, "",
                  {{"a.icn", face_icon()}, {"b.icn", kFullIcon}}},
        SweepCase{"PixpackFromStandardInput", PIXPACK_PROGRAM, {"-s"},
                  {}, face_text(),
                  {{"pxp.icn", face_icon()}}}),
    [](const testing::TestParamInfo<SweepCase>& param) {
      return param.param.name;
    });
// clang-format on

}  // namespace
