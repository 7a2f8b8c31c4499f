// unattended_fuzzer.cc - pixdump and pixpack run as nobody attends them:
// without -w and with no keyboard, over a scratch directory that the input
// lays out with icon files, texts, read-only files, a directory, symbolic
// links (to files, to the directory, to /dev/null, dangling, in a loop),
// hard links and FIFOs, with pixdump's standard output or pixpack's
// standard input of the input's choosing, and a file size limit. Every
// file that was there stays as it was, as the question gets no answer; a
// new file appears only under a name that was absent, holding what the
// icon or the text says; and the questions, the error lines and the error
// count are those the documented rules give: a model runs the same command
// line (fuzz/command_line_model.h) over a model of the directory.
//
// The input: a mode byte; a byte naming the entry under which a file
// appears while a tool looks, between its existence test and its new file;
// a kind byte for each entry of the directory; the command line, a byte for
// each argument, chosen from a table (64 at most), ended by a NUL; then the
// text that the text files and pixpack's standard input hold.
//
// The file that appears meanwhile is made by a stand-in for statx(), which
// the build puts in the tools' place with the linker's --wrap: the window
// is otherwise a race no input can choose.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/capture.h"
#include "fuzz/command_line_model.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "pixdump/pixdump_conversion.h"
#include "pixdump/pixdump_driver.h"
#include "pixpack/pixpack_conversion.h"
#include "pixpack/pixpack_driver.h"
#include "sys/files.h"
#include "sys/replace_file.h"

namespace {

// The entries of the scratch directory, each of a kind the input chooses.
const char* const kEntries[] = {"a.icn", "a.txt", "b.icn", "b.txt", "c",
                                "c.txt", "c.icn", "d",     "l",     "pxp.icn"};
constexpr size_t kEntryCount = std::size(kEntries);

enum EntryKind {
  kAbsent,
  kIconFile,
  kTextFile,
  kOtherFile,     // "old": no icon file, a text of one line
  kReadOnlyIcon,  // an icon file of mode 0444
  kEmptyDirectory,
  kLinkToEntry,   // a symbolic link to another entry, or to itself
  kDanglingLink,  // to a name in a directory that does not exist
  kLinkToDevice,  // to /dev/null
  kNamedPipe,     // a FIFO
  kHardLink,      // a second name of another entry, when that is a file
  kEntryKinds
};

// The arguments a byte chooses, for each tool: names of the entries and of
// files in them, and options, but never -w.
const char* const kNames[] = {
    "a.icn",   "a.txt",   "b.icn",       "b.txt",       "c",
    "c.txt",   "c.icn",   "d",           "l",           "pxp.icn",
    "d/a.icn", "l/a.icn", "nodir/a.icn", "a.icn/x.icn", "missing.icn",
    "b.x.icn", "l/b.txt"};
const char* const kDumpOptions[] = {
    "-s",      "-h",  "/H",  "-n#",       "-n",        "-N.",
    "-f.",     "-f",  "/F#", "-oa.txt",   "-ob.txt",   "-oc.txt",
    "-oa.icn", "-ol", "-od", "-od/a.txt", "-ol/a.txt", "-onodir/a.txt",
    "-o",      "/oc", "-x",  "-"};
const char* const kPackOptions[] = {
    "-s",        "/S",      "-h",        "-n#",       "-n",
    "/N.",       "-oa.icn", "-ob.icn",   "-oc.icn",   "-oa.txt",
    "-ol",       "-od",     "-od/a.icn", "-ol/a.icn", "-onodir/a.icn",
    "-opxp.icn", "-o",      "-f",        "-"};

// The mode byte.
constexpr unsigned kPack = 1;                 // pixpack, else pixdump
constexpr unsigned kStreamShift = 1;          // two bits: the standard stream
constexpr unsigned kLimitShift = 3;           // two bits: the file size limit
constexpr long kLimits[] = {0, 0, 100, 300};  // 0: none

// pixdump's standard output, and pixpack's standard input.
enum Stream {
  kPlain,      // captured; the text
  kFailing,    // /dev/full; a directory
  kClosedEnd,  // a pipe whose reader has gone; a descriptor for writing only
  kOther,      // a descriptor for reading only; the file a.txt, if it is one
};

const char kAppeared[] = "appeared\n";

// Enough for any command line worth trying, and few enough that what a run
// writes stays well within its capture.
constexpr size_t kMostArguments = 64;

// --- The model of the directory.

struct Node {
  enum Kind { kFile, kDirectory, kLink, kFifo, kDevice } kind;
  std::string bytes;                   // a file's content, or a link's target
  std::map<std::string, int> entries;  // a directory's
  // The permission bits of a file that was there, or appeared; a new file
  // has those the process gives it.
  unsigned mode = 0;
};

// What a path resolves to: the node, or the error; for a name missing from
// a directory that exists, that directory.
struct Look {
  int error = 0;
  int node = -1;
  int directory = -1;
  std::string last;
};

class ModelTree {
 public:
  static constexpr int kRoot = 0;
  static constexpr int kDevNull = 1;

  ModelTree() {
    nodes_.push_back({Node::kDirectory, "", {}, 0});
    nodes_.push_back({Node::kDevice, "", {}, 0});
  }

  const Node& node(int id) const { return nodes_[static_cast<size_t>(id)]; }
  Node& node(int id) { return nodes_[static_cast<size_t>(id)]; }

  int add(const Node& node) {
    nodes_.push_back(node);
    return static_cast<int>(nodes_.size() - 1);
  }

  void enter(int directory, const std::string& name, int id) {
    node(directory).entries[name] = id;
  }

  // Resolves `path` from `directory` as the system does: every symbolic
  // link followed but the last name's, unless `follow`; at most 40 links.
  FUZZ_MODEL Look look(const std::string& path, bool follow,
                       int directory = kRoot, int* links = nullptr) const {
    int counted = 0;
    if (links == nullptr) links = &counted;
    Look result;
    if (path == "/dev/null") {
      result.node = kDevNull;
      return result;
    }
    FUZZ_CHECK(!path.empty() && path[0] != '/');
    size_t start = 0;
    for (;;) {
      const size_t slash = path.find('/', start);
      const bool last = slash == std::string::npos;
      const std::string name =
          path.substr(start, last ? std::string::npos : slash - start);
      FUZZ_CHECK(!name.empty() && name != "." && name != "..");
      if (name.size() > NAME_MAX) {
        result.error = ENAMETOOLONG;
        return result;
      }
      const auto entry = node(directory).entries.find(name);
      if (entry == node(directory).entries.end()) {
        result.error = ENOENT;
        if (last) result.directory = directory;
        result.last = name;
        return result;
      }
      int id = entry->second;
      if (node(id).kind == Node::kLink && (!last || follow)) {
        if (++*links > 40) {
          result.error = ELOOP;
          return result;
        }
        const Look followed = look(node(id).bytes, true, directory, links);
        if (followed.error != 0) {
          result.error = followed.error;
          return result;
        }
        id = followed.node;
      }
      if (last) {
        result.node = id;
        result.directory = directory;
        result.last = name;
        return result;
      }
      if (node(id).kind != Node::kDirectory) {
        result.error = ENOTDIR;
        return result;
      }
      directory = id;
      start = slash + 1;
    }
  }

  // The existence test: a name is present unless it is missing from a
  // directory that exists.
  FUZZ_MODEL bool present(const std::string& name) const {
    const Look found = look(name, false);
    return !(found.error == ENOENT && found.directory >= 0);
  }

  // The file a name leads to, links followed; -1 for none.
  FUZZ_MODEL int target(const std::string& name) const {
    const Look found = look(name, true);
    return found.error == 0 ? found.node : -1;
  }

  FUZZ_MODEL void create(const std::string& name, const std::string& bytes,
                         unsigned mode = 0) {
    const Look found = look(name, false);
    FUZZ_CHECK(found.error == ENOENT && found.directory >= 0);
    const int id = add({Node::kFile, bytes, {}, mode});
    enter(found.directory, found.last, id);
  }

 private:
  std::vector<Node> nodes_;
};

// --- The input.

struct Input {
  bool pack;
  Stream stream;
  long limit;
  std::string appearing;  // the entry where a file appears, or none
  unsigned char kinds[kEntryCount];
  std::vector<std::string> arguments;
  std::string text;
};

// A '/' of the text is kept only where a header names a file in the entry
// d or l ("ICON=d/"), so that no header leads out of the scratch directory:
// each other one becomes '_'.
std::string with_names_kept_inside(std::string text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '/') continue;
    const bool kept = i >= 6 && text.compare(i - 6, 5, "ICON=") == 0 &&
                      (text[i - 1] == 'd' || text[i - 1] == 'l');
    if (!kept) text[i] = '_';
  }
  return text;
}

bool read_input(const uint8_t* data, size_t size, Input* input) {
  const size_t fixed = 2 + kEntryCount;
  if (size < fixed) return false;
  input->pack = (data[0] & kPack) != 0;
  input->stream = static_cast<Stream>((data[0] >> kStreamShift) & 3);
  input->limit = kLimits[(data[0] >> kLimitShift) & 3];
  const size_t appearing = data[1] % (kEntryCount + 1);
  input->appearing = appearing < kEntryCount ? kEntries[appearing] : "";
  memcpy(input->kinds, data + 2, kEntryCount);
  size_t at = fixed;
  const size_t names = std::size(kNames);
  const size_t options =
      input->pack ? std::size(kPackOptions) : std::size(kDumpOptions);
  input->arguments.clear();
  for (; at < size && data[at] != 0; ++at) {
    if (input->arguments.size() == kMostArguments) continue;
    const size_t choice = data[at] % (names + options);
    input->arguments.push_back(choice < names ? kNames[choice]
                               : input->pack  ? kPackOptions[choice - names]
                                              : kDumpOptions[choice - names]);
  }
  if (at < size) ++at;
  input->text = with_names_kept_inside(
      std::string(reinterpret_cast<const char*>(data) + at, size - at));
  return true;
}

// An icon file of the entry `entry`, its rows from the text.
std::string icon_of(const std::string& text, size_t entry) {
  std::string icon(kModelIconHeader, kModelHeaderBytes);
  for (size_t i = kModelHeaderBytes; i < kModelIconBytes; ++i) {
    const char byte = text.empty() ? 0 : text[i % text.size()];
    icon += static_cast<char>(byte ^ static_cast<char>(entry * 29 + i));
  }
  return icon;
}

// The directory the input lays out, as a model. No file name of the command
// line leads to a FIFO, whose opening would wait for a writer: such a FIFO
// is a file instead.
ModelTree lay_out(const Input& input, const ModelRun& run) {
  ModelTree tree;
  const auto kind_of = [&](size_t entry) {
    return input.kinds[entry] % kEntryKinds;
  };
  const auto other_of = [&](size_t entry) {
    return (input.kinds[entry] / kEntryKinds) % kEntryCount;
  };
  for (size_t entry = 0; entry < kEntryCount; ++entry) {
    Node node = {Node::kFile, "", {}, 0644};
    switch (kind_of(entry)) {
      case kIconFile:
        node.bytes = icon_of(input.text, entry);
        break;
      case kReadOnlyIcon:
        node.bytes = icon_of(input.text, entry);
        node.mode = 0444;
        break;
      case kTextFile:
        node.bytes = input.text;
        break;
      case kOtherFile:
        node.bytes = "old";
        break;
      case kEmptyDirectory:
        node.kind = Node::kDirectory;
        break;
      case kNamedPipe:
        node.kind = Node::kFifo;
        break;
      default:
        continue;
    }
    tree.enter(ModelTree::kRoot, kEntries[entry], tree.add(node));
  }
  for (size_t entry = 0; entry < kEntryCount; ++entry) {
    if (kind_of(entry) != kHardLink) continue;
    const int other = tree.target(kEntries[other_of(entry)]);
    const bool own_file =
        other >= 0 && tree.node(other).kind == Node::kFile &&
        tree.look(kEntries[other_of(entry)], false).node == other;
    if (own_file) tree.enter(ModelTree::kRoot, kEntries[entry], other);
  }
  for (size_t entry = 0; entry < kEntryCount; ++entry) {
    std::string target;
    switch (kind_of(entry)) {
      case kLinkToEntry:
        target = kEntries[other_of(entry)];
        break;
      case kDanglingLink:
        target = "nowhere/x";
        break;
      case kLinkToDevice:
        target = "/dev/null";
        break;
      default:
        continue;
    }
    tree.enter(ModelTree::kRoot, kEntries[entry],
               tree.add({Node::kLink, target, {}, 0}));
  }
  for (const ModelStep& step : run.steps) {
    if (step.kind != ModelStep::kConvert || step.call.standard_input) continue;
    const int node = tree.target(step.call.source);
    if (node >= 0 && tree.node(node).kind == Node::kFifo) {
      tree.node(node) = {Node::kFile, "old", {}, 0644};
    }
  }
  return tree;
}

// --- The scratch directory.

std::string g_scratch;

void remove_inside(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  FUZZ_CHECK(dir != nullptr);
  while (const struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    struct stat status;
    FUZZ_CHECK(lstat(path.c_str(), &status) == 0);
    if (S_ISDIR(status.st_mode)) {
      remove_inside(path);
      FUZZ_CHECK(rmdir(path.c_str()) == 0);
    } else {
      FUZZ_CHECK(unlink(path.c_str()) == 0);
    }
  }
  closedir(dir);
}

void remove_scratch() {
  remove_inside(g_scratch);
  rmdir(g_scratch.c_str());
}

void put_file(const std::string& name, const Node& node) {
  const int fd =
      open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, node.bytes.data(), node.bytes.size()) ==
             static_cast<ssize_t>(node.bytes.size()));
  FUZZ_CHECK(fchmod(fd, node.mode) == 0);
  close(fd);
}

// A reader held open on every FIFO while a tool runs: a tool that opened
// one to write, which it must not, writes into it at once, and the check
// sees what it wrote, rather than waiting for ever for a reader.
std::vector<int> g_fifo_readers;

// Makes the entries of the model's directory `id` under `path` ("." for the
// scratch directory), a second name of a file as a hard link.
void materialise(const ModelTree& tree, int id, const std::string& path,
                 std::map<int, std::string>* made) {
  for (const auto& [name, child] : tree.node(id).entries) {
    const std::string at = path + "/" + name;
    const Node& node = tree.node(child);
    const auto first = made->find(child);
    if (first != made->end()) {
      FUZZ_CHECK(link(first->second.c_str(), at.c_str()) == 0);
      continue;
    }
    (*made)[child] = at;
    switch (node.kind) {
      case Node::kFile:
        put_file(at, node);
        break;
      case Node::kDirectory:
        FUZZ_CHECK(mkdir(at.c_str(), 0755) == 0);
        materialise(tree, child, at, made);
        break;
      case Node::kLink:
        FUZZ_CHECK(symlink(node.bytes.c_str(), at.c_str()) == 0);
        break;
      case Node::kFifo: {
        FUZZ_CHECK(mkfifo(at.c_str(), 0644) == 0);
        const int reader = open(at.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        FUZZ_CHECK(reader >= 0);
        g_fifo_readers.push_back(reader);
        break;
      }
      case Node::kDevice:
        FUZZ_CHECK(false);
    }
  }
}

// Nothing was written into a FIFO.
void check_fifos() {
  for (const int reader : g_fifo_readers) {
    char byte;
    FUZZ_CHECK(read(reader, &byte, 1) <= 0);
    close(reader);
  }
  g_fifo_readers.clear();
}

std::string contents_of(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    FUZZ_CHECK(got >= 0);
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  close(fd);
  return bytes;
}

// Which file of the directory each node of the model is, and back.
struct Inodes {
  std::map<int, ino_t> of_node;
  std::map<ino_t, int> of_inode;
};

// The directory `path` holds what the model's directory `id` holds: the same
// names, each of the same kind, files with the same bytes and mode, links
// to the same names, and one file for each node of the model, however many
// names it has.
void check_tree(const ModelTree& tree, int id, const std::string& path,
                Inodes* inodes) {
  const Node& directory = tree.node(id);
  size_t seen = 0;
  DIR* dir = opendir(path.c_str());
  FUZZ_CHECK(dir != nullptr);
  while (const struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const auto child = directory.entries.find(name);
    FUZZ_CHECK(child != directory.entries.end());  // nothing else is made
    ++seen;
    const std::string at = path + "/" + name;
    const Node& node = tree.node(child->second);
    struct stat status;
    FUZZ_CHECK(lstat(at.c_str(), &status) == 0);
    FUZZ_CHECK(
        inodes->of_node.emplace(child->second, status.st_ino).first->second ==
        status.st_ino);
    FUZZ_CHECK(
        inodes->of_inode.emplace(status.st_ino, child->second).first->second ==
        child->second);
    switch (node.kind) {
      case Node::kFile:
        FUZZ_CHECK(S_ISREG(status.st_mode));
        FUZZ_CHECK(contents_of(at) == node.bytes);
        if (node.mode != 0) FUZZ_CHECK((status.st_mode & 0777) == node.mode);
        break;
      case Node::kDirectory:
        FUZZ_CHECK(S_ISDIR(status.st_mode));
        check_tree(tree, child->second, at, inodes);
        break;
      case Node::kLink: {
        FUZZ_CHECK(S_ISLNK(status.st_mode));
        char target[256];
        const ssize_t length = readlink(at.c_str(), target, sizeof target);
        FUZZ_CHECK(length >= 0 &&
                   std::string(target, static_cast<size_t>(length)) ==
                       node.bytes);
        break;
      }
      case Node::kFifo:
        FUZZ_CHECK(S_ISFIFO(status.st_mode));
        break;
      case Node::kDevice:
        FUZZ_CHECK(false);
    }
  }
  closedir(dir);
  FUZZ_CHECK(seen == directory.entries.size());
}

// --- The stand-in for statx: a file appears under the chosen name at the
// tool's first look at it, when the look finds it absent.

std::string g_appearing;
bool g_appeared;

}  // namespace

extern "C" int __real_statx(int dirfd, const char* path, int flags,
                            unsigned mask, struct statx* status);

extern "C" int __wrap_statx(int dirfd, const char* path, int flags,
                            unsigned mask, struct statx* status) {
  const int result = __real_statx(dirfd, path, flags, mask, status);
  if (result != 0 && errno == ENOENT && !g_appeared && !g_appearing.empty() &&
      (flags & AT_SYMLINK_NOFOLLOW) != 0 && g_appearing == path) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    FUZZ_CHECK(fd >= 0 && fchmod(fd, 0644) == 0);
    const ssize_t size = static_cast<ssize_t>(sizeof kAppeared - 1);
    FUZZ_CHECK(write(fd, kAppeared, sizeof kAppeared - 1) == size);
    close(fd);
    g_appeared = true;
    errno = ENOENT;
  }
  return result;
}

namespace {

// --- The model of the conversions.

// How writing an output ended, in the model.
enum class Written { kWritten, kRefused, kSameFile, kCannotWrite };

struct Expected {
  ModelTree tree;
  std::string out;
  std::string err;
  int errors = 0;
  bool appeared = false;
};

// An output written without -w and with no keyboard: never over the input,
// and only under an absent name; a name that is present gets the question,
// which no key answers. Where a file appears under the name as the tool
// looks, the new file, written whole first, cannot take the name, and the
// look after that asks.
FUZZ_MODEL Written write_output(Expected* expected, const Input& input,
                                const char* label, const std::string& name,
                                int source, const std::string& bytes) {
  ModelTree& tree = expected->tree;
  if (source >= 0 && tree.target(name) == source) return Written::kSameFile;
  const bool too_large =
      input.limit > 0 && bytes.size() > static_cast<size_t>(input.limit);
  if (!tree.present(name)) {
    if (name == input.appearing && !expected->appeared) {
      tree.create(name, kAppeared, 0644);
      expected->appeared = true;
      if (too_large) return Written::kCannotWrite;
      expected->err += model_question(label, name);
      return Written::kRefused;
    }
    if (too_large) return Written::kCannotWrite;
    tree.create(name, bytes);
    return Written::kWritten;
  }
  expected->err += model_question(label, name);
  return Written::kRefused;
}

// A file to read, as opening it gives it: its node, or an error line's
// reason to fail. A device reads as empty.
FUZZ_MODEL bool read_source(const ModelTree& tree, const std::string& name,
                            int* node, std::string* bytes) {
  *node = tree.target(name);
  if (*node < 0 || tree.node(*node).kind == Node::kDirectory) return false;
  FUZZ_CHECK(tree.node(*node).kind != Node::kFifo);
  *bytes = tree.node(*node).bytes;
  if (tree.node(*node).kind != Node::kFile) *node = -1;
  return true;
}

// pixdump's conversion of one icon file; false when the run ends.
FUZZ_MODEL bool dump(Expected* expected, const Input& input,
                     const ModelCall& call) {
  int source;
  std::string icon;
  std::string failure;
  if (!read_source(expected->tree, call.source, &source, &icon)) {
    failure = model_error_line("cannot open icn-file:", call.source);
  } else if (!model_is_icon_file(icon)) {
    failure = model_error_line("illegal icn-file:", call.source);
  } else {
    const std::string text =
        model_picture_text(icon, call.on_char, call.off_char,
                           call.headers ? &call.source : nullptr);
    if (call.standard_output) {
      switch (input.stream) {
        case kPlain:
          expected->out += text;
          return true;
        case kClosedEnd:  // nothing more can reach it
          expected->err +=
              model_error_line("cannot write text file:", "standard output");
          ++expected->errors;
          return false;
        case kFailing:
        case kOther:
          failure =
              model_error_line("cannot write text file:", "standard output");
          break;
      }
    } else {
      switch (write_output(expected, input, "Output file", call.output_name,
                           source, text)) {
        case Written::kWritten:
        case Written::kRefused:
          break;
        case Written::kSameFile:
          failure =
              model_error_line("text file is the icn-file:", call.output_name);
          break;
        case Written::kCannotWrite:
          failure =
              model_error_line("cannot write text file:", call.output_name);
          break;
      }
    }
  }
  if (!failure.empty()) {
    expected->err += failure;
    ++expected->errors;
  }
  return true;
}

// pixpack's conversion of one text source: standard input comes from the
// text, from a directory, from a descriptor open for writing, or from the
// file a.txt (`stdin_node`, when the layout has it).
FUZZ_MODEL void pack(Expected* expected, const Input& input,
                     const ModelCall& call, int stdin_node) {
  const std::string text_name =
      call.standard_input ? "standard input" : call.source;
  int source = -1;
  std::string text;
  bool opened = true;
  if (!call.standard_input) {
    opened = read_source(expected->tree, call.source, &source, &text);
  } else if (input.stream == kPlain ||
             (input.stream == kOther && stdin_node < 0)) {
    text = input.text;
  } else if (input.stream == kOther) {
    source = stdin_node;
    text = expected->tree.node(stdin_node).bytes;
  } else {
    opened = false;
  }
  if (!opened) {
    expected->err += model_error_line("cannot open text-file:", text_name);
    ++expected->errors;
    return;
  }
  // The one failure of a text: an icon that would be the text itself
  // before one that cannot be written, and of those the last.
  std::string failure;
  bool onto_itself = false;
  for (const ModelPicture& picture :
       model_pictures(text, call.headers, call.on_char, call.output_name)) {
    const Written written = write_output(expected, input, "Icon file",
                                         picture.name, source, picture.icon);
    if (written == Written::kRefused) break;  // ends the text
    if (written == Written::kSameFile) {
      failure = model_error_line("icn-file is the text-file:", picture.name);
      onto_itself = true;
    } else if (written == Written::kCannotWrite && !onto_itself) {
      failure = model_error_line("cannot write icn-file:", picture.name);
    }
  }
  if (!failure.empty()) {
    expected->err += failure;
    ++expected->errors;
  }
}

FUZZ_MODEL void expect(Expected* expected, const Input& input,
                       const ModelRun& run, int stdin_node) {
  for (const ModelStep& step : run.steps) {
    if (step.kind == ModelStep::kMissingOperand) {
      expected->err += model_error_line("missing operand ", step.argument);
      continue;
    }
    if (step.kind == ModelStep::kIllegalOption) {
      expected->err += model_error_line("illegal option ", step.argument);
      ++expected->errors;
      return;
    }
    FUZZ_CHECK(!step.call.overwrite);
    if (input.pack) {
      pack(expected, input, step.call, stdin_node);
    } else if (!dump(expected, input, step.call)) {
      return;
    }
  }
}

// --- The run.

bool g_skip;

// Once: the scratch directory, and the process as a tool starts: SIGPIPE
// ignored (so that a reader that has gone shows as an error), the file size
// limit a write failure, the standard streams open. A process with a
// controlling terminal would wait at the question for a key: it runs
// nothing.
bool set_up() {
  if (!g_scratch.empty()) return !g_skip;
  const char* base = getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
      "/pixtools-fuzz-XXXXXX";
  FUZZ_CHECK(mkdtemp(&pattern[0]) != nullptr);
  g_scratch = pattern;
  atexit(remove_scratch);
  const int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0) {
    close(tty);
    dprintf(fuzz_report_fd(),
            "unattended: skipped, as this process has a controlling terminal "
            "where the question would wait for a key; run it under setsid\n");
    g_skip = true;
    return false;
  }
  signal(SIGPIPE, SIG_IGN);
  report_size_limit_as_write_failure();
  reserve_standard_streams();
  return true;
}

int open_checked(const char* name, int flags) {
  const int fd = open(name, flags | O_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  return fd;
}

// The descriptor pixdump's standard output or pixpack's standard input is
// given; -1 to capture pixdump's standard output.
int stream_for(const Input& input, bool* a_txt) {
  *a_txt = false;
  if (!input.pack) {
    switch (input.stream) {
      case kPlain:
        return -1;
      case kFailing:
        return open_checked("/dev/full", O_WRONLY);
      case kClosedEnd: {
        int ends[2];
        FUZZ_CHECK(pipe2(ends, O_CLOEXEC) == 0);
        close(ends[0]);
        return ends[1];
      }
      case kOther:
        return open_checked("/dev/null", O_RDONLY);
    }
  }
  if (input.stream == kFailing) return open_checked(".", O_RDONLY);
  if (input.stream == kClosedEnd) return open_checked("/dev/null", O_WRONLY);
  if (input.stream == kOther) {
    struct stat status;
    if (stat("a.txt", &status) == 0 && S_ISREG(status.st_mode)) {
      *a_txt = true;
      return open_checked("a.txt", O_RDONLY);
    }
  }
  const int fd = memfd_create("standard-input", MFD_CLOEXEC);
  FUZZ_CHECK(fd >= 0);
  FUZZ_CHECK(write(fd, input.text.data(), input.text.size()) ==
             static_cast<ssize_t>(input.text.size()));
  FUZZ_CHECK(lseek(fd, 0, SEEK_SET) == 0);
  return fd;
}

void set_file_size_limit(long bytes) {
  struct rlimit limit;
  FUZZ_CHECK(getrlimit(RLIMIT_FSIZE, &limit) == 0);
  limit.rlim_cur = bytes > 0 ? static_cast<rlim_t>(bytes) : limit.rlim_max;
  FUZZ_CHECK(setrlimit(RLIMIT_FSIZE, &limit) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Input input;
  if (!set_up() || !read_input(data, size, &input)) return 0;
  const ModelTool tool = input.pack ? ModelTool::kPack : ModelTool::kDump;
  const ModelRun run = model_command_line(tool, input.arguments);
  if (run.kind != ModelRun::kConvert) return 0;  // the argument targets' part

  const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(home >= 0);
  FUZZ_CHECK(chdir(g_scratch.c_str()) == 0);
  remove_inside(".");
  Expected expected;
  expected.tree = lay_out(input, run);
  std::map<int, std::string> made;
  materialise(expected.tree, ModelTree::kRoot, ".", &made);

  std::vector<const char*> argv = {input.pack ? "pixpack" : "pixdump"};
  for (const std::string& argument : input.arguments) {
    argv.push_back(argument.c_str());
  }
  const int argc = static_cast<int>(argv.size());
  bool a_txt;
  const int stream = stream_for(input, &a_txt);
  const int stdin_node = a_txt ? expected.tree.target("a.txt") : -1;
  int errors;
  std::string out;
  std::string err;
  {
    PipeCapture err_capture(kStandardError);
    // pixdump's standard output goes where the input chose, or is captured;
    // pixpack's must stay empty.
    std::optional<PipeCapture> out_capture;
    std::optional<StreamSwap> out_swap;
    std::optional<StreamSwap> in_swap;
    if (input.pack || stream < 0) {
      out_capture.emplace(kStandardOutput);
    } else {
      out_swap.emplace(kStandardOutput, stream);
    }
    if (input.pack) in_swap.emplace(kStandardInput, stream);
    g_appearing = input.appearing;
    g_appeared = false;
    // A run of a tool keeps the directory it writes in for its next file;
    // the scratch directory is made anew for every run of this process.
    forget_kept_directory();
    set_file_size_limit(input.limit);
    errors = input.pack ? run_pixpack(argc, argv.data(), convert_text_source)
                        : run_pixdump(argc, argv.data(), convert_icon_file);
    set_file_size_limit(0);
    g_appearing.clear();
    in_swap.reset();
    out_swap.reset();
    if (out_capture) out = out_capture->finish();
    err = err_capture.finish();
  }
  if (stream >= 0) close(stream);

  expect(&expected, input, run, stdin_node);
  FUZZ_CHECK(g_appeared == expected.appeared);
  FUZZ_CHECK(errors == expected.errors);
  FUZZ_CHECK(err == expected.err);
  FUZZ_CHECK(out == expected.out);
  Inodes inodes;
  check_tree(expected.tree, ModelTree::kRoot, ".", &inodes);
  check_fifos();

  FUZZ_CHECK(fchdir(home) == 0);
  close(home);
  return 0;
}
