// icon_reader.h - an icon file read whole from a descriptor and judged.
#ifndef PIXTOOLS_ICON_ICON_READER_H_
#define PIXTOOLS_ICON_ICON_READER_H_

#include "icon/icon_format.h"
#include "sys/input_file.h"

// What reading an icon file found.
enum class IconReadResult {
  kValid,      // 200 bytes with the right header
  kIllegal,    // not 200 bytes, or a wrong header
  kReadFailed  // the file could not be read (a directory, an I/O error)
};

// Reads the icon file open on `fd` to its end, or one byte past a record,
// into `icon` and judges it. `known_length` is the length of a regular file
// as the file system gives it, or -1 where there is none (a pipe, a
// device): a file known to hold a record is read in one piece, and any
// other is measured by reading, as surely as a regular file. Does not close
// `fd`.
IconReadResult read_icon_file(int fd, long known_length, IconRecord* icon);

// The bytes read_icon_file() read: all of the file up to one byte past a
// record, so that a file that is no icon file can be told for what it is.
struct IconFileBytes {
  unsigned char bytes[kIconBytes + 1];
  size_t length;
};

// As read_icon_file(), and gives the bytes it read in `read`.
IconReadResult read_icon_file(int fd, long known_length, IconRecord* icon,
                              IconFileBytes* read);

// As read_icon_file(), for an input opened and looked at by open_input().
IconReadResult read_icon_file(const InputFile& input, IconRecord* icon,
                              IconFileBytes* read);

#endif  // PIXTOOLS_ICON_ICON_READER_H_
