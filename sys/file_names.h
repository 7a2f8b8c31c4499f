// file_names.h - where a path's own file name begins, by the rules of the
// system the tools run on.
#ifndef PIXTOOLS_SYS_FILE_NAMES_H_
#define PIXTOOLS_SYS_FILE_NAMES_H_

#include <cstddef>

// The index in `path` of its last part, the file's own name: after the last
// character that ends a directory part ('/'; on Windows also '\' and the
// colon of a drive letter). 0 when there is none.
size_t file_name_start(const char* path);

#endif  // PIXTOOLS_SYS_FILE_NAMES_H_
