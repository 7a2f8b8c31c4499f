// file_names-posix.cc - a path's parts are separated by '/' alone.
#include "sys/file_names.h"

#include <cstring>

size_t file_name_start(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash == nullptr ? 0 : static_cast<size_t>(slash - path) + 1;
}
