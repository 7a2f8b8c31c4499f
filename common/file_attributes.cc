// file_attributes.cc - the existence test.
#include "common/file_attributes.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// True when the directory that would hold `name` exists.
bool directory_part_exists(const char* name) {
  const char* slash = strrchr(name, '/');
  std::string directory = ".";
  if (slash == name) {
    directory = "/";
  } else if (slash != nullptr) {
    directory.assign(name, static_cast<size_t>(slash - name));
  }
  struct stat attributes;
  return stat(directory.c_str(), &attributes) == 0 &&
         S_ISDIR(attributes.st_mode);
}

}  // namespace

bool file_is_present(const char* name) {
  if (name[0] == '\0') return true;
  struct stat attributes;
  if (lstat(name, &attributes) == 0) return true;
  // The system gives ENOENT for a missing directory part too; only a missing
  // name in a directory that exists is "not found".
  if (errno != ENOENT) return true;
  return !directory_part_exists(name);
}
