// file_attributes.cc - the existence test and file identities.
#include "common/file_attributes.h"

#include <errno.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

namespace {

// True when the directory that would hold `name` exists.
bool directory_part_exists(const char* name) {
  const char* slash = strrchr(name, '/');
  std::string directory = ".";
  if (slash == name) {
    directory = "/";
  } else if (slash != nullptr) {
    directory.assign(name, static_cast<size_t>(slash - name));
  }
  struct stat attributes;
  return stat(directory.c_str(), &attributes) == 0 &&
         S_ISDIR(attributes.st_mode);
}

FileIdentity identity_of(const struct stat& status) {
  return {true, static_cast<uint64_t>(status.st_dev),
          static_cast<uint64_t>(status.st_ino)};
}

// Fills in what the file a name leads to is.
void describe_file(const struct stat& status, FileAttributes* attributes) {
  attributes->file_identity = identity_of(status);
  attributes->kind = S_ISREG(status.st_mode)   ? FileKind::kRegular
                     : S_ISDIR(status.st_mode) ? FileKind::kDirectory
                                               : FileKind::kOther;
  attributes->mode = status.st_mode & 07777;
  attributes->links = static_cast<unsigned long>(status.st_nlink);
  attributes->owner = status.st_uid;
  attributes->group = status.st_gid;
}

}  // namespace

FileAttributes query_attributes(const char* name, bool test_existence) {
  FileAttributes attributes = {};
  attributes.kind = FileKind::kNone;
  attributes.present = true;
  if (name[0] == '\0') return attributes;
  struct stat status;
  if (lstat(name, &status) != 0) {
    // The system gives ENOENT for a missing directory part too; only a
    // missing name in a directory that exists is "not found".
    attributes.present =
        errno != ENOENT || (test_existence && !directory_part_exists(name));
    return attributes;
  }
  attributes.exists = true;
  attributes.name_identity = identity_of(status);
  attributes.is_link = S_ISLNK(status.st_mode);
  // A link is followed to what it leads to; a dangling one leads nowhere.
  const bool leads_to_a_file = !attributes.is_link || stat(name, &status) == 0;
  if (leads_to_a_file) describe_file(status, &attributes);
  return attributes;
}

bool file_is_present(const char* name) {
  return query_attributes(name, true).present;
}

FileIdentity identify_open_file(int fd) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return {false, 0, 0};
  return identity_of(status);
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

bool same_target(const FileAttributes& before, const FileAttributes& now) {
  if (before.exists != now.exists || before.is_link != now.is_link) {
    return false;
  }
  if (!before.exists) return true;
  if (!same_file(before.name_identity, now.name_identity)) return false;
  return before.file_identity.known == now.file_identity.known &&
         (!before.file_identity.known ||
          same_file(before.file_identity, now.file_identity));
}
