// file_io.h - the few file operations the tools need, on plain descriptors,
// each retried when a signal interrupts it.
#ifndef PIXTOOLS_COMMON_FILE_IO_H_
#define PIXTOOLS_COMMON_FILE_IO_H_

#include <cstddef>

#include "common/file_attributes.h"

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Opens `name` for reading. -1 on failure.
int open_for_reading(const char* name);

// Reads until `size` bytes are in or the end of the file is met. Yields the
// number of bytes read, or -1 when a read failed.
long read_up_to(int fd, void* buffer, size_t size);

// One read of at most `size` bytes: what is there now, 0 at the end of the
// file, -1 when the read failed.
long read_some(int fd, void* buffer, size_t size);

// Writes all `size` bytes. False when a write failed.
bool write_all(int fd, const void* data, size_t size);

// True when the write that failed last found no reader left: a pipe whose
// reader has gone, with SIGPIPE ignored (its default ends the tool first).
bool reader_is_gone();

// True when `fd` is a terminal, where a name may not be shown as it is.
bool is_terminal(int fd);

// False when closing reports an error (a delayed write failure among them).
bool close_file(int fd);

// How replace_file() ended.
enum class ReplaceResult {
  kReplaced,     // the file now holds the new content, whole
  kCannotOpen,   // the file cannot be created or opened: nothing changed
  kCannotWrite,  // writing failed: the file that was there is as it was
  kDamaged,      // writing in place failed after the old content began to
                 // change: the file holds neither
  kAppeared,     // a file appeared under a name that was absent: untouched
  kGone          // the file looked at was removed since: nothing written
};

// Makes `size` bytes at `data` the whole content of the file `name`, which
// `attributes` describes as it was looked at last, after any question. A
// file the user may not write is not replaced (kCannotOpen), as a plain open
// for writing would refuse it. Whatever fails, the file that was there keeps
// its old content whole and a new file is not left half-written: the
// content goes to a temporary file in the same directory, given everything
// the old file carries (owner, group, permission bits, ACL entries,
// extended attributes, inode flags) as read after the question, and renamed
// over it once written whole. A symbolic link stays a link and its target is
// replaced. Where a rename would lose something (a device, a FIFO, a file
// of several hard links, an attribute no other file can be given, a mount
// point, a directory that forbids the temporary file or its rename) the
// file is written in place, and only an I/O error in the middle of that
// leaves it changed (kDamaged): a full disk or the size limit shows before
// its first byte changes. With `only_if_absent`, a file that appeared under
// an absent name since it was looked at is left alone. No temporary file
// outlives the call, and where the file system allows it has a name only
// for the moment of its rename: the signals that would end the tool wait
// while one exists.
ReplaceResult replace_file(const char* name, const FileAttributes& attributes,
                           bool only_if_absent, const void* data, size_t size);

// Makes sure descriptors 0, 1 and 2 are open, so that no file the tools open
// takes the place of a closed standard stream. A closed stream is replaced by
// /dev/null opened the wrong way round, so every use of it still fails.
void reserve_standard_streams();

// A write past the file size limit (ulimit -f) fails like any other write
// instead of killing the tool, so that it is reported and the run goes on.
void report_size_limit_as_write_failure();

#endif  // PIXTOOLS_COMMON_FILE_IO_H_
