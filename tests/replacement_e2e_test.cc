// replacement_e2e_test.cc - an existing output file replaced on Linux: only
// where the system lets the user write it, keeping what a rewrite in place
// keeps, and never damaged or left half-made without a word.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/file_metadata.h"
#include "tests/host_programs.h"
#include "tests/process.h"
#include "tests/strace_support.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

const char kLinuxOnly[] = "what Linux's file systems keep and forbid";

// The user nobody: the tools run as nobody when the test runs as root, whom
// no permission stops, and a file of another owner is nobody's.
constexpr uid_t kNobody = 65534;

// The words that start a program as nobody, in no group.
const std::vector<std::string> kAsNobody = {
    "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};

const char kOldText[] = "old\r\n";

bool is_root() { return geteuid() == 0; }

// One of the two tools, converting one file into one output.
struct Tool {
  std::string label;  // for the names of the cases
  std::string program;
  std::string input;   // the file converted
  std::string output;  // the file it writes
  std::string input_bytes;
  std::string new_bytes;  // what the output holds once written
  std::string kind;       // the output as the error lines name it
  std::string extension;  // of the output, for other names beside it
};

const Tool& pixdump_tool() {
  static const Tool tool = {"Pixdump",   PIXDUMP_PROGRAM, "face.icn",
                            "face.txt",  face_icon(),     face_text(),
                            "text file", ".txt"};
  return tool;
}

const Tool& pixpack_tool() {
  static const Tool tool = {"Pixpack",  PIXPACK_PROGRAM, "face.txt",
                            "face.icn", face_text(),     face_icon(),
                            "icn-file", ".icn"};
  return tool;
}

// The tool's error line of `message` ("cannot open", ...) about its output.
std::string output_error(const Tool& tool, const std::string& message,
                         const std::string& tail = ":") {
  return error_line(message + " " + tool.kind + tail, tool.output);
}

// Puts back what a test changed beside its files (a mount, an inode flag
// that forbids removal) before its directory is removed: declared after
// the TempDir, it goes first.
struct Undo {
  Undo() = default;
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;
  ~Undo() {
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) (*step)();
  }
  std::vector<std::function<void()>> steps;
};

// Runs `words`; empty when they succeeded, else what they said, for a skip.
std::string host_step(const std::vector<std::string>& words) {
  const RunResult run = run_host(words);
  return run.exit_status == 0 ? "" : describe_host_run(words, run);
}

// Mounts `from` on `onto` (a file on a file, or a directory), read-only when
// asked, until `undo` goes. Yields why it cannot be done here.
std::string bind_mount(const std::string& from, const std::string& onto,
                       bool read_only, Undo* undo) {
  if (!is_root()) return "mounting needs root";
  const std::string refused = host_step({"mount", "--bind", from, onto});
  if (!refused.empty()) return "mounting refused: " + refused;
  undo->steps.push_back([onto] { run_host({"umount", onto}); });
  if (!read_only) return "";
  const std::string remount_refused =
      host_step({"mount", "-o", "remount,bind,ro", onto});
  return remount_refused.empty() ? "" : "mounting refused: " + remount_refused;
}

// Sets the inode flag `letter` on `path` until `undo` goes.
std::string set_flag_until_undone(const std::string& path, char letter,
                                  Undo* undo) {
  if (!flag_programs_missing().empty()) return flag_programs_missing();
  const std::string refused =
      host_step({"chattr", std::string("+") + letter, path});
  if (!refused.empty()) return refused;
  undo->steps.push_back([path, letter] {
    run_host({"chattr", std::string("-") + letter, path});
  });
  return "";
}

std::string set_acl(const std::vector<std::string>& arguments) {
  if (!acl_programs_missing().empty()) return acl_programs_missing();
  std::vector<std::string> words = {"setfacl"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  return host_step(words);
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// Every temporary file the tools leave under their own name, .pix<pid>.tmp.
std::vector<std::string> temporary_files(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : directory_contents(dir)) {
    if (starts_with(name, ".pix")) found.push_back(name);
  }
  return found;
}

// Writes `bytes` over `path` as a program that rewrites a file in place
// does: the same inode, opened to be emptied, then written.
void rewrite_in_place(const std::string& path, const std::string& bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
    ADD_FAILURE() << "set-up: cannot rewrite " << path;
  if (fd >= 0) close(fd);
}

ino_t inode_of(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// A case of a table run for each tool, named after both.
template <typename Case>
using ToolAnd = std::pair<const Tool*, Case>;

template <typename Case>
std::vector<ToolAnd<Case>> for_both_tools(const std::vector<Case>& cases) {
  std::vector<ToolAnd<Case>> both;
  for (const Tool* tool : {&pixdump_tool(), &pixpack_tool()}) {
    for (const Case& c : cases) both.push_back({tool, c});
  }
  return both;
}

template <typename Case>
std::string tool_and_case_name(
    const testing::TestParamInfo<ToolAnd<Case>>& param) {
  return param.param.first->label + "_" + param.param.second.name;
}

// --- A file system of the test's own ---------------------------------------

// The kinds of file system a test can make for itself.
enum class FileSystemType { kExt4, kXfs };

// A small file system, made in an image file in the test's own directory
// and mounted there while the object lives: ext4 of 1 KiB blocks, or XFS
// as small as mkfs.xfs makes one.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const TempDir& dir,
                           FileSystemType type = FileSystemType::kExt4)
      : root_(dir.path("mnt")) {
    if (!is_root()) {
      refusal_ = "mounting needs root";
      return;
    }
    const bool xfs = type == FileSystemType::kXfs;
    const std::string image = dir.path("disk.img");
    const std::vector<std::string> make =
        xfs ? std::vector<std::string>{"mkfs.xfs", "-q", "-f", image}
            : std::vector<std::string>{"mkfs.ext4", "-q", "-F", "-b",
                                       "1024",      "-m", "0",  image};
    if (program_on_path(make[0]).empty()) {
      refusal_ = make[0] + " is not installed (package " +
                 (xfs ? "xfsprogs" : "e2fsprogs") + ")";
      return;
    }
    // mkfs.xfs makes nothing smaller than 300 MiB; the image is sparse.
    const off_t size = xfs ? off_t(300) << 20 : off_t(2) << 20;
    const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    const bool sized = fd >= 0 && ftruncate(fd, size) == 0;
    if (fd >= 0) close(fd);
    if (!sized || mkdir(root_.c_str(), 0755) != 0) {
      refusal_ = "cannot make the image";
      return;
    }
    refusal_ = host_step(make);
    if (!refusal_.empty()) return;
    refusal_ = host_step({"mount", "-o", "loop", image, root_});
    if (!refusal_.empty()) refusal_ = "mounting refused: " + refusal_;
    mounted_ = refusal_.empty();
  }
  ~SmallFileSystem() {
    if (mounted_ && run_host({"umount", root_}).exit_status != 0)
      run_host({"umount", "-l", root_});
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  // Why it could not be made and mounted here; empty when it is mounted.
  const std::string& refusal() const { return refusal_; }
  const std::string& root() const { return root_; }
  std::string path(const std::string& name) const { return root_ + "/" + name; }

  // Fills it until not one more byte fits, with files named fill<n>.
  void fill_up() const {
    const std::string block(1024, 'f');
    // Blocks that were held back for writes not yet made come free once
    // the writes are made: it is full only when a further file gets nothing.
    for (int round = 0; round < 16; ++round) {
      const std::string name = path("fill" + std::to_string(round));
      const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) break;
      size_t put = 0;
      for (ssize_t got; (got = write(fd, block.data(), block.size())) > 0;)
        put += size_t(got);
      fsync(fd);
      close(fd);
      if (put == 0) return;
    }
  }

 private:
  std::string root_;
  std::string refusal_;
  bool mounted_ = false;
};

// --- Permission, as the system judges it -----------------------------------

// `invocation` run as the user nobody when the test runs as root; as it is
// otherwise.
Invocation as_unprivileged_user(Invocation invocation) {
  if (!is_root()) return invocation;
  std::vector<std::string> args(kAsNobody.begin() + 1, kAsNobody.end());
  for (const std::string& word : tool_command(invocation.program))
    args.push_back(word);
  args.insert(args.end(), invocation.args.begin(), invocation.args.end());
  invocation.program = program_on_path("setpriv");
  invocation.host_program = true;
  invocation.args = args;
  return invocation;
}

// Hands `dir` and the files in it to the user the tool runs as (nobody, for
// root), who must be able to start `program` too: a build tree inside a
// directory only its owner may enter is out of that user's reach. Yields
// why that user cannot work there.
std::string hand_over(const TempDir& dir, const std::string& program,
                      const std::vector<std::string>& files) {
  if (!is_root()) return "";
  if (program_on_path("setpriv").empty())
    return "setpriv is not installed (package util-linux)";
  for (const std::string& name : files) {
    if (chown(dir.path(name).c_str(), kNobody, kNobody) != 0)
      return "cannot chown " + name;
  }
  if (chown(dir.root.c_str(), kNobody, kNobody) != 0 ||
      chmod(dir.root.c_str(), 0755) != 0) {
    return "cannot hand the test directory to user 65534";
  }
  std::vector<std::string> probe = kAsNobody;
  probe.insert(probe.end(), {"test", "-w", dir.root});
  const std::string refused = host_step(probe);
  if (!refused.empty())
    return "user 65534 cannot reach the test directory: " + refused;
  std::vector<std::string> start = kAsNobody;
  for (const std::string& word : tool_command(program)) start.push_back(word);
  start.push_back("--version");
  const std::string cannot_start = host_step(start);
  if (!cannot_start.empty())
    return "user 65534 cannot start the program under test: " + cannot_start;
  return "";
}

struct PermissionCase {
  // Used in the test's name, where cppcheck does not look.
  // cppcheck-suppress unusedStructMember
  std::string name;
  // Makes `file` one that the user the tool runs as may not write; yields
  // why that cannot be done here.
  std::function<std::string(const std::string& dir, const std::string& file,
                            Undo* undo)>
      forbid;
};

void PrintTo(const ToolAnd<PermissionCase>& c, std::ostream* os) {
  *os << c.first->label << " " << c.second.name;
}

class PermissionTest : public testing::TestWithParam<ToolAnd<PermissionCase>> {
};

// A file the user may not write is not replaced, whatever says so: an error
// line, and the file as it was, its metadata included.
TEST_P(PermissionTest, FileTheUserMayNotWriteIsNotReplaced) {
  SKIP_ON_WINDOWS(kLinuxOnly);
  const auto& [tool, c] = GetParam();
  TempDir dir;
  Undo undo;
  write_file(dir.path(tool->input), tool->input_bytes);
  write_file(dir.path(tool->output), kOldText);
  const std::string unusable = hand_over(dir, tool->program, {tool->input, tool->output});
  if (!unusable.empty()) GTEST_SKIP() << unusable;
  const std::string refusal = c.forbid(dir.root, dir.path(tool->output), &undo);
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const std::string before = file_metadata(dir.path(tool->output));
  const RunResult run = run_program(as_unprivileged_user(
      invocation_for(tool->program, dir.root, {"-w", tool->input})));
  expect_run(run, "", output_error(*tool, "cannot open"), 1);
  EXPECT_EQ(before, file_metadata(dir.path(tool->output)));
  expect_directory(
      dir.root, {{tool->input, tool->input_bytes}, {tool->output, kOldText}});
}

INSTANTIATE_TEST_SUITE_P(
    Replacement, PermissionTest,
    testing::ValuesIn(for_both_tools(std::vector<PermissionCase>{
        // The user's own file, made read-only: the directory would let a
        // new file take its name, but the file itself is not to be written.
        {"ModeBits",
         [](const std::string&, const std::string& file, Undo*) {
           return chmod(file.c_str(), 0444) == 0 ? "" : "cannot chmod";
         }},
        // Writable by its mode, but an ACL entry denies this user.
        {"AclEntry",
         [](const std::string&, const std::string& file, Undo*) {
           // An entry for the owner is the mode's: the file must be
           // another user's.
           if (!is_root())
             return std::string("a file of another owner needs root");
           if (chown(file.c_str(), 0, 0) != 0 || chmod(file.c_str(), 0666) != 0)
             return std::string("cannot chown or chmod");
           return set_acl({"-m", "u:65534:r--", file});
         }},
        {"ReadOnlyMount",
         [](const std::string& dir, const std::string&, Undo* undo) {
           return bind_mount(dir, dir, true, undo);
         }},
        {"Immutable",
         [](const std::string&, const std::string& file, Undo* undo) {
           if (!is_root()) return std::string("chattr +i needs root");
           return set_flag_until_undone(file, 'i', undo);
         }},
    })),
    tool_and_case_name<PermissionCase>);

// --- Metadata, as a rewrite in place keeps it ------------------------------

struct MetadataCase {
  std::string name;
  mode_t creation_mask = 022;  // the umask the tool runs with
  // Done to the output and, alike, to its twin; yields why it cannot be
  // done here.
  std::function<std::string(const std::string& dir, const std::string& file)>
      prepare;
  // Done once both are prepared, to the directory that holds them.
  std::function<std::string(const std::string& dir)> prepare_directory;
  bool two_links = false;  // each has a second name
  // The files are laid out on a file system of this type made for the
  // test, rather than in its directory.
  std::optional<FileSystemType> file_system;
};

void PrintTo(const ToolAnd<MetadataCase>& c, std::ostream* os) {
  *os << c.first->label << " " << c.second.name;
}

std::function<std::string(const std::string&, const std::string&)> mode(
    mode_t bits) {
  return [bits](const std::string&, const std::string& file) {
    return chmod(file.c_str(), bits) == 0 ? "" : "cannot chmod";
  };
}

std::string give_to_nobody(const std::string& file) {
  if (!is_root()) return "chown needs root";
  return chown(file.c_str(), kNobody, kNobody) == 0 ? "" : "cannot chown";
}

// The extended attribute `name` set on `file`; why it cannot be, if not.
std::string set_attribute(const std::string& file, const char* name,
                          const std::string& value = "drawn by hand") {
  if (!is_root()) return std::string(name) + " needs root";
  if (setxattr(file.c_str(), name, value.data(), value.size(), 0) != 0)
    return std::string("the file system here keeps no ") + name;
  return "";
}

MetadataCase flag_case(const std::string& name, char letter) {
  MetadataCase c;
  c.name = name;
  c.prepare = [letter](const std::string& dir, const std::string& file) {
    if (!flag_programs_missing().empty()) return flag_programs_missing();
    if (!inode_flag_sticks(dir, letter)) {
      return std::string("the file system here keeps no flag ") + letter;
    }
    return host_step({"chattr", std::string("+") + letter, file});
  };
  return c;
}

std::vector<MetadataCase> metadata_cases() {
  std::vector<MetadataCase> cases = {
      // A umask that takes away bits the file has.
      {"NarrowingUmask", 077, mode(0640)},
      {"OwnerOnly", 022, mode(0600)},
      {"OtherButNotGroup", 022, mode(0604)},
      {"AnotherOwner", 022,
       [](const std::string&, const std::string& file) {
         return give_to_nobody(file);
       }},
      // A change of owner clears the set-ID bits: they must come after it.
      {"SetIdBitsOfAnotherOwner", 022,
       [](const std::string&, const std::string& file) {
         const std::string refusal = give_to_nobody(file);
         if (!refusal.empty()) return refusal;
         return std::string(chmod(file.c_str(), 06755) == 0 ? ""
                                                            : "cannot chmod");
       }},
      // The group bits of the mode are the ACL's mask: a replacement made
      // from the mode alone widens the group entry to the mask's rw-.
      {"AclWithMask", 022,
       [](const std::string&, const std::string& file) {
         return set_acl({"-m", "u:65534:rw,g::r", file});
       }},
      // A file of no ACL in a directory whose default ACL a new file would
      // take.
      {"DirectoryDefaultAcl", 022, mode(0640),
       [](const std::string& dir) {
         return set_acl({"-d", "-m", "u:65534:r", dir});
       }},
      // A default ACL that gives others less than the file has: the mode it
      // leaves on the new file once its ACL is taken away is not the file's.
      {"DirectoryDefaultAclNarrowerThanTheMode", 022, mode(0604),
       [](const std::string& dir) {
         return set_acl({"-d", "-m", "o::-,u:65534:r", dir});
       }},
      {"UserAttribute", 022,
       [](const std::string&, const std::string& file) {
         const char note[] = "drawn by hand";
         if (setxattr(file.c_str(), "user.note", note, sizeof note - 1, 0) != 0)
           return std::string("the file system here keeps no user attributes");
         return std::string();
       }},
      {"TrustedAttribute", 022,
       [](const std::string&, const std::string& file) {
         return set_attribute(file, "trusted.note");
       }},
      {"SecurityAttribute", 022,
       [](const std::string&, const std::string& file) {
         return set_attribute(file, "security.note");
       }},
      // A capability given to a program: a rewrite takes it away.
      {"FileCapability", 022,
       [](const std::string&, const std::string& file) {
         return set_attribute(
             file, "security.capability",
             std::string("\1\0\0\2\0\x20\0\0", 8) + std::string(12, '\0'));
       }},
  };
  // Each inode flag that a file may carry and a rewrite leaves alone (not
  // a, i: those forbid the rewrite itself).
  const std::pair<const char*, char> flags[] = {
      {"NoAtimeFlag", 'A'},        {"CompressFlag", 'c'},
      {"NoCopyOnWriteFlag", 'C'},  {"NoDumpFlag", 'd'},
      {"DataJournalFlag", 'j'},    {"NoCompressFlag", 'm'},
      {"SecureDeletionFlag", 's'}, {"SynchronousFlag", 'S'},
      {"NoTailMergingFlag", 't'},  {"UndeletableFlag", 'u'},
      {"DirectAccessFlag", 'x'}};
  for (const auto& [name, letter] : flags)
    cases.push_back(flag_case(name, letter));
  // A project ID, as XFS keeps one for its quotas.
  MetadataCase project;
  project.name = "XfsProjectId";
  project.file_system = FileSystemType::kXfs;
  project.prepare = [](const std::string&, const std::string& file) {
    if (program_on_path("xfs_io").empty())
      return std::string("xfs_io is not installed (package xfsprogs)");
    return host_step({"xfs_io", "-c", "chproj 42", file});
  };
  cases.push_back(project);
  MetadataCase linked;
  linked.name = "TwoHardLinks";
  linked.two_links = true;
  cases.push_back(linked);
  return cases;
}

class MetadataTest : public testing::TestWithParam<ToolAnd<MetadataCase>> {};

// The output after -w is what a program that rewrites the file where it
// stands leaves: its twin, given the same metadata, is rewritten so by the
// test, and the two must not differ in anything but their names.
TEST_P(MetadataTest, ReplacedFileKeepsWhatARewriteInPlaceKeeps) {
  SKIP_ON_WINDOWS(kLinuxOnly);
  const auto& [tool, c] = GetParam();
  TempDir dir;
  std::optional<SmallFileSystem> disk;
  std::string root = dir.root;
  if (c.file_system) {
    disk.emplace(dir, *c.file_system);
    if (!disk->refusal().empty()) GTEST_SKIP() << disk->refusal();
    root = disk->root();
  }
  const std::string output = root + "/" + tool->output;
  const std::string twin = root + "/twin" + tool->extension;
  write_file(root + "/" + tool->input, tool->input_bytes);
  Files expected = {{tool->input, tool->input_bytes},
                    {tool->output, tool->new_bytes},
                    {"twin" + tool->extension, tool->new_bytes}};
  for (const std::string& file : {output, twin}) {
    write_file(file, kOldText);
    ASSERT_EQ(0, chmod(file.c_str(), 0644));
    if (c.prepare) {
      const std::string refusal = c.prepare(root, file);
      if (!refusal.empty()) GTEST_SKIP() << refusal;
    }
    if (c.two_links) {
      ASSERT_EQ(0, link(file.c_str(), (file + "-link").c_str()));
      expected[file.substr(root.size() + 1) + "-link"] = tool->new_bytes;
    }
  }
  if (c.prepare_directory) {
    const std::string refusal = c.prepare_directory(root);
    if (!refusal.empty()) GTEST_SKIP() << refusal;
  }
  const ino_t inode = inode_of(output);
  rewrite_in_place(twin, tool->new_bytes);
  Invocation invocation =
      invocation_for(tool->program, root, {"-w", tool->input});
  invocation.creation_mask = int(c.creation_mask);
  expect_run(run_program(invocation), "", "", 0);
  EXPECT_EQ(file_metadata(twin), file_metadata(output));
  // Both names of a file of two are one file still; any other file is
  // replaced by the temporary file renamed over it, whatever it carries.
  if (c.two_links) {
    EXPECT_EQ(inode, inode_of(output));
  } else {
    EXPECT_NE(inode, inode_of(output));
  }
  expect_directory(root, expected);
}

INSTANTIATE_TEST_SUITE_P(Replacement, MetadataTest,
                         testing::ValuesIn(for_both_tools(metadata_cases())),
                         tool_and_case_name<MetadataCase>);

// A new file in a directory with a default ACL takes that ACL, and the
// permissions it gives rather than the umask's, as a file that a program
// creates there does.
TEST(Replacement, NewFileTakesTheDirectoryDefaultAcl) {
  SKIP_ON_WINDOWS(kLinuxOnly);
  if (!acl_programs_missing().empty()) GTEST_SKIP() << acl_programs_missing();
  for (const Tool* tool : {&pixdump_tool(), &pixpack_tool()}) {
    SCOPED_TRACE(tool->label);
    TempDir dir;
    write_file(dir.path(tool->input), tool->input_bytes);
    const std::string refusal = set_acl({"-d", "-m", "u:65534:r", dir.root});
    if (!refusal.empty()) GTEST_SKIP() << refusal;
    const std::string twin = dir.path("twin" + tool->extension);
    const mode_t mask = umask(077);
    const int fd = open(twin.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    umask(mask);
    ASSERT_LE(0, fd);
    ASSERT_EQ(ssize_t(tool->new_bytes.size()),
              write(fd, tool->new_bytes.data(), tool->new_bytes.size()));
    close(fd);
    Invocation invocation =
        invocation_for(tool->program, dir.root, {tool->input});
    invocation.creation_mask = 077;
    expect_run(run_program(invocation), "", "", 0);
    EXPECT_EQ(file_metadata(twin), file_metadata(dir.path(tool->output)));
  }
}

// --- A full disk ------------------------------------------------------------

struct FullDiskCase {
  std::string name;
  const Tool* tool;
  std::string old;  // what the output holds before
  bool two_links;   // a second name "other" makes it be written in place
  // A hole of this many bytes follows the old content, where no block is
  // yet: writing over it needs blocks of the full disk.
  off_t hole = 0;
  // The tool's arguments, when not -w and its input.
  std::vector<std::string> args = {};
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

// `name` after 1500 "./": the same file, but a header line of 3015 bytes.
std::string long_name_of(const std::string& name) {
  std::string path;
  for (int step = 0; step < 1500; ++step) path += "./";
  return path + name;
}

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {};

// On a full disk the write fails, and says so, and the old file is whole:
// not one byte of it changed, no byte added, and nothing left beside it.
TEST_P(FullDiskTest, OldFileStaysWhole) {
  SKIP_ON_WINDOWS(kLinuxOnly);
  const FullDiskCase& c = GetParam();
  const Tool& tool = *c.tool;
  TempDir dir;
  const SmallFileSystem disk(dir);
  if (!disk.refusal().empty()) GTEST_SKIP() << disk.refusal();
  write_file(disk.path(tool.input), tool.input_bytes);
  write_file(disk.path(tool.output), c.old);
  const off_t size = off_t(c.old.size()) + c.hole;
  ASSERT_EQ(0, truncate(disk.path(tool.output).c_str(), size));
  const std::string old = c.old + std::string(size_t(c.hole), '\0');
  const std::string other = "other" + tool.extension;
  if (c.two_links) {
    ASSERT_EQ(0,
              link(disk.path(tool.output).c_str(), disk.path(other).c_str()));
  }
  disk.fill_up();
  const std::vector<std::string> args =
      c.args.empty() ? std::vector<std::string>{"-w", tool.input} : c.args;
  expect_run(run_program(invocation_for(tool.program, disk.root(), args)), "",
             output_error(tool, "cannot write"), 1);
  EXPECT_EQ(visible(old), visible(read_file(disk.path(tool.output))));
  if (c.two_links) {
    EXPECT_EQ(visible(old), visible(read_file(disk.path(other))));
  }
  EXPECT_EQ(std::vector<std::string>{}, temporary_files(disk.root()));
}

INSTANTIATE_TEST_SUITE_P(
    Replacement, FullDiskTest,
    testing::Values(
        // The old text is shorter than the new: the space past its end is
        // wanted first, and when it is not to be had the text must not be
        // left with a tail of NULs.
        FullDiskCase{"PixdumpTwoLinks", &pixdump_tool(), kOldText, true},
        // An icon fits in the block that any old content already holds, so
        // only an empty old icon needs space that is not there.
        FullDiskCase{"PixpackTwoLinks", &pixpack_tool(), "", true},
        FullDiskCase{"PixdumpOneLink", &pixdump_tool(), kOldText, false},
        // A page of old text, then a hole: the new text, a page and more
        // with its long header line, is no longer than the old but reaches
        // into the hole, for which the disk has no block. The space is to
        // be reserved before the first byte changes, not found missing
        // once the first page is written.
        FullDiskCase{"PixdumpTwoLinksOverAHole",
                     &pixdump_tool(),
                     std::string(4096, 'o'),
                     true,
                     1024,
                     {"-w", "-h", "-oface.txt", long_name_of("face.icn")}}),
    [](const testing::TestParamInfo<FullDiskCase>& param) {
      return param.param.name;
    });

// --- Where no rename can be done --------------------------------------------

struct PlaceCase {
  std::string name;
  // Makes `dir`, which holds the tool's files, a place where the output
  // cannot be renamed over; yields why that cannot be done here.
  std::function<std::string(const std::string& dir, Undo* undo)> forbid;
  Files also;  // further files in `dir`, as they end up
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class NoRenameTest : public testing::TestWithParam<PlaceCase> {};

// A file that no rename can replace is written where it stands: it gets
// the new content, and nothing is left beside it.
TEST_P(NoRenameTest, WrittenInPlace) {
  SKIP_ON_WINDOWS(kLinuxOnly);
  const PlaceCase& c = GetParam();
  const Tool& tool = pixdump_tool();
  TempDir dir;
  Undo undo;
  const std::string files = dir.path("files");
  ASSERT_EQ(0, mkdir(files.c_str(), 0755));
  write_file(files + "/" + tool.input, tool.input_bytes);
  write_file(files + "/" + tool.output, kOldText);
  const std::string refusal = c.forbid(files, &undo);
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  expect_run(
      run_program(invocation_for(tool.program, files, {"-w", tool.input})), "",
      "", 0);
  Files expected = {{tool.input, tool.input_bytes},
                    {tool.output, tool.new_bytes}};
  expected.insert(c.also.begin(), c.also.end());
  expect_directory(files, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replacement, NoRenameTest,
    testing::Values(
        // Files may be made in an append-only directory, but none removed
        // or renamed over.
        PlaceCase{"AppendOnlyDirectory",
                  [](const std::string& dir, Undo* undo) {
                    if (!is_root()) return std::string("chattr +a needs root");
                    return set_flag_until_undone(dir, 'a', undo);
                  }},
        // The name shows the file mounted on it, which then holds the new
        // text.
        PlaceCase{"FileMountedOnTheName",
                  [](const std::string& dir, Undo* undo) {
                    write_file(dir + "/other.txt", "other\r\n");
                    return bind_mount(dir + "/other.txt", dir + "/face.txt",
                                      false, undo);
                  },
                  {{"other.txt", face_text()}}}),
    [](const testing::TestParamInfo<PlaceCase>& param) {
      return param.param.name;
    });

// --- A kill in a batch ------------------------------------------------------

bool is_rename(const std::string& call) {
  return call == "rename" || call == "renameat" || call == "renameat2";
}

// Killed at any system call of a batch, the tool leaves every text old or
// new and no temporary file: the temporary has no name while it is written,
// and gets one just before it is renamed over the text, so that only a kill
// at that rename can leave one. strace kills it as it enters the N-th call
// of each kind, for every N.
TEST(Replacement, KillInABatchLeavesNoTemporaryFile) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_sweep_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const std::vector<std::string> args = {"-w", "a.icn", "b.icn", "c.icn"};
  Files before, written;
  for (const char* stem : {"a", "b", "c"}) {
    before[std::string(stem) + ".icn"] = face_icon();
    before[std::string(stem) + ".txt"] = kOldText;
    written[std::string(stem) + ".txt"] = face_text();
  }
  std::map<std::string, std::vector<std::string>> made;
  {
    TempDir dir, trace_dir;
    make_files(dir.root, before);
    const RunResult run = run_traced({"-f", "-o", trace_dir.path("trace")},
                                     dir.root, PIXDUMP_PROGRAM, args);
    ASSERT_EQ(0, run.exit_status) << visible(run.standard_error);
    made = calls_in(read_file(trace_dir.path("trace")));
  }
  for (const auto& [call, lines] : made) {
    // The tool's own start is the one execve, which strace sees only once
    // it is made.
    if (call == "execve" || !strace_knows(call)) continue;
    for (size_t n = 1; n <= lines.size(); ++n) {
      TempDir dir;
      make_files(dir.root, before);
      const RunResult run = run_traced(
          {"-f", "-o", "/dev/null", "-e",
           "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)},
          dir.root, PIXDUMP_PROGRAM, args);
      std::ostringstream faults;
      if (run.signal != SIGKILL) faults << " not killed;";
      const Files after = directory_contents(dir.root);
      for (const auto& [name, bytes] : before) {
        if (!after.count(name)) faults << " " << name << " is missing;";
      }
      size_t temporaries = 0;
      for (const auto& [name, bytes] : after) {
        const auto old = before.find(name);
        const auto fresh = written.find(name);
        if (starts_with(name, ".pix")) {
          ++temporaries;
        } else if (old == before.end()) {
          faults << " stray file " << name << ";";
        } else if (bytes != old->second &&
                   (fresh == written.end() || bytes != fresh->second)) {
          faults << " " << name << " holds " << visible(bytes) << ";";
        }
      }
      if (temporaries > (is_rename(call) ? 1u : 0u))
        faults << " " << temporaries << " temporary files left;";
      if (!faults.str().empty()) {
        ADD_FAILURE() << "killed at " << call << " call " << n << " of "
                      << lines.size() << ", " << lines[n - 1] << ":"
                      << faults.str();
      }
    }
  }
}

// A signal that would end the tool, sent while the temporary file exists,
// is held until the text is in place: the tool then ends by it, the text is
// new and no temporary file is left, not even at the moment the temporary
// has a name of its own. strace sends SIGTERM as the tool enters the call.
TEST(Replacement, SigtermWhileTheTemporaryExistsWaitsForItsRename) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  // The first write is the temporary's; linkat gives it its name, renameat
  // puts it over the text.
  for (const std::string call : {"write", "linkat", "renameat"}) {
    if (!strace_knows(call)) continue;
    TempDir dir;
    make_files(dir.root, {{"face.icn", face_icon()}, {"face.txt", kOldText}});
    const RunResult run =
        run_traced({"-f", "-o", "/dev/null", "-e",
                    "inject=" + call + ":signal=SIGTERM:when=1"},
                   dir.root, PIXDUMP_PROGRAM, {"-w", "face.icn"});
    EXPECT_EQ(SIGTERM, run.signal) << call;
    expect_directory(dir.root,
                     {{"face.icn", face_icon()}, {"face.txt", face_text()}});
  }
}

// The sanitizer's leak check cannot run under a tracer.
const char kNoLeakCheck[] = "ASAN_OPTIONS=detect_leaks=0";

// A name that another file takes while the tool writes the new content
// (after it opened the old file, before its rename) is not written: the file
// that took the name stays as it is, and the error line says the name cannot
// be opened. strace holds the tool at its first write, the temporary file's,
// for a second; the test swaps the name as soon as inotify shows that the
// tool has opened the old file.
TEST(Replacement, NameTakenWhileTheNewFileIsWrittenIsNotReplaced) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  TempDir dir;
  make_files(dir.root, {{"face.icn", face_icon()},
                        {"face.txt", kOldText},
                        {"newer.txt", "newer\r\n"}});
  const int watch = inotify_init1(IN_CLOEXEC);
  ASSERT_LE(0, watch);
  ASSERT_LE(0, inotify_add_watch(watch, dir.path("face.txt").c_str(), IN_OPEN));
  RunResult run;
  std::thread tool([&] {
    run = run_traced({"-f", "-E", kNoLeakCheck, "-o", "/dev/null", "-e",
                      "inject=write:delay_enter=1000000:when=1"},
                     dir.root, PIXDUMP_PROGRAM, {"-w", "face.icn"});
  });
  struct pollfd opened = {watch, POLLIN, 0};
  const bool seen = poll(&opened, 1, kTimeoutMs) == 1;
  if (seen) {
    EXPECT_EQ(0, rename(dir.path("newer.txt").c_str(),
                        dir.path("face.txt").c_str()));
  }
  tool.join();
  close(watch);
  ASSERT_TRUE(seen) << "the tool never opened face.txt";
  expect_run(run, "", error_line("cannot open text file:", "face.txt"), 1);
  expect_directory(dir.root,
                   {{"face.icn", face_icon()}, {"face.txt", "newer\r\n"}});
}

// Where no unnamed temporary file can be made (a file system without
// O_TMPFILE, as strace makes this one), the temporary has a name from the
// start: it is taken away again whatever fails, and held signals wait for
// its rename. `inject` is what strace does besides refusing O_TMPFILE.
struct NamedTemporaryCase {
  std::string name;
  std::vector<std::string> args;
  Files before;
  std::string inject;
  Files after;  // the whole directory: no temporary file in it
  std::string err;
  int status;
  int signal;
};

void PrintTo(const NamedTemporaryCase& c, std::ostream* os) { *os << c.name; }

class NamedTemporaryTest : public testing::TestWithParam<NamedTemporaryCase> {};

// The number of the O_TMPFILE open among the opens of a run of pixdump
// with `args` over `before`, left alone; 0 when it makes none.
size_t unnamed_open_number(const std::vector<std::string>& args,
                           const Files& before) {
  TempDir dir, trace_dir;
  make_files(dir.root, before);
  run_traced({"-f", "-E", kNoLeakCheck, "-o", trace_dir.path("trace")},
             dir.root, PIXDUMP_PROGRAM, args);
  const auto made = calls_in(read_file(trace_dir.path("trace")));
  const auto opens = made.find("openat");
  if (opens == made.end()) return 0;
  for (size_t n = 0; n < opens->second.size(); ++n) {
    if (opens->second[n].find("O_TMPFILE") != std::string::npos) return n + 1;
  }
  return 0;
}


TEST_P(NamedTemporaryTest, LeavesNoTemporaryBehind) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const NamedTemporaryCase& c = GetParam();
  // The O_TMPFILE open's number among the opens, from a run left alone.
  const size_t unnamed_open = unnamed_open_number(c.args, c.before);
  ASSERT_NE(0u, unnamed_open) << "no O_TMPFILE open to refuse";
  std::vector<std::string> strace_args = {
      "-f",
      "-E",
      kNoLeakCheck,
      "-o",
      "/dev/null",
      "-e",
      "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed_open)};
  if (!c.inject.empty()) {
    strace_args.push_back("-e");
    strace_args.push_back("inject=" + c.inject);
  }
  TempDir dir;
  make_files(dir.root, c.before);
  const RunResult run =
      run_traced(strace_args, dir.root, PIXDUMP_PROGRAM, c.args);
  EXPECT_EQ(c.signal, run.signal);
  if (c.signal == 0) {
    EXPECT_EQ(c.status, run.exit_status);
  }
  EXPECT_EQ(visible(c.err), visible(run.standard_error));
  expect_directory(dir.root, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Replacement, NamedTemporaryTest,
    testing::Values(
        NamedTemporaryCase{
            "ReplacesTheText",
            {"-w", "face.icn"},
            {{"face.icn", face_icon()}, {"face.txt", kOldText}},
            "",
            {{"face.icn", face_icon()}, {"face.txt", face_text()}},
            "",
            0,
            0},
        NamedTemporaryCase{"FullDiskAtItsWrite",
                           {"-w", "face.icn"},
                           {{"face.icn", face_icon()}, {"face.txt", kOldText}},
                           "write:error=ENOSPC:when=1",
                           {{"face.icn", face_icon()}, {"face.txt", kOldText}},
                           error_line("cannot write text file:", "face.txt"),
                           1,
                           0},
        NamedTemporaryCase{"NewTextFullDiskAtItsWrite",
                           {"face.icn"},
                           {{"face.icn", face_icon()}},
                           "write:error=ENOSPC:when=1",
                           {{"face.icn", face_icon()}},
                           error_line("cannot write text file:", "face.txt"),
                           1,
                           0},
        // A file system without the exclusive rename: the new text is linked
        // under its name, and the temporary name removed.
        NamedTemporaryCase{
            "NewTextWithoutExclusiveRename",
            {"face.icn"},
            {{"face.icn", face_icon()}},
            "renameat2:error=EINVAL:when=1",
            {{"face.icn", face_icon()}, {"face.txt", face_text()}},
            "",
            0,
            0},
        NamedTemporaryCase{
            "SigtermAtItsWrite",
            {"-w", "face.icn"},
            {{"face.icn", face_icon()}, {"face.txt", kOldText}},
            "write:signal=SIGTERM:when=1",
            {{"face.icn", face_icon()}, {"face.txt", face_text()}},
            "",
            0,
            SIGTERM}),
    [](const testing::TestParamInfo<NamedTemporaryCase>& param) {
      return param.param.name;
    });

// A named temporary file can be opened by anyone its mode and group let in,
// from the moment it exists: it is made with no access for group or others,
// and given the old file's owner, group and mode before a byte of the new
// content is written into it. The old file is another user's, 0640, where
// root may give it away.
TEST(Replacement, NamedTemporaryIsPrivateUntilItIsTheOldFiles) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const Files before = {{"face.icn", face_icon()}, {"face.txt", kOldText}};
  const size_t unnamed_open = unnamed_open_number({"-w", "face.icn"}, before);
  ASSERT_NE(0u, unnamed_open) << "no O_TMPFILE open to refuse";
  TempDir dir, trace_dir;
  make_files(dir.root, before);
  const std::string old = dir.path("face.txt");
  ASSERT_EQ(0, chmod(old.c_str(), 0640));
  if (is_root()) {
    ASSERT_EQ(0, chown(old.c_str(), 4242, 4243));
  }
  const RunResult run = run_traced(
      {"-f", "-E", kNoLeakCheck, "-o", trace_dir.path("trace"), "-e",
       "inject=openat:error=EOPNOTSUPP:when=" + std::to_string(unnamed_open)},
      dir.root, PIXDUMP_PROGRAM, {"-w", "face.icn"});
  ASSERT_EQ(0, run.exit_status) << visible(run.standard_error);
  const std::string trace = read_file(trace_dir.path("trace"));
  ASSERT_NE(std::string::npos, trace.find("O_TMPFILE")) << trace;
  const size_t made = trace.find(".pix");
  ASSERT_NE(std::string::npos, made) << trace;
  const std::string made_line = trace.substr(made, trace.find('\n', made) - made);
  EXPECT_NE(std::string::npos, made_line.find("O_EXCL")) << made_line;
  EXPECT_NE(std::string::npos, made_line.find(", 0600)")) << made_line;
  const std::string fd = made_line.substr(made_line.rfind(" = ") + 3);
  const size_t written = trace.find("write(" + fd + ",", made);
  const size_t moded = trace.find("fchmod(" + fd + ", 0640)", made);
  ASSERT_NE(std::string::npos, written) << trace;
  EXPECT_LT(moded, written) << trace;
  if (is_root()) {
    // fchown32 on a 32-bit machine.
    const size_t owned =
        std::min(trace.find("fchown(" + fd + ", 4242, 4243)", made),
                 trace.find("fchown32(" + fd + ", 4242, 4243)", made));
    EXPECT_LT(owned, moded) << trace;
  }
  struct stat status;
  ASSERT_EQ(0, stat(old.c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
  EXPECT_EQ(face_text(), read_file(old));
}

// The number, among the run's close calls, of the close of the descriptor
// that the first open whose line holds `opened` gave; 0 when that is never
// closed, -1 when the trace shows no such open.
int close_of_descriptor(const std::string& trace, const std::string& opened) {
  std::stringstream lines(trace);
  std::string fd;
  int closes = 0;
  bool found = false;
  for (std::string line; std::getline(lines, line);) {
    const size_t result = line.rfind(" = ");
    if (!found && line.find(opened) != std::string::npos &&
        result != std::string::npos) {
      fd = line.substr(result + 3, line.find(' ', result + 3) - result - 3);
      found = true;
    } else if (line.find(" close(") != std::string::npos) {
      ++closes;
      if (!fd.empty() && line.find(" close(" + fd + ")") != std::string::npos)
        return closes;
    }
  }
  return found ? 0 : -1;
}

// A close of the new file that fails (as NFS reports a write there) after
// the whole content was written and put in place is a failed write: the
// file holds the new content, which the system could not confirm as
// stored, and the error line says "cannot write", not "left damaged".
// strace fails that close: the unnamed temporary file's after its rename,
// and the old file's after it was written in place (two links).
TEST(Replacement, FailedCloseOfTheNewFileShows) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  struct {
    const char* path;
    Files before;
    const char* opened;  // in the trace line of the open of the new file
  } const cases[] = {
      {"renamed",
       {{"face.icn", face_icon()}, {"face.txt", kOldText}},
       "O_TMPFILE"},
      {"in place",
       {{"face.icn", face_icon()},
        {"face.txt", kOldText},
        {"other.txt => face.txt", ""}},
       "\"face.txt\", O_WRONLY"},
  };
  for (const auto& c : cases) {
    int close_number = 0;
    {
      TempDir dir, trace_dir;
      make_files(dir.root, c.before);
      run_traced({"-f", "-E", kNoLeakCheck, "-o", trace_dir.path("trace")},
                 dir.root, PIXDUMP_PROGRAM, {"-w", "face.icn"});
      close_number =
          close_of_descriptor(read_file(trace_dir.path("trace")), c.opened);
    }
    if (close_number < 0) {
      std::cout << c.path << ": no such open here\n";
      continue;
    }
    ASSERT_NE(0, close_number) << c.path << ": the new file is never closed";
    TempDir dir;
    make_files(dir.root, c.before);
    const RunResult run = run_traced(
        {"-f", "-E", kNoLeakCheck, "-o", "/dev/null", "-e",
         "inject=close:error=EIO:when=" + std::to_string(close_number)},
        dir.root, PIXDUMP_PROGRAM, {"-w", "face.icn"});
    EXPECT_EQ(1, run.exit_status) << c.path;
    EXPECT_EQ(visible(error_line("cannot write text file:", "face.txt")),
              visible(run.standard_error))
        << c.path;
    EXPECT_EQ(face_text(), read_file(dir.path("face.txt"))) << c.path;
  }
}

// --- A write in place that fails --------------------------------------------

// The writes and truncations a traced run made to the file it opened under
// `name`: each as its call's name and its number among the calls of that
// name, as strace's when= counts them.
std::vector<std::pair<std::string, int>> writes_to(const std::string& trace,
                                                   const std::string& name) {
  static const std::vector<std::string> kOpens = {"open", "openat", "openat2",
                                                  "creat"};
  static const std::vector<std::string> kWrites = {
      "write",    "writev",    "pwrite64",   "pwritev",
      "pwritev2", "ftruncate", "ftruncate64"};
  const auto is_one_of = [](const std::string& call,
                            const std::vector<std::string>& calls) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  };
  std::vector<std::pair<std::string, int>> writes;
  std::map<std::string, int> made;
  std::string fd = "";  // the descriptor open on the file, as traced
  std::stringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of("0123456789 ");
    if (at == std::string::npos) continue;
    const size_t open_paren = line.find('(', at);
    if (open_paren == std::string::npos) continue;
    const std::string call = line.substr(at, open_paren - at);
    if (call.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") !=
        std::string::npos) {
      continue;
    }
    const int number = ++made[call];
    const size_t result = line.rfind(" = ");
    const std::string first_argument = line.substr(
        open_paren + 1, line.find_first_of(",)", open_paren) - open_paren - 1);
    if (is_one_of(call, kOpens) &&
        line.find("\"" + name + "\"") != std::string::npos &&
        result != std::string::npos && line[result + 3] != '-') {
      fd = line.substr(result + 3, line.find(' ', result + 3) - result - 3);
    } else if (call == "close" && first_argument == fd) {
      fd = "";
    } else if (is_one_of(call, kWrites) && first_argument == fd) {
      writes.push_back({call, number});
    }
  }
  return writes;
}

// Which of the calls on the output file fail, counted among the writes and
// truncations of the file in the order made (1 is the first, -1 the last).
struct DamageCase {
  std::string name;
  const Tool* tool;
  std::string old;           // the output's content before, a file of two names
  std::vector<int> failing;  // the calls made to fail
  bool damaged;  // the old content has changed, and the error line says so
  // The cut that takes back what was written past the old end fails too:
  // a call the run makes only after a failure.
  bool taking_back_fails = false;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class DamageTest : public testing::TestWithParam<DamageCase> {};

const std::string kLongOld(3000, 'o');

// A file of two names is written in place: the part past the old end first
// (when the new content is longer), then over the old content, then cut to
// its new length. A failure before the old content changes leaves it whole,
// with the plain error line, whatever was added past its end taken back; a
// failure after it has changed gets an error line that says the file is
// damaged. strace fails the calls the row names.
TEST_P(DamageTest, FailedWriteInPlaceSaysWhetherTheFileChanged) {
  SKIP_ON_WINDOWS("strace");
  const std::string refusal = strace_refusal();
  if (!refusal.empty()) GTEST_SKIP() << refusal;
  const DamageCase& c = GetParam();
  const Tool& tool = *c.tool;
  const std::string other = "other" + tool.extension;
  const auto lay_out = [&](const TempDir& dir) {
    write_file(dir.path(tool.input), tool.input_bytes);
    write_file(dir.path(tool.output), c.old);
    ASSERT_EQ(0, link(dir.path(tool.output).c_str(), dir.path(other).c_str()));
  };
  // LeakSanitizer cannot run under a tracer; the sanitizer build checks
  // leaks everywhere else.
  const std::vector<std::string> traced = {"-f", "-E",
                                           "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<std::pair<std::string, int>> writes;
  {
    TempDir dir, trace_dir;
    lay_out(dir);
    std::vector<std::string> options = traced;
    options.insert(options.end(), {"-o", trace_dir.path("trace")});
    const RunResult run =
        run_traced(options, dir.root, tool.program, {"-w", tool.input});
    ASSERT_EQ(0, run.exit_status) << visible(run.standard_error);
    writes = writes_to(read_file(trace_dir.path("trace")), tool.output);
    ASSERT_FALSE(writes.empty()) << "no write to " << tool.output << " in "
                                 << read_file(trace_dir.path("trace"));
  }
  TempDir dir;
  lay_out(dir);
  std::vector<std::string> options = traced;
  options.insert(options.end(), {"-o", "/dev/null"});
  for (const int which : c.failing) {
    const int index = which > 0 ? which - 1 : int(writes.size()) + which;
    ASSERT_TRUE(index >= 0 && index < int(writes.size()))
        << "set-up: the run makes " << writes.size() << " writes";
    const auto& [call, number] = writes[size_t(index)];
    options.insert(
        options.end(),
        {"-e", "inject=" + call + ":error=EIO:when=" + std::to_string(number)});
  }
  if (c.taking_back_fails) {
    // ftruncate64 on a 32-bit machine.
    options.insert(options.end(),
                   {"-e", "inject=/^ftruncate(64)?$:error=EIO:when=1"});
  }
  const RunResult run =
      run_traced(options, dir.root, tool.program, {"-w", tool.input});
  expect_run(
      run, "",
      output_error(tool, "cannot write", c.damaged ? ", left damaged:" : ":"),
      1);
  const std::string now = read_file(dir.path(tool.output));
  if (!c.damaged) {
    EXPECT_EQ(visible(c.old), visible(now));
  } else {
    EXPECT_NE(visible(c.old), visible(now));
  }
  EXPECT_EQ(visible(now), visible(read_file(dir.path(other))));
  EXPECT_EQ(std::vector<std::string>{}, temporary_files(dir.root));
}

// The new text is 1472 bytes and the new icon 200: kLongOld is longer than
// both, kOldText shorter.
INSTANTIATE_TEST_SUITE_P(
    Replacement, DamageTest,
    testing::Values(
        // Over a longer file: the write over the old content, then the cut.
        DamageCase{"PixdumpOverALongerTextFails",
                   &pixdump_tool(),
                   kLongOld,
                   {1},
                   false},
        DamageCase{"PixdumpCutOfALongerTextFails",
                   &pixdump_tool(),
                   kLongOld,
                   {-1},
                   true},
        DamageCase{"PixpackOverALongerIconFails",
                   &pixpack_tool(),
                   kLongOld,
                   {1},
                   false},
        DamageCase{"PixpackCutOfALongerIconFails",
                   &pixpack_tool(),
                   kLongOld,
                   {-1},
                   true},
        // Past a shorter file's end, then over it: what was added is taken
        // back, and only when that fails too is the file changed.
        DamageCase{"PixdumpPastAShorterTextsEndFails",
                   &pixdump_tool(),
                   kOldText,
                   {1},
                   false},
        DamageCase{"PixdumpOverAShorterTextFails",
                   &pixdump_tool(),
                   kOldText,
                   {2},
                   false},
        DamageCase{"PixdumpTakingBackFails",
                   &pixdump_tool(),
                   kOldText,
                   {2},
                   true,
                   true},
        DamageCase{"PixpackPastAShorterIconsEndFails",
                   &pixpack_tool(),
                   kOldText,
                   {1},
                   false},
        DamageCase{"PixpackTakingBackFails",
                   &pixpack_tool(),
                   kOldText,
                   {2},
                   true,
                   true}),
    [](const testing::TestParamInfo<DamageCase>& param) {
      return param.param.name;
    });

}  // namespace
