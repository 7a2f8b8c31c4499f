// file_metadata-linux.h - what a file carries besides its content, which a
// replacement must keep as a plain rewrite of the file would: owner, group,
// permission bits, ACL entries, extended attributes, inode flags and the
// extended flags with the project ID. Internal to the Linux file operations.
#ifndef PIXTOOLS_SYS_FILE_METADATA_LINUX_H_
#define PIXTOOLS_SYS_FILE_METADATA_LINUX_H_

#include <sys/types.h>

#include <string>

#include "sys/output_directory-linux.h"

struct FileMetadata {
  mode_t mode;  // the permission bits, set-user-ID and sticky bits included
  uid_t owner;
  gid_t group;
  // An access ACL with entries beyond the permission bits. Its mask is the
  // group part of `mode`, so a copy of the mode alone would widen access.
  bool has_acl;
  bool has_flags;  // the file system keeps inode flags (chattr)
  int flags;
  // The file system keeps the extended flags (xfs_io's chattr), the
  // project ID and the extent size hints.
  bool has_extended_flags;
  uint32_t extended_flags, extent_size, project, cow_extent_size;
  // False when the file carries something no other file can be given
  // (an attribute of a namespace that cannot be copied): it is then
  // written in place rather than replaced.
  bool copyable;
  // The extended attributes to copy, each name ended by a NUL; empty for
  // nearly every file, so that reading them costs no allocation.
  std::string attribute_names;
};

// Reads what the open file `fd` carries besides the `mode`, `owner` and
// `group` its status gives.
FileMetadata read_file_metadata(int fd, mode_t mode, uid_t owner, gid_t group);

// Reads what the system gave the new, still empty file `fd` at its making.
NewFileFacts read_new_file_facts(int fd);

// Gives the new, still empty file `to` everything that `from` carries as
// `metadata` describes it, nothing more: an ACL that `to` took over from
// its directory's default ACL is removed when `from` has none. `to` was
// made with the permission bits `created_mode` under the umask
// `creation_mask`; where `given` says what else it was given (known), the
// calls that would change nothing are not made. False when any of it could
// not be given.
bool give_file_metadata(int from, int to, const FileMetadata& metadata,
                        const NewFileFacts& given, mode_t created_mode,
                        mode_t creation_mask);

#endif  // PIXTOOLS_SYS_FILE_METADATA_LINUX_H_
