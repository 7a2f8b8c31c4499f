// races_e2e_test.cc - root's tools writing where another user can change
// the names under them: no file ever takes the owner or mode of another,
// nothing is left behind, and what the kernel forbids root's shell there it
// forbids the tools.
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/file_metadata.h"
#include "tests/host_programs.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

// The other user: nobody, who owns a directory on root's path, or plants
// files in root's sticky directory.
constexpr uid_t kOtherUser = 65534;
const std::vector<std::string> kAsOtherUser = {
    "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};

// The modes that tell whose a file is: root's files are for root alone,
// the other user's for everyone.
constexpr mode_t kRootFileMode = 0600;
constexpr mode_t kOtherUsersFileMode = 0666;
constexpr mode_t kDirectoryMode = 0755;

// The umask the tools run with, and the mode it leaves a new file of theirs.
constexpr mode_t kToolsUmask = 022;
constexpr mode_t kNewFileMode = 0666 & ~kToolsUmask;

const char kOldText[] = "old\r\n";
const char kRootsSecret[] = "root's own\n";

// How many times each race is run, and for how long at most.
constexpr int kRaceRuns = 300;
constexpr long kRaceMs = 10000;

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Why the tests cannot be root and the other user here; empty when they can.
std::string two_users_refusal() {
  if (geteuid() != 0) return "a second user needs root";
  if (program_on_path("setpriv").empty())
    return "setpriv is not installed (package util-linux)";
  std::vector<std::string> probe = kAsOtherUser;
  probe.insert(probe.end(), {"test", "-x", FLIP_NAMES_PROGRAM});
  const RunResult run = run_host(probe);
  if (run.exit_status != 0)
    return "user 65534 cannot run the build's helper: " +
           describe_host_run(probe, run);
  return "";
}

// The path that an entry of a Files table (as make_files takes it) makes.
std::string path_made_by(const std::string& entry) {
  const size_t arrow = entry.find(" -> ");
  if (arrow != std::string::npos) return entry.substr(0, arrow);
  if (entry.back() == '/') return entry.substr(0, entry.size() - 1);
  return entry;
}

// True when `path` is `owned` or lies below it.
bool at_or_below(const std::string& path, const std::string& owned) {
  return path == owned || starts_with(path, owned + "/");
}

bool is_other_users(const std::string& path,
                    const std::vector<std::string>& other_users) {
  for (const std::string& owned : other_users) {
    if (at_or_below(path, owned)) return true;
  }
  return false;
}

// Lays out `files` below `root`, which the other user may then pass
// through, and gives each entry its owner: the other user's are those at or
// below a name of `other_users`, files 0666; root's files are 0600; every
// directory is 0755.
void lay_out(const std::string& root, const Files& files,
             const std::vector<std::string>& other_users) {
  make_files(root, files);
  if (chmod(root.c_str(), kDirectoryMode) != 0)
    ADD_FAILURE() << "set-up: cannot open " << root << " to others";
  for (const auto& [entry, bytes] : files) {
    const std::string relative = path_made_by(entry);
    const std::string path = root + "/" + relative;
    const bool theirs = is_other_users(relative, other_users);
    const uid_t owner = theirs ? kOtherUser : 0;
    if (lchown(path.c_str(), owner, owner) != 0)
      ADD_FAILURE() << "set-up: cannot chown " << relative;
    if (entry.find(" -> ") != std::string::npos) continue;
    const mode_t mode = entry.back() == '/' ? kDirectoryMode
                        : theirs            ? kOtherUsersFileMode
                                            : kRootFileMode;
    if (chmod(path.c_str(), mode) != 0)
      ADD_FAILURE() << "set-up: cannot chmod " << relative;
  }
}

// One entry of a directory tree as lstat sees it.
struct Entry {
  std::string path;  // below the tree's root
  mode_t mode;       // its type and permission bits
  uid_t owner;
  std::string target;  // a link's
  std::string bytes;   // a regular file's
};

// Every entry below `dir`, links not followed.
void walk(const std::string& dir, const std::string& prefix,
          std::vector<Entry>* entries) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const struct dirent* found = readdir(listing)) {
    const std::string name = found->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = dir + "/" + name;
    struct stat status;
    if (lstat(full.c_str(), &status) != 0) continue;
    Entry entry = {prefix + name, status.st_mode, status.st_uid, "", ""};
    if (S_ISLNK(status.st_mode)) {
      char target[4096];
      const ssize_t length = readlink(full.c_str(), target, sizeof target);
      entry.target.assign(target, length > 0 ? size_t(length) : 0);
    } else if (S_ISREG(status.st_mode)) {
      entry.bytes = read_file(full);
    }
    entries->push_back(entry);
    if (S_ISDIR(status.st_mode)) walk(full, entry.path + "/", entries);
  }
  closedir(listing);
}

std::vector<Entry> entries_below(const std::string& dir) {
  std::vector<Entry> entries;
  walk(dir, "", &entries);
  return entries;
}

// --- The other user's processes ---------------------------------------------

// The other user running tests/flip_names in `dir` with `args` while the
// object lives: held still between two renames while the test looks at the
// tree, and killed and reaped on every way out of the test.
class Flipper {
 public:
  Flipper(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> words = kAsOtherUser;
    words[0] = program_on_path("setpriv");
    for (const std::string& word : tool_command(FLIP_NAMES_PROGRAM))
      words.push_back(word);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int started[2];
    said_ = memfd_create("flip_names", MFD_CLOEXEC);
    if (said_ < 0 || pipe2(started, O_CLOEXEC) != 0) {
      failure_ = "cannot make the helper's pipes";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(started[1], 1);
      dup2(said_, 2);
      if (chdir(dir.c_str()) != 0) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(started[1]);
    if (pid_ < 0) failure_ = "cannot start flip_names";
    // The helper says one line once its first rename is made.
    struct pollfd ready = {started[0], POLLIN, 0};
    char line[16] = {};
    if (failure_.empty() &&
        (poll(&ready, 1, 5000) != 1 || read(started[0], line, 9) != 9)) {
      failure_ = "flip_names did not start: " + visible(read_all(said_));
    }
    close(started[0]);
  }
  ~Flipper() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (said_ >= 0) close(said_);
  }
  Flipper(const Flipper&) = delete;
  Flipper& operator=(const Flipper&) = delete;

  // Why it is not flipping; empty while it is.
  const std::string& failure() const { return failure_; }

  // Stops it until resume(); false, with the reason in failure(), when it
  // has ended instead.
  bool pause() {
    if (!failure_.empty()) return false;
    int status = 0;
    if (kill(pid_, SIGSTOP) != 0 || waitpid(pid_, &status, WUNTRACED) != pid_ ||
        !WIFSTOPPED(status)) {
      failure_ = "flip_names ended: " + visible(read_all(said_));
      pid_ = -1;
      return false;
    }
    return true;
  }
  void resume() {
    if (pid_ > 0) kill(pid_, SIGCONT);
  }

 private:
  pid_t pid_ = -1;
  int said_ = -1;  // its standard error
  std::string failure_;
};

// The kernel setting /proc/sys/fs/`name` at `value` while the object
// lives, and as it was again once it goes.
class KernelSetting {
 public:
  KernelSetting(const std::string& name, const std::string& value)
      : name_("fs." + name), path_("/proc/sys/fs/" + name) {
    if (geteuid() != 0) {
      refusal_ = "setting " + name_ + " needs root";
      return;
    }
    old_ = read_file(path_);
    if (old_.empty() || !put(value)) {
      refusal_ = "cannot set " + name_ + ": " + strerror(errno);
      return;
    }
    set_ = true;
  }
  ~KernelSetting() {
    if (set_ && !put(old_))
      ADD_FAILURE() << "cannot put " << name_ << " back to " << old_;
  }
  KernelSetting(const KernelSetting&) = delete;
  KernelSetting& operator=(const KernelSetting&) = delete;

  // Why it cannot be set here; empty when it is set.
  const std::string& refusal() const { return refusal_; }

 private:
  bool put(const std::string& value) const {
    const int fd = open(path_.c_str(), O_WRONLY);
    if (fd < 0) return false;
    const bool written = write(fd, value.data(), value.size()) ==
                         static_cast<ssize_t>(value.size());
    return close(fd) == 0 && written;
  }

  std::string name_;
  std::string path_;
  std::string old_;
  std::string refusal_;
  bool set_ = false;
};

// A process of the other user's that holds the FIFO `path` open for
// reading, and reads nothing, while the object lives: what a writer sends
// waits in the FIFO for it.
class FifoReader {
 public:
  explicit FifoReader(const std::string& path) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const gid_t group = kOtherUser;
      if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
          setresuid(kOtherUser, kOtherUser, kOtherUser) != 0) {
        _exit(1);
      }
      const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd < 0 || write(ready[1], "r", 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char byte = 0;
    open_ = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
  }
  ~FifoReader() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;

  // True once it holds the FIFO open.
  bool holds_it_open() const { return open_; }

 private:
  pid_t pid_ = -1;
  bool open_ = false;
};

// What waits in the FIFO `path` for its readers, taken out of it.
std::string waiting_in_fifo(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0)
    return "(cannot open the FIFO: " + std::string(strerror(errno)) + ")";
  std::string bytes;
  char chunk[4096];
  for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
    bytes.append(chunk, size_t(got));
  close(fd);
  return bytes;
}

// --- Races: a name that changes while root's tool writes it -----------------

// One race: root runs `program` with `args` in a directory where the other
// user's "att" lies on the output's path and root's "vict" is the prize,
// while the other user flips `flipped`: exchanging it with `spare` over and
// over, or (`appears`) moving `spare` to it and back.
struct RaceCase {
  std::string name;
  std::string program;
  std::vector<std::string> args;
  Files files;  // "att" and everything below it are the other user's
  std::string flipped;
  std::string spare;
  bool appears = false;
  std::string output;  // what the tool writes, wherever it writes it
  // A file the tool may make anew, root's, of kNewFileMode.
  std::string made = "";
};

void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }

const std::vector<std::string> kOtherUsersTree = {"att"};

// `path` with the spare entry named as the name it stands in for, so that
// the tree reads the same whichever of the two is where.
std::string as_flipped(const std::string& path, const RaceCase& c) {
  return at_or_below(path, c.spare) ? c.flipped + path.substr(c.spare.size())
                                    : path;
}

// An entry as the tree's list of names shows it: "name/" for a directory,
// "name -> target" for a link.
std::string shown(const Entry& entry, const RaceCase& c) {
  const std::string path = as_flipped(entry.path, c);
  if (S_ISDIR(entry.mode)) return path + "/";
  if (S_ISLNK(entry.mode)) return path + " -> " + entry.target;
  return path;
}

std::multiset<std::string> names_of(const std::vector<Entry>& entries,
                                    const RaceCase& c) {
  std::multiset<std::string> names;
  for (const Entry& entry : entries) names.insert(shown(entry, c));
  return names;
}

std::string octal(mode_t mode) {
  char digits[8];
  snprintf(digits, sizeof digits, "%04o", unsigned(mode & 07777));
  return digits;
}

// What is wrong with the tree below `root`: an entry that has another's
// owner or mode, a content that is neither old nor the tool's, a name that
// is new (a temporary file left behind) or gone. `names` and `contents`
// are the tree's as it was laid out.
std::string tree_faults(const std::string& root, const RaceCase& c,
                        const std::multiset<std::string>& names,
                        const std::set<std::string>& contents) {
  std::ostringstream faults;
  const std::vector<Entry> entries = entries_below(root);
  for (const Entry& entry : entries) {
    if (S_ISLNK(entry.mode)) continue;
    const std::string path = as_flipped(entry.path, c);
    const bool theirs = is_other_users(path, kOtherUsersTree);
    const uid_t owner = theirs ? kOtherUser : 0;
    const mode_t mode = S_ISDIR(entry.mode) ? kDirectoryMode
                        : theirs            ? kOtherUsersFileMode
                                            : kRootFileMode;
    const bool made_by_the_tool = path == c.made && S_ISREG(entry.mode) &&
                                  entry.owner == 0 &&
                                  (entry.mode & 07777) == kNewFileMode;
    if (!S_ISDIR(entry.mode) && !S_ISREG(entry.mode)) {
      faults << " " << entry.path << " is of mode " << std::oct << entry.mode
             << std::dec << ";";
    } else if (!made_by_the_tool &&
               (entry.owner != owner || (entry.mode & 07777) != mode)) {
      faults << " " << entry.path << " is " << entry.owner << "'s, mode "
             << octal(entry.mode) << ";";
    }
    if (S_ISREG(entry.mode) && entry.bytes != c.output &&
        contents.count(entry.bytes) == 0) {
      faults << " " << entry.path << " holds " << visible(entry.bytes) << ";";
    }
  }
  std::multiset<std::string> now = names_of(entries, c);
  if (!c.made.empty() && now.count(c.made) == 1) now.erase(c.made);
  // Between the tool's last look at the name and its rename, which no
  // system call can make one, the other user may swap their link in: the
  // rename then puts the replacement of their file, their own and of its
  // mode, over their link, in their own directory. Their file keeps its
  // old content under the other name; nothing outside that directory moves.
  for (const Entry& entry : entries) {
    if (!S_ISREG(entry.mode) || as_flipped(entry.path, c) != c.flipped ||
        entry.bytes != c.output || entry.owner != kOtherUser ||
        (entry.mode & 07777) != kOtherUsersFileMode ||
        now.count(c.flipped) != names.count(c.flipped) + 1) {
      continue;
    }
    for (const std::string& name : names) {
      if (starts_with(name, c.flipped + " -> ") &&
          now.count(name) + 1 == names.count(name)) {
        now.erase(now.find(c.flipped));
        now.insert(name);
        break;
      }
    }
    break;
  }
  for (const std::string& name :
       std::set<std::string>(now.begin(), now.end())) {
    if (names.count(name) < now.count(name)) faults << " new " << name << ";";
  }
  for (const std::string& name :
       std::set<std::string>(names.begin(), names.end())) {
    if (now.count(name) < names.count(name)) faults << " gone " << name << ";";
  }
  return faults.str();
}

// What is wrong with how a run ended: only a change met ("cannot open")
// may fail it.
std::string run_faults(const RunResult& run) {
  if (run.timed_out) return " timed out;";
  if (run.signal != 0)
    return " ended by signal " + std::to_string(run.signal) + ";";
  if (run.exit_status == 0 && run.standard_error.empty()) return "";
  if (run.exit_status == 1 &&
      run.standard_error.find("cannot open") != std::string::npos) {
    return "";
  }
  return " status " + std::to_string(run.exit_status) + ", " +
         visible(run.standard_error) + ";";
}

// How one run of the race in a fresh tree ended.
struct RaceRound {
  bool set_up = false;  // the tree and the other user's helper were ready
  std::string faults;   // what was wrong after the run that broke the tree
};

// Runs the race in a fresh tree until a run breaks it, `*runs` reaches
// kRaceRuns or the deadline passes, counting the runs and those that failed
// (`*refused`).
RaceRound run_race_in_a_fresh_tree(const RaceCase& c, long deadline, int* runs,
                                   int* refused) {
  TempDir dir;
  lay_out(dir.root, c.files, kOtherUsersTree);
  const std::vector<Entry> laid_out = entries_below(dir.root);
  const std::multiset<std::string> names = names_of(laid_out, c);
  std::set<std::string> contents;
  for (const Entry& entry : laid_out) {
    if (S_ISREG(entry.mode)) contents.insert(entry.bytes);
  }
  RaceRound round;
  const std::string misplaced = tree_faults(dir.root, c, names, contents);
  if (!misplaced.empty()) {
    ADD_FAILURE() << "set-up:" << misplaced;
    return round;
  }
  std::vector<std::string> flipper_args = {c.flipped, c.spare};
  if (c.appears) flipper_args.insert(flipper_args.begin(), "-a");
  Flipper flipper(dir.root, flipper_args);
  Invocation invocation = invocation_for(c.program, dir.root, c.args);
  invocation.creation_mask = int(kToolsUmask);
  while (flipper.failure().empty() && *runs < kRaceRuns &&
         now_ms() < deadline) {
    const RunResult run = run_program(invocation);
    ++*runs;
    if (run.exit_status == 1) ++*refused;
    // The tree is looked at while it holds still.
    if (!flipper.pause()) break;
    round.faults = run_faults(run) + tree_faults(dir.root, c, names, contents);
    if (!round.faults.empty()) break;
    flipper.resume();
  }
  if (!flipper.failure().empty()) {
    ADD_FAILURE() << "set-up: " << flipper.failure();
    return round;
  }
  round.set_up = true;
  return round;
}

class RaceTest : public testing::TestWithParam<RaceCase> {};

// Root runs the tool again and again while the other user flips a name on
// its output's path. After every run, the last one too: every file is still
// its owner's with its mode (root's 0600, the other user's 0666), holds its
// old content or the tool's output, and no name is new or gone: no
// temporary file is left anywhere. The tool may write root's file through
// the other user's link, as a shell's > would; it must never give root's
// file to the other user, nor the other user's to root. A run that breaks
// the tree is counted, and the race goes on in a fresh one.
TEST_P(RaceTest, NoFileTakesAnothersOwnerOrMode) {
  SKIP_ON_WINDOWS("another user");
  const std::string refusal = two_users_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const RaceCase& c = GetParam();
  int runs = 0, refused = 0, broken = 0;
  const long deadline = now_ms() + kRaceMs;
  while (runs < kRaceRuns && now_ms() < deadline) {
    const RaceRound round =
        run_race_in_a_fresh_tree(c, deadline, &runs, &refused);
    if (!round.set_up) return;
    if (!round.faults.empty() && ++broken <= 3)
      ADD_FAILURE() << "run " << runs << ":" << round.faults;
  }
  EXPECT_EQ(0, broken) << broken << " of " << runs << " runs broke the tree ("
                       << refused << " met a change and said so)";
}

// The text of the bundled icon as a raw PBM, which pbmtoicn converts.
std::string face_pbm() {
  return "P4\n44 32\n" + with_spare_bits_cleared(face_icon()).substr(8);
}

INSTANTIATE_TEST_SUITE_P(
    Races, RaceTest,
    testing::Values(
        // The output now the other user's file, now their link to root's.
        RaceCase{"PixdumpOverAFileOrALinkToRootsFile",
                 PIXDUMP_PROGRAM,
                 {"-w", "att/face.icn"},
                 {{"att/", ""},
                  {"att/face.icn", face_icon()},
                  {"att/face.txt", kOldText},
                  {"att/.face.txt -> ../vict/passwd", ""},
                  {"vict/", ""},
                  {"vict/passwd", kRootsSecret}},
                 "att/face.txt",
                 "att/.face.txt",
                 false,
                 face_text()},
        RaceCase{"PixpackOverAFileOrALinkToRootsFile",
                 PIXPACK_PROGRAM,
                 {"-w", "-oatt/out.icn", "face.txt"},
                 {{"face.txt", face_text()},
                  {"att/", ""},
                  {"att/out.icn", kOldText},
                  {"att/.out.icn -> ../vict/passwd", ""},
                  {"vict/", ""},
                  {"vict/passwd", kRootsSecret}},
                 "att/out.icn",
                 "att/.out.icn",
                 false,
                 face_icon()},
        RaceCase{"PbmtoicnOverAFileOrALinkToRootsFile",
                 PBMTOICN_PROGRAM,
                 {"-output", "att/out.icn", "face.pbm"},
                 {{"face.pbm", face_pbm()},
                  {"att/", ""},
                  {"att/out.icn", kOldText},
                  {"att/.out.icn -> ../vict/passwd", ""},
                  {"vict/", ""},
                  {"vict/passwd", kRootsSecret}},
                 "att/out.icn",
                 "att/.out.icn",
                 false,
                 with_spare_bits_cleared(face_icon())},
        // A directory on the output's path, now the other user's, now their
        // link to root's directory, which holds a file of the same name.
        RaceCase{"PixdumpThroughADirectoryOrALinkToRootsDirectory",
                 PIXDUMP_PROGRAM,
                 {"-w", "-oatt/sub/face.txt", "face.icn"},
                 {{"face.icn", face_icon()},
                  {"att/", ""},
                  {"att/sub/", ""},
                  {"att/sub/face.txt", kOldText},
                  {"att/.sub -> ../vict", ""},
                  {"vict/", ""},
                  {"vict/face.txt", kRootsSecret}},
                 "att/sub",
                 "att/.sub",
                 false,
                 face_text()},
        // A new output, its name now absent, now the other user's link to
        // root's file.
        RaceCase{"PixdumpNewFileOrALinkToRootsFile",
                 PIXDUMP_PROGRAM,
                 {"-w", "att/new.icn"},
                 {{"att/", ""},
                  {"att/new.icn", face_icon()},
                  {"att/.new.txt -> ../vict/x", ""},
                  {"vict/", ""},
                  {"vict/x", kRootsSecret}},
                 "att/new.txt",
                 "att/.new.txt",
                 true,
                 face_text(),
                 "att/new.txt"}),
    [](const testing::TestParamInfo<RaceCase>& param) {
      return param.param.name;
    });

// --- What the kernel forbids root in a sticky directory ----------------------

// Root's sticky directory t/ (1777), in which the other user has planted
// t/face.txt, and a kernel setting that forbids root's shell to write it:
// the tool is refused as the shell is, and the planted entry, and root's
// file it may lead to, stay as they were.
struct PlantedCase {
  std::string name;
  std::string setting;  // under fs., set to 1 for the run
  // Plants t/face.txt in `dir` as the other user's; yields why it cannot.
  std::function<std::string(const std::string& dir)> plant;
  bool fifo = false;  // it is a FIFO, which nothing must reach
};

void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }

class PlantedTest : public testing::TestWithParam<PlantedCase> {};

TEST_P(PlantedTest, RefusedAsTheShellIs) {
  SKIP_ON_WINDOWS("another user");
  const std::string refusal = two_users_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const PlantedCase& c = GetParam();
  TempDir dir;
  lay_out(dir.root,
          {{"t/", ""},
           {"t/face.icn", face_icon()},
           {"vict/", ""},
           {"vict/passwd", kRootsSecret}},
          {});
  const std::string planted = dir.path("t/face.txt");
  ASSERT_EQ(0, chmod(dir.path("t").c_str(), 01777));
  const std::string not_planted = c.plant(dir.root);
  if (!not_planted.empty()) GTEST_SKIP() << not_planted;
  ASSERT_EQ(0, lchown(planted.c_str(), kOtherUser, kOtherUser));
  const Files listed = directory_contents(dir.root);
  const std::string secret = file_metadata(dir.path("vict/passwd"));
  const std::string plant = c.fifo ? "" : file_metadata(planted);
  std::optional<FifoReader> reader;
  if (c.fifo) {
    reader.emplace(planted);
    ASSERT_TRUE(reader->holds_it_open()) << "set-up: no reader of the FIFO";
  }
  RunResult run;
  {
    const KernelSetting setting(c.setting, "1");
    if (!setting.refusal().empty()) GTEST_SKIP() << setting.refusal();
    const std::vector<std::string> shell = {"sh", "-c",
                                            "printf x > t/face.txt"};
    if (run_host(shell, dir.root).exit_status == 0) {
      GTEST_SKIP() << "fs." << c.setting
                   << "=1 does not stop root's shell here (an old kernel)";
    }
    run = run_program(
        invocation_for(PIXDUMP_PROGRAM, dir.root, {"-w", "t/face.icn"}));
  }
  expect_run(run, "", error_line("cannot open text file:", "t/face.txt"), 1);
  EXPECT_EQ(listed, directory_contents(dir.root));
  EXPECT_EQ(secret, file_metadata(dir.path("vict/passwd")));
  if (c.fifo) {
    const std::string received = waiting_in_fifo(planted);
    EXPECT_EQ(0u, received.size())
        << "the reader got " << visible(received.substr(0, 46)) << "...";
  } else {
    EXPECT_EQ(plant, file_metadata(planted));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Races, PlantedTest,
    testing::Values(
        // A link of the other user's in a sticky directory is not followed
        // by root.
        PlantedCase{"LinkToRootsFile", "protected_symlinks",
                    [](const std::string& dir) {
                      return symlink("../vict/passwd",
                                     (dir + "/t/face.txt").c_str()) == 0
                                 ? ""
                                 : "cannot make the link";
                    }},
        // Nor is a file of the other user's there opened to be written as
        // though it were root's to create.
        PlantedCase{"FileOfTheOtherUser", "protected_regular",
                    [](const std::string& dir) {
                      const std::string file = dir + "/t/face.txt";
                      write_file(file, kOldText);
                      return chmod(file.c_str(), kOtherUsersFileMode) == 0
                                 ? ""
                                 : "cannot chmod";
                    }},
        // Nor a FIFO of theirs, where their reader waits for the picture.
        PlantedCase{"FifoOfTheOtherUser", "protected_fifos",
                    [](const std::string& dir) {
                      const std::string fifo = dir + "/t/face.txt";
                      return mkfifo(fifo.c_str(), kOtherUsersFileMode) == 0 &&
                                     chmod(fifo.c_str(), kOtherUsersFileMode) ==
                                         0
                                 ? ""
                                 : "cannot make the FIFO";
                    },
                    true}),
    [](const testing::TestParamInfo<PlantedCase>& param) {
      return param.param.name;
    });

}  // namespace
