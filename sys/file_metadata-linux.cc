// file_metadata-linux.cc - owner, mode, ACL, extended attributes and inode
// flags, read from one open file and given to another. The ACL is copied as
// the extended attribute Linux keeps it in, so that the tools need no
// library beyond the C library.
#include "sys/file_metadata-linux.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr char kAccessAcl[] = "system.posix_acl_access";
// A capability given to a program: every write takes it away, so a
// rewritten file never keeps it.
constexpr char kFileCapability[] = "security.capability";

bool has_prefix(const char* name, const char* prefix) {
  return strncmp(name, prefix, strlen(prefix)) == 0;
}

enum class AttributeFate { kCopied, kDropped, kUncopyable };

// What becomes of an extended attribute when its file is replaced: those of
// the namespaces a file may be given are copied; any other (an NFSv4 ACL,
// say) cannot be, and the file is then written in place.
AttributeFate fate_of_attribute(const char* name) {
  if (strcmp(name, kFileCapability) == 0) return AttributeFate::kDropped;
  if (strcmp(name, kAccessAcl) == 0 || has_prefix(name, "user.") ||
      has_prefix(name, "trusted.") || has_prefix(name, "security.")) {
    return AttributeFate::kCopied;
  }
  return AttributeFate::kUncopyable;
}

// The names of the extended attributes of `fd`, each ended by a NUL; none
// where the file system keeps none. False when they cannot be listed.
bool list_attributes(int fd, std::string* names) {
  char small[1024];
  ssize_t got = flistxattr(fd, small, sizeof small);
  if (got >= 0) {
    names->assign(small, static_cast<size_t>(got));
    return true;
  }
  if (errno == ENOTSUP) return true;
  while (errno == ERANGE) {  // longer than `small`, or grown meanwhile
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return false;
    names->resize(static_cast<size_t>(size));
    got = flistxattr(fd, names->data(), names->size());
    if (got >= 0) {
      names->resize(static_cast<size_t>(got));
      return true;
    }
  }
  return false;
}

// The extended flags as FS_IOC_FSGETXATTR gives them. False where the file
// system keeps none.
bool read_extended_flags(int fd, struct fsxattr* extended) {
  return ioctl(fd, FS_IOC_FSGETXATTR, extended) == 0;
}

// The flag that only tells that a file has extended attributes: the system
// sets it, nobody gives it.
constexpr uint32_t kReadOnlyExtendedFlags = FS_XFLAG_HASATTR;

bool copy_attribute(int from, int to, const char* name) {
  std::string value;
  for (;;) {
    const ssize_t size = fgetxattr(from, name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<size_t>(size));
    const ssize_t got = fgetxattr(from, name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<size_t>(got));
      break;
    }
    if (errno != ERANGE) return false;
  }
  return fsetxattr(to, name, value.data(), value.size(), 0) == 0;
}

}  // namespace

FileMetadata read_file_metadata(int fd, mode_t mode, uid_t owner, gid_t group) {
  FileMetadata metadata = {};
  metadata.mode = mode & 07777;
  metadata.owner = owner;
  metadata.group = group;
  metadata.copyable = true;
  std::string listed;
  if (!list_attributes(fd, &listed)) {
    metadata.copyable = false;
    return metadata;
  }
  for (size_t at = 0; at < listed.size(); at = listed.find('\0', at) + 1) {
    const char* name = listed.c_str() + at;
    switch (fate_of_attribute(name)) {
      case AttributeFate::kCopied:
        metadata.attribute_names.append(name, strlen(name) + 1);
        metadata.has_acl = metadata.has_acl || strcmp(name, kAccessAcl) == 0;
        break;
      case AttributeFate::kDropped:
        break;
      case AttributeFate::kUncopyable:
        metadata.copyable = false;
        break;
    }
  }
  metadata.has_flags = ioctl(fd, FS_IOC_GETFLAGS, &metadata.flags) == 0;
  struct fsxattr extended;
  metadata.has_extended_flags = read_extended_flags(fd, &extended);
  if (metadata.has_extended_flags) {
    metadata.extended_flags = extended.fsx_xflags & ~kReadOnlyExtendedFlags;
    metadata.extent_size = extended.fsx_extsize;
    metadata.project = extended.fsx_projid;
    metadata.cow_extent_size = extended.fsx_cowextsize;
  }
  return metadata;
}

NewFileFacts read_new_file_facts(int fd) {
  NewFileFacts facts = {};
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH, STATX_UID | STATX_GID, &status) != 0) {
    return facts;
  }
  facts.owner = status.stx_uid;
  facts.group = status.stx_gid;
  if (fgetxattr(fd, kAccessAcl, nullptr, 0) >= 0) {
    facts.has_acl = true;
  } else if (errno != ENODATA && errno != ENOTSUP) {
    return facts;
  }
  facts.has_flags = ioctl(fd, FS_IOC_GETFLAGS, &facts.flags) == 0;
  struct fsxattr extended;
  facts.has_extended_flags = read_extended_flags(fd, &extended);
  if (facts.has_extended_flags) {
    facts.extended_flags = extended.fsx_xflags & ~kReadOnlyExtendedFlags;
    facts.extent_size = extended.fsx_extsize;
    facts.project = extended.fsx_projid;
    facts.cow_extent_size = extended.fsx_cowextsize;
  }
  facts.known = true;
  return facts;
}

namespace {

// True when a new file's extended flags, project ID and extent size hints
// may differ from the old file's, so that they must be given.
bool extended_flags_differ(const FileMetadata& metadata,
                           const NewFileFacts& given) {
  return !given.known || !given.has_extended_flags ||
         given.extended_flags != metadata.extended_flags ||
         given.extent_size != metadata.extent_size ||
         given.project != metadata.project ||
         given.cow_extent_size != metadata.cow_extent_size;
}

bool give_extended_flags(int to, const FileMetadata& metadata) {
  struct fsxattr extended = {};
  extended.fsx_xflags = metadata.extended_flags;
  extended.fsx_extsize = metadata.extent_size;
  extended.fsx_projid = metadata.project;
  extended.fsx_cowextsize = metadata.cow_extent_size;
  return ioctl(to, FS_IOC_FSSETXATTR, &extended) == 0;
}

// Removes the ACL that `to` took over from its directory's default ACL,
// which the file it replaces did not have. `*removed` tells whether there
// was one.
bool remove_inherited_acl(int to, const NewFileFacts& given, bool* removed) {
  *removed = false;
  if (given.known && !given.has_acl) return true;
  if (!given.known && fgetxattr(to, kAccessAcl, nullptr, 0) < 0) {
    return errno == ENODATA || errno == ENOTSUP;
  }
  if (fremovexattr(to, kAccessAcl) != 0) return false;
  *removed = true;
  return true;
}

}  // namespace

bool give_file_metadata(int from, int to, const FileMetadata& metadata,
                        const NewFileFacts& given, mode_t created_mode,
                        mode_t creation_mask) {
  // The owner first: a change of owner takes the set-user-ID bits away.
  if ((!given.known || given.owner != metadata.owner ||
       given.group != metadata.group) &&
      fchown(to, metadata.owner, metadata.group) != 0) {
    return false;
  }
  const std::string& names = metadata.attribute_names;
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    if (!copy_attribute(from, to, names.c_str() + at)) return false;
  }
  // A new file takes its directory's default ACL; the file it replaces
  // had none, and must not gain access through it.
  bool acl_removed = false;
  if (!metadata.has_acl && !remove_inherited_acl(to, given, &acl_removed)) {
    return false;
  }
  // The flags as chattr sets them: those read, given back whole.
  if (metadata.has_flags &&
      (!given.known || !given.has_flags || given.flags != metadata.flags) &&
      ioctl(to, FS_IOC_SETFLAGS, &metadata.flags) != 0) {
    return false;
  }
  if (metadata.has_extended_flags && extended_flags_differ(metadata, given) &&
      !give_extended_flags(to, metadata)) {
    return false;
  }
  // The mode, where the file was made with other bits, or the umask or a
  // removed ACL left other bits than the file's, or the change of owner
  // took some away. With an ACL the group bits are its mask, which the
  // copied ACL has set already.
  const bool mode_differs = created_mode != (metadata.mode & 0777) ||
                            (metadata.mode & (creation_mask | 07000)) != 0 ||
                            acl_removed;
  return !mode_differs || fchmod(to, metadata.mode) == 0;
}
