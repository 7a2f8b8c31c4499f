// output_directory-linux.h - an output name resolved once into the directory
// that holds the file and the file's own name in it, so that every later
// step of writing it (the open of the old file, the temporary file, its link
// and rename, the removal of a temporary name) acts in that one directory,
// whoever changes the path meanwhile. Internal to the Linux file operations.
#ifndef PIXTOOLS_SYS_OUTPUT_DIRECTORY_LINUX_H_
#define PIXTOOLS_SYS_OUTPUT_DIRECTORY_LINUX_H_

#include <limits.h>
#include <sys/types.h>

#include <cstdint>

#include "sys/file_status.h"

// What a new file made in a directory is given by the system, read from
// the first temporary file made there, so that the replacements after it
// skip the calls that would change nothing.
struct NewFileFacts {
  bool known;
  uid_t owner;
  gid_t group;
  bool has_acl;  // taken over from the directory's default ACL
  bool has_flags;
  int flags;
  bool has_extended_flags;
  uint32_t extended_flags, extent_size, project, cow_extent_size;
};

// What the directory itself is, as far as writing in it goes.
struct DirectoryFacts {
  bool known;
  bool sticky;       // files in it may be protected from their opener
  bool append_only;  // names may be added to it, never renamed or removed
  // Nobody but this user and root can change what a new file is given
  // here (its group, its ACL, its flags): the directory is theirs.
  bool own;
  NewFileFacts new_file;
};

// Where the file an output name leads to stands.
struct OutputPath {
  int directory;            // AT_FDCWD, or an open descriptor of the directory
  char name[NAME_MAX + 1];  // the file's own name in it
  // Set where the file is one that only the kernel's own following of the
  // whole name reaches (a pipe or terminal behind /dev/stdout's link): it
  // is written through the name, and has no directory of its own.
  bool only_by_name;
  // The directory's facts where it is the kept one; null for a directory
  // reached through a symbolic link, which is looked at afresh.
  DirectoryFacts* kept;
  int own_directory;  // the descriptor this path opened itself, or -1
};

// What following a name's symbolic links showed.
enum class Resolution {
  kResolved,
  kFailed,   // errno says why: the name cannot be written
  kChanged,  // the links led elsewhere than the kernel's own following
};

// Resolves `name` as it was looked at: its directory part, opened once and
// kept for the next name of the same directory part, and its own name.
// With `through_links` the last part is a symbolic link: it and every link
// it leads to are followed here, one at a time, to the directory and name of
// the file at the end (or of the file to be made, for a dangling link), and
// then the kernel follows the whole name once more, so that what it refuses
// (fs.protected_symlinks) is refused and a link changed meanwhile shows.
Resolution resolve_output_path(const char* name, bool through_links,
                               OutputPath* path);

// Closes what resolve_output_path() opened for this path alone.
void release_output_path(OutputPath* path);

// The facts of the path's directory: the kept ones, read once, or those of
// a directory reached through a link, read now into `scratch`. Null when
// the directory cannot be looked at.
DirectoryFacts* directory_facts(OutputPath* path, DirectoryFacts* scratch);

#endif  // PIXTOOLS_SYS_OUTPUT_DIRECTORY_LINUX_H_
