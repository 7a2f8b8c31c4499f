// temp_dir-win32.cc - temporary directories and file helpers for the tests,
// in the user's temporary directory of Windows.
#include "tests/temp_dir.h"

#include <windows.h>

#include "gtest/gtest.h"

namespace {

// Calls `visit` with the name of every entry of `dir` but "." and "..", and
// whether it is a directory.
template <typename Visit>
void for_each_entry(const std::string& dir, Visit visit) {
  WIN32_FIND_DATAA entry;
  const HANDLE listing = FindFirstFileA((dir + "\\*").c_str(), &entry);
  if (listing == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    visit(name, (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
}

// Removes `path` and all below it; a read-only file, which a test may
// leave, is made writable first.
void remove_tree(const std::string& path) {
  for_each_entry(path, [&](const std::string& name, bool is_directory) {
    const std::string full = path + "\\" + name;
    if (is_directory) {
      remove_tree(full);
    } else {
      SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(full.c_str());
    }
  });
  RemoveDirectoryA(path.c_str());
}

void collect(const std::string& dir, const std::string& prefix,
             std::map<std::string, std::string>* contents) {
  for_each_entry(dir, [&](const std::string& name, bool is_directory) {
    if (is_directory) {
      (*contents)[prefix + name + "/"] = "";
      collect(dir + "\\" + name, prefix + name + "/", contents);
    } else {
      (*contents)[prefix + name] = read_file(dir + "\\" + name);
    }
  });
}

}  // namespace

TempDir::TempDir() {
  char base[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof base, base);
  if (length == 0 || length > MAX_PATH) {
    ADD_FAILURE() << "set-up: no temporary directory";
    return;
  }
  // The process and a count make the name unique; one taken is skipped.
  static unsigned count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    root = std::string(base) + "pixtools-test-" +
           std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(++count);
    if (CreateDirectoryA(root.c_str(), nullptr)) return;
  }
  ADD_FAILURE() << "set-up: cannot make a temporary directory";
}

TempDir::~TempDir() { remove_tree(root); }

std::string TempDir::path(const std::string& name) const {
  return name.empty() ? root : root + "\\" + name;
}

std::map<std::string, std::string> directory_contents(const std::string& dir) {
  std::map<std::string, std::string> contents;
  collect(dir, "", &contents);
  return contents;
}
