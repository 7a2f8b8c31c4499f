// file_names-win32.cc - a path's parts are separated by '\' or '/', and a
// drive letter with its colon ("C:face.icn") begins one.
#include "sys/file_names.h"

size_t file_name_start(const char* path) {
  size_t start = 0;
  for (size_t at = 0; path[at] != '\0'; ++at) {
    if (path[at] == '\\' || path[at] == '/' || path[at] == ':') start = at + 1;
  }
  return start;
}
