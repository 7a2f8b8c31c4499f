// e2e_support.cc - fixtures and expected texts for the end-to-end tests.
#include "tests/e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

std::string face_icon() { return read_file(EXAMPLES_DIR "/face.icn"); }
std::string face_text() { return read_file(EXAMPLES_DIR "/face.txt"); }

Files example_icons() {
  Files icons;
  for (const auto& [name, bytes] : directory_contents(EXAMPLES_DIR)) {
    // The length test comes first because for a shorter name `size() - 4` would wrap round and
    // compare() would throw; a file called just ".icn" is left out too.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".icn") == 0)
      icons[name] = bytes;
  }
  // Without this, a test that loops over the icons would pass having checked nothing.
  if (icons.empty()) ADD_FAILURE() << "set-up: no icon in the gallery";
  return icons;
}

std::string icon_with_rows(const std::string& row) {
  // The length 8 is given because the header holds zero bytes: built from the bare literal, the
  // string would end after its first byte. With 32 rows of 6 bytes the icon comes to 200 bytes,
  // which holds only if the caller's `row` is 6 bytes long.
  std::string icon("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);
  for (int r = 0; r < 32; ++r) icon += row;
  return icon;
}

std::string random_icon(std::mt19937* random) {
  std::string icon("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);
  // 192 is 32 rows of 6 bytes. Each byte takes the low 8 bits of one draw, so a generator seeded
  // alike yields the same icon again.
  for (int i = 0; i < 192; ++i) icon += char((*random)() & 0xFF);
  return icon;
}

std::string with_spare_bits_cleared(std::string icon) {
  // The last byte of each row, after the 8-byte header: offset 13 for row 0, 199 for row 31. Its
  // high four bits are pixels 41 to 44 and stay; the low four are spare. The icon must hold all
  // 200 bytes.
  for (size_t row = 0; row < 32; ++row) icon[8 + row * 6 + 5] &= char(0xF0);
  return icon;
}

std::string replace_chars(std::string text, char on, char off) {
  // One pass judges each character by its original value, so `on` and `off` may themselves be '0'
  // or '1': with the two swapped, "10" becomes "01", where two replacements in a row would make
  // both alike.
  for (char& c : text) {
    if (c == '1') {
      c = on;
    } else if (c == '0') {
      c = off;
    }
  }
  return text;
}

std::string repeated_row(const std::string& row_text) {
  std::string text;
  for (int r = 0; r < 32; ++r) text += row_text + "\r\n";
  return text;
}

std::string help_screen(Tool tool) {
  if (tool == Tool::kDump) {
    return usage_screen(tool) +
           "\t\t--view : draw each icon at the terminal, two rows a line; no "
           "file written\r\n";
  }
  return usage_screen(tool) +
         "\t\t--strict : refuse a picture not drawn as meant, saying why\r\n"
         "\t\t--view : show each icon it would write, two rows a line; no file "
         "written\r\n";
}

std::string usage_screen(Tool tool) {
  if (tool == Tool::kDump) {
    return "\r\n\tpixdump ver " PIXTOOLS_VERSION
           " : pixdump converter\r\n\r\n"
           "\tUsage: pixdump [-w] [-s] [-ooutfile] [-n[a]] [-f[b]] [-h] "
           "filenames... "
           "\r\n"
           "\t\t-w : overwrite even if output file exists\r\n"
           "\t\t-s : output to standard-out\r\n"
           "\t\t-o : output file-name is disignated as 'outfile'\r\n"
           "\t\t-n[a] : set 'a' as on-char.  (if not exist 'a' then blank)\r\n"
           "\t\t-f[b] : set 'b' as off-char. (if not exist 'b' then blank)\r\n"
           "\t\t-h : add headers\r\n";
  }
  return "\r\n\tpixpack ver " PIXTOOLS_VERSION
         " : pixpack converter\r\n\r\n"
         "\tUsage: pixpack [-w] [-s] [-oicnfile] [-n[a]] [-h] filenames... \r\n"
         "\t\t-w : overwrite even if icon file exists\r\n"
         "\t\t-s : input from standard-in\r\n"
         "\t\t-o : output file-name is disignated as 'icnfile'\r\n"
         "\t\t-n[a] : set 'a' as on-char.  (if not exist 'a' then blank)\r\n"
         "\t\t-h : get information from headers\r\n";
}

std::string error_line(const std::string& message,
                       const std::string& argument) {
  // The message brings its own colon: "cannot write text file:" and "face.txt" give `error :
  // cannot write text file: "face.txt"` between the line ends.
  return "\r\n\terror : " + message + " \"" + argument + "\"\r\n";
}

std::string question(const std::string& label, const std::string& name) {
  // No line end follows the question, so expected text that goes on after it must supply its own.
  return "\r\n" + label + " \"" + name +
         "\" already exists. Overwrite? (y/else)";
}

void expect_run(const RunResult& run, const std::string& standard_output,
                const std::string& standard_error, int exit_status) {
  // These are EXPECT checks, not ASSERT, so one failing run reports its timeout, signal, outputs
  // and status together.
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ(visible(standard_output), visible(run.standard_output));
  EXPECT_EQ(visible(standard_error), visible(run.standard_error));
  EXPECT_EQ(exit_status, run.exit_status);
}

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

std::vector<int> make_files(const std::string& dir, const Files& files) {
  // Two passes over `files`: a hard link needs its target to exist, and the map's name order may
  // put the link first, as with "a => b" before "b".
  std::vector<int> feeders;
  for (const auto& [name, bytes] : files) {
    const std::string path = dir + "/" + name;
    const size_t arrow = name.find(" -> ");
    if (arrow != std::string::npos) {
      const std::string link = dir + "/" + name.substr(0, arrow);
      // The target is stored as written, without `dir`, so a relative one resolves from the link's
      // own directory: "l -> face.icn" makes `l` point to "face.icn" beside it.
      if (symlink(name.substr(arrow + 4).c_str(), link.c_str()) != 0)
        ADD_FAILURE() << "set-up: symlink " << name;
    } else if (name.find(" => ") != std::string::npos) {
      continue;  // once the file it names is there
    } else if (name.back() == '/') {
      // A directory is made before what lies in it, since "sub/" sorts ahead of "sub/x".
      mkdir(path.c_str(), 0755);
    } else if (name.back() == '|') {
      const std::string fifo = path.substr(0, path.size() - 1);
      mkfifo(fifo.c_str(), 0644);
      // Opening a FIFO for writing blocks until a reader opens it, so a child does it while the
      // test goes on to start the program.
      const pid_t feeder = fork();
      if (feeder == 0) {
        const int fd = open(fifo.c_str(), O_WRONLY);
        // _exit() keeps the child from running the test program's exit handlers or flushing its
        // copy of buffered output.
        if (fd >= 0 && write(fd, bytes.data(), bytes.size()) < 0) _exit(1);
        _exit(0);
      }
      feeders.push_back(feeder);
    } else {
      write_file(path, bytes);
    }
  }
  for (const auto& [name, bytes] : files) {
    const size_t arrow = name.find(" => ");
    if (arrow == std::string::npos) continue;
    const std::string other = dir + "/" + name.substr(arrow + 4);
    const std::string link = dir + "/" + name.substr(0, arrow);
    if (::link(other.c_str(), link.c_str()) != 0)
      ADD_FAILURE() << "set-up: link " << name;
  }
  return feeders;
}

void expect_directory(const std::string& dir, const Files& expected) {
  const Files after = directory_contents(dir);
  for (const auto& [name, bytes] : expected) {
    if (!after.count(name)) {
      ADD_FAILURE() << "missing file " << name;
    } else {
      EXPECT_EQ(visible(bytes), visible(after.at(name))) << "in file " << name;
    }
  }
  for (const auto& [name, bytes] : after) {
    EXPECT_TRUE(expected.count(name)) << "unexpected file " << name;
  }
}

namespace {

// `text` with every "$DIR" replaced by `dir`.
std::string expand(const std::string& text, const std::string& dir) {
  std::string expanded = text;
  // The search resumes after the inserted text, so a `dir` that itself contained "$DIR" would not
  // be expanded again and the loop ends.
  for (size_t at = expanded.find("$DIR"); at != std::string::npos;
       at = expanded.find("$DIR", at + dir.size())) {
    expanded.replace(at, 4, dir);
  }
  return expanded;
}

// Ends and reaps the processes that fed FIFOs.
void end_feeders(const std::vector<int>& feeders) {
  for (const int feeder : feeders) {
    kill(feeder, SIGKILL);  // one the program never read from still waits
    waitpid(feeder, nullptr, 0);
  }
}

// What a directory laid out from `before` holds after a run that created or
// changed `changed` and removed `removed`: FIFOs and symbolic links as
// directory_contents() lists them, a hard link "name => other" as the file
// `name` with the bytes of `other`.
Files directory_after(const Files& before, const Files& changed,
                      const std::vector<std::string>& removed) {
  Files after;
  for (const auto& [name, bytes] : before) {
    const size_t arrow = name.find(" => ");
    if (arrow != std::string::npos) {
      const auto other = before.find(name.substr(arrow + 4));
      // The target is looked up as a plain key of `before`; one not found there counts as empty.
      after[name.substr(0, arrow)] = other != before.end() ? other->second : "";
    } else if (name.back() == '|') {
      after[name] = "";  // what a FIFO held is gone once read
    } else {
      after[name] = bytes;
    }
  }
  for (const std::string& name : removed) {
    if (after.erase(name) == 0) {
      ADD_FAILURE() << "set-up: removed file " << name << " is not in before";
    }
  }
  // Changes come after removals, so a name in both ends up present with its new bytes. A change
  // touches that name alone: when a hard-linked file is rewritten in place, the case must list
  // both names.
  for (const auto& [name, bytes] : changed) after[name] = bytes;
  return after;
}

}  // namespace

void check_case(const std::string& program, const ProgramCase& c) {
  // The skip returns from this function before anything is laid out or any feeder is forked.
  if (!c.linux_only.empty()) SKIP_ON_WINDOWS(c.linux_only);
  TempDir dir;
  const std::vector<int> feeders = make_files(dir.root, c.before);
  Invocation invocation;
  invocation.program = program;
  for (const std::string& arg : c.args)
    invocation.args.push_back(expand(arg, dir.root));
  invocation.dir = dir.root;
  invocation.standard_input = c.standard_input;
  invocation.standard_input_path = expand(c.standard_input_path, dir.root);
  invocation.standard_output_path = c.standard_output_path;
  invocation.close_standard_output = c.close_standard_output;
  invocation.max_file_bytes = c.max_file_bytes;
  invocation.max_open_files = c.max_open_files;
  const RunResult run = run_program(invocation);
  // Feeders are ended before the checks, once the program can no longer read from them.
  end_feeders(feeders);
  expect_run(run, c.out, expand(c.err, dir.root), c.status);
  expect_directory(dir.root, directory_after(c.before, c.changed, c.removed));
}
