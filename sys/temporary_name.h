// temporary_name.h - the name of the temporary file that a replacement
// writes beside the file it replaces. Internal to the file operations.
#ifndef PIXTOOLS_SYS_TEMPORARY_NAME_H_
#define PIXTOOLS_SYS_TEMPORARY_NAME_H_

#include <cstddef>

// Puts into `temporary` (room for `most_directory_bytes` + 32 bytes) the
// name of a temporary file beside `path`: ".pix", the number of `process`
// and ".tmp", in the directory part of `path`; `attempt` tells apart the
// names tried after one that was taken. One process uses one name for all
// its files, each renamed away before the next, so that a batch does not
// leave the directory a new name to forget for every file. Built without
// the heap, so that a replacement makes the same system calls whatever the
// names. False when the directory part is longer than
// `most_directory_bytes`.
bool temporary_name_beside(const char* path, unsigned long process,
                           unsigned attempt, size_t most_directory_bytes,
                           char* temporary);

#endif  // PIXTOOLS_SYS_TEMPORARY_NAME_H_
