// file_status.h - what stands under a file name: the existence test asked
// before an output file is replaced, and the identity of files, so that a
// tool never writes its output over its own input.
#ifndef PIXTOOLS_SYS_FILE_STATUS_H_
#define PIXTOOLS_SYS_FILE_STATUS_H_

#include <cstdint>

// A file as the file system knows it, whatever name reaches it: two names
// (a symbolic link, a hard link) of one file have the same identity.
struct FileIdentity {
  bool known;  // false when there is no file to identify
  uint64_t device;
  uint64_t inode;
  // When the file was made, where the file system keeps it (0 where not),
  // so that a new file that took over an old one's inode number is another.
  uint64_t birth;
};

// The kinds of file an output name may stand for.
enum class FileKind { kNone, kRegular, kDirectory, kOther };

// What one look at an output name shows.
struct NameStatus {
  // The existence test: true unless the file system says plainly that the
  // name is not there. A name that exists in any form (a dangling symbolic
  // link included) is present, and so is every name whose test fails for
  // another reason, such as a missing or unreadable directory part, or an
  // empty name. Only a name missing from a directory that exists is absent.
  bool present;
  bool in_directory;           // the name itself is in its directory
  bool is_link;                // ... as a symbolic link
  FileIdentity name_identity;  // of the name itself, a link not followed
  // Of the file the name leads to, symbolic links followed; unknown for a
  // dangling link and a name that does not exist.
  FileIdentity file_identity;
  FileKind kind;        // of the file the name leads to
  unsigned mode;        // its permission bits
  unsigned long links;  // its number of hard links
  unsigned owner;
  unsigned group;
};

// Looks at `name`: on Linux one statx, and one more only for a symbolic
// link; on Windows GetFileAttributes, then the file's own information.
// Without `test_existence` (no question will be asked), a name that is not
// there may count as absent without a look at its directory.
NameStatus look_at_name(const char* name, bool test_existence);

// What one look at an open file shows.
struct OpenFileStatus {
  // The identity of a regular file; unknown when it cannot be asked, and
  // for a terminal, a pipe or a device, which reading does not use up and
  // writing does not replace.
  FileIdentity identity;
  long length;  // of a regular file; -1 for anything else
};

OpenFileStatus describe_open_file(int fd);

// True when both identities are known and name one file.
bool same_file(const FileIdentity& a, const FileIdentity& b);

// True when `name` stood for the same thing both times it was looked at:
// the same file, reached the same way, or nothing both times.
bool same_target(const NameStatus& before, const NameStatus& now);

#endif  // PIXTOOLS_SYS_FILE_STATUS_H_
