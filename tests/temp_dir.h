// temp_dir.h - a temporary directory per test, and the files in it.
#ifndef PIXTOOLS_TESTS_TEMP_DIR_H_
#define PIXTOOLS_TESTS_TEMP_DIR_H_

#include <map>
#include <string>

// A fresh directory, removed with all it holds when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute path of `name` inside the directory.
  std::string path(const std::string& name = "") const;

  std::string root;
};

// Every regular file below `dir`, by its path relative to `dir`, with its
// bytes. Directories show as "name/" with no bytes, FIFOs as "name|",
// symbolic links as "name -> target".
std::map<std::string, std::string> directory_contents(const std::string& dir);

// Writes `bytes` to `path`, creating or replacing it; reads a whole file.
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);

#endif  // PIXTOOLS_TESTS_TEMP_DIR_H_
