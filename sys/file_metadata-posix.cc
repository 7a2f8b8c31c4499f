// file_metadata-posix.cc - owner, mode, ACL, extended attributes and inode
// flags, read from one open file and given to another. The ACL is copied as
// the extended attribute Linux keeps it in, so that the tools need no
// library beyond the C library.
#include "sys/file_metadata-posix.h"

#include <errno.h>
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
  return metadata;
}

bool give_file_metadata(int from, int to, const FileMetadata& metadata,
                        mode_t creation_mask) {
  // The owner first: a change of owner takes the set-user-ID bits away.
  if (fchown(to, metadata.owner, metadata.group) != 0) return false;
  const std::string& names = metadata.attribute_names;
  for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    if (!copy_attribute(from, to, names.c_str() + at)) return false;
  }
  // A new file takes its directory's default ACL; the file it replaces
  // had none, and must not gain access through it.
  bool acl_removed = false;
  if (!metadata.has_acl) {
    if (fgetxattr(to, kAccessAcl, nullptr, 0) >= 0) {
      if (fremovexattr(to, kAccessAcl) != 0) return false;
      acl_removed = true;
    } else if (errno != ENODATA && errno != ENOTSUP) {
      return false;
    }
  }
  // The flags as chattr sets them: those read, given back whole.
  if (metadata.has_flags && ioctl(to, FS_IOC_SETFLAGS, &metadata.flags) != 0) {
    return false;
  }
  // The mode, where the umask or a removed ACL left other bits than the
  // file's, or the change of owner took some away. With an ACL the group
  // bits are its mask, which the copied ACL has set already.
  const bool mode_differs =
      (metadata.mode & (creation_mask | 07000)) != 0 || acl_removed;
  return !mode_differs || fchmod(to, metadata.mode) == 0;
}
