// temp_dir-posix.cc - temporary directories and file helpers for the tests.
#include "tests/temp_dir.h"

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gtest/gtest.h"

namespace {

// Handles files and directories alike, since remove() takes both; a failure returns nonzero, which
// makes nftw() stop the walk there.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

void collect(const std::string& dir, const std::string& prefix,
             std::map<std::string, std::string>* contents) {
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const struct dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string full = dir + "/" + name;
    struct stat attributes;
    // lstat() reports a link itself, so a link to a directory is listed and not entered, and a
    // link cycle cannot cause endless recursion.
    if (lstat(full.c_str(), &attributes) != 0) continue;
    // FIFOs are sorted out before the last branch because opening one to read would block until a
    // writer came.
    if (S_ISDIR(attributes.st_mode)) {
      (*contents)[prefix + name + "/"] = "";
      collect(full, prefix + name + "/", contents);
    } else if (S_ISFIFO(attributes.st_mode)) {
      (*contents)[prefix + name + "|"] = "";
    } else if (S_ISLNK(attributes.st_mode)) {
      char target[4096];
      // readlink() adds no terminating NUL, so the string is built from the returned length.
      const ssize_t length = readlink(full.c_str(), target, sizeof target);
      (*contents)[prefix + name + " -> " +
                  std::string(target, length > 0 ? size_t(length) : 0)] = "";
    } else {
      (*contents)[prefix + name] = read_file(full);
    }
  }
  closedir(listing);
}

}  // namespace

TempDir::TempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern =
      std::string(base && *base ? base : "/tmp") + "/pixtools-test-XXXXXX";
  // mkdtemp() writes the chosen name over the X's in place, so `pattern` is the real path only
  // afterwards.
  if (mkdtemp(&pattern[0]) == nullptr) {
    ADD_FAILURE() << "set-up: cannot make a temporary directory";
  }
  root = pattern;
}

TempDir::~TempDir() {
  // FTW_DEPTH visits entries before their directory, which must be empty to be removed; FTW_PHYS
  // keeps the walk from following links out of the tree.
  nftw(root.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::path(const std::string& name) const {
  return name.empty() ? root : root + "/" + name;
}

std::map<std::string, std::string> directory_contents(const std::string& dir) {
  std::map<std::string, std::string> contents;
  // With an empty prefix, file "b" in subdirectory "a" gets the key "a/b".
  collect(dir, "", &contents);
  return contents;
}
