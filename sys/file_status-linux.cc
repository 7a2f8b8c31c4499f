// file_status-linux.cc - the existence test and file identities, from
// statx.
#include "sys/file_status-linux.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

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
  struct stat directory_status;
  return stat(directory.c_str(), &directory_status) == 0 &&
         S_ISDIR(directory_status.st_mode);
}

// One look at a name, links followed or not. Its birth time, where the file
// system keeps one, tells a new file from an old one whose inode number it
// took over.
bool look_at(const char* name, bool follow_links, struct statx* status) {
  const int flags = follow_links ? 0 : AT_SYMLINK_NOFOLLOW;
  return statx(AT_FDCWD, name, flags, kIdentityFields, status) == 0;
}

// Fills in what the file a name leads to is.
void describe_file(const struct statx& status, NameStatus* name_status) {
  name_status->file_identity = identity_of_status(status);
  name_status->kind = S_ISREG(status.stx_mode)   ? FileKind::kRegular
                      : S_ISDIR(status.stx_mode) ? FileKind::kDirectory
                                                 : FileKind::kOther;
  name_status->mode = status.stx_mode & 07777u;
  name_status->links = status.stx_nlink;
  name_status->owner = status.stx_uid;
  name_status->group = status.stx_gid;
}

}  // namespace

FileIdentity identity_of_status(const struct statx& status) {
  FileIdentity identity = {true,
                           makedev(status.stx_dev_major, status.stx_dev_minor),
                           status.stx_ino, 0};
  if ((status.stx_mask & STATX_BTIME) != 0) {
    identity.birth =
        static_cast<uint64_t>(status.stx_btime.tv_sec) * 1000000000u +
        status.stx_btime.tv_nsec + 1;
  }
  return identity;
}

NameStatus look_at_name(const char* name, bool test_existence) {
  NameStatus name_status = {};
  name_status.kind = FileKind::kNone;
  name_status.present = true;
  if (name[0] == '\0') return name_status;
  struct statx status;
  if (!look_at(name, false, &status)) {
    // The system gives ENOENT for a missing directory part too; only a
    // missing name in a directory that exists is "not found".
    name_status.present =
        errno != ENOENT || (test_existence && !directory_part_exists(name));
    return name_status;
  }
  name_status.in_directory = true;
  name_status.name_identity = identity_of_status(status);
  name_status.is_link = S_ISLNK(status.stx_mode);
  // A link is followed to what it leads to; a dangling one leads nowhere.
  const bool leads_to_a_file =
      !name_status.is_link || look_at(name, true, &status);
  if (leads_to_a_file) describe_file(status, &name_status);
  return name_status;
}

OpenFileStatus describe_open_file(int fd) {
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH, kIdentityFields, &status) != 0 ||
      !S_ISREG(status.stx_mode)) {
    return {{false, 0, 0, 0}, -1};
  }
  return {identity_of_status(status), static_cast<long>(status.stx_size)};
}
