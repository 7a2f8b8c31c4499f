// replace_file.h - a file replaced whole or not at all, keeping everything
// it was: the system's part of writing an output file.
#ifndef PIXTOOLS_SYS_REPLACE_FILE_H_
#define PIXTOOLS_SYS_REPLACE_FILE_H_

#include <cstddef>

#include "sys/file_status.h"

// How writing an output file ended: what the replacement of a file below
// yields, and what the question and the same-file test before it add
// (kRefused, kSameFile).
enum class WriteResult {
  kWritten,      // the file now holds the new content, whole
  kRefused,      // the user said no at the question: nothing written
  kSameFile,     // the name leads to the input itself: nothing asked or
                 // written
  kCannotOpen,   // the file cannot be created or opened, or another file
                 // took its place while it was being written: nothing
                 // changed
  kCannotWrite,  // writing failed: the file that was there is as it was,
                 // or holds the new content the system could not confirm
                 // as stored (a failed close)
  kDamaged,      // writing in place failed after the old content began to
                 // change: the file holds neither
  kLookAgain     // what stood under the name changed in a way a new look
                 // settles (a file appeared under a name that was absent,
                 // or the file was removed): nothing written
};

// How writing an output file ended, and why where it failed.
struct WriteOutcome {
  WriteResult result;
  // The errno of the call that failed; 0 where none did (another file took
  // the name, or the outcome is no failure).
  int error;
};

// Makes `size` bytes at `data` the whole content of the file `name`, which
// `status` describes as it was looked at last, after any question. A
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
// its first byte changes. The file written is the file looked at: one that
// another took the place of since is not written (kCannotOpen). No
// temporary file outlives the call, and where the file system allows it has
// a name only for the moment of its rename: the signals that would end the
// tool wait while one exists.
WriteOutcome replace_file(const char* name, const NameStatus& status,
                          const void* data, size_t size);

// Forgets what replace_file() keeps from one file to the next (the
// directory it wrote in, what that directory gives a new file), so that
// the next file is taken afresh: called after a question, whose wait gives
// anyone time to change the path.
void forget_kept_directory();

#endif  // PIXTOOLS_SYS_REPLACE_FILE_H_
