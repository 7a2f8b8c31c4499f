// output_directory-linux.cc - an output name resolved once: its directory
// opened and kept, its symbolic links followed one at a time.
#include "sys/output_directory-linux.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "sys/file_names.h"
#include "sys/file_status-linux.h"
#include "sys/replace_file.h"

namespace {

// As many links as the kernel follows in one name before it gives ELOOP.
constexpr int kMostLinks = 40;

// The directory the last names were in, kept open for the next one of the
// same directory part: a batch in one directory opens it once.
struct KeptDirectory {
  bool open;
  char part[PATH_MAX];  // the directory part as named, "" for none
  int fd;               // AT_FDCWD for the working directory
  DirectoryFacts facts;
};
KeptDirectory g_kept = {false, "", AT_FDCWD, {}};

int open_directory(int at, const char* part) {
  int fd;
  do {
    fd = openat(at, part, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Splits `name` at its last '/': the directory part goes to `part` (the
// slash kept for "/" alone), the rest to `own` ("." where the name ends in
// a slash, so that it names the directory itself). False, with errno, when
// either does not fit.
bool split_name(const char* name, char (&part)[PATH_MAX],
                char (&own)[NAME_MAX + 1]) {
  const size_t start = file_name_start(name);
  const size_t own_length = strlen(name + start);
  size_t part_length = start;
  if (part_length > 1) --part_length;  // "a/b/c" -> "a/b", "/c" -> "/"
  if (part_length >= sizeof part || own_length >= sizeof own) {
    errno = ENAMETOOLONG;
    return false;
  }
  memcpy(part, name, part_length);
  part[part_length] = '\0';
  if (own_length == 0) {
    memcpy(own, ".", 2);
  } else {
    memcpy(own, name + start, own_length + 1);
  }
  return true;
}

// The kept directory for `part`, opened when another was kept. -1 with
// errno when it cannot be opened.
int kept_directory(const char* part) {
  if (g_kept.open && strcmp(g_kept.part, part) == 0) return g_kept.fd;
  forget_kept_directory();
  const int fd = part[0] == '\0' ? AT_FDCWD : open_directory(AT_FDCWD, part);
  if (fd < 0 && fd != AT_FDCWD) return -1;
  g_kept.open = true;
  memcpy(g_kept.part, part, strlen(part) + 1);
  g_kept.fd = fd;
  g_kept.facts = {};
  return fd;
}

// Moves `path` to the target of the link it stands at: the target's
// directory part opened relative to the link's directory, as the kernel
// reads a relative link.
bool enter_link_target(OutputPath* path, const char* target) {
  char part[PATH_MAX];
  char own[NAME_MAX + 1];
  if (!split_name(target, part, own)) return false;
  if (part[0] != '\0') {
    const int fd = open_directory(path->directory, part);
    if (fd < 0) return false;
    if (path->own_directory >= 0) close(path->own_directory);
    path->own_directory = fd;
    path->directory = fd;
    path->kept = nullptr;
  }
  memcpy(path->name, own, sizeof own);
  return true;
}

// Follows the links from where `path` stands to a name that is no link, or
// is not there. `*exists` tells which; `*status` describes what is there.
bool follow_links(OutputPath* path, bool* exists, struct statx* status) {
  for (int followed = 0;; ++followed) {
    if (statx(path->directory, path->name, AT_SYMLINK_NOFOLLOW, kIdentityFields,
              status) != 0) {
      *exists = false;
      return errno == ENOENT;  // a dangling link: its target is made
    }
    *exists = true;
    if (!S_ISLNK(status->stx_mode)) return true;
    if (followed == kMostLinks) {
      errno = ELOOP;
      return false;
    }
    char target[PATH_MAX];
    const ssize_t length =
        readlinkat(path->directory, path->name, target, sizeof target);
    if (length < 0) return false;
    if (static_cast<size_t>(length) == sizeof target) {
      errno = ENAMETOOLONG;
      return false;
    }
    target[length] = '\0';
    if (!enter_link_target(path, target)) return false;
  }
}

// The kernel's own following of the whole name, which applies what the
// system protects (a link in a sticky directory of another's) and what
// only it can follow (/proc's links to open files), checked against the
// following done here.
Resolution check_following(const char* name, bool exists,
                           const struct statx& found, OutputPath* path) {
  const int fd = open(name, O_PATH | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return Resolution::kFailed;
    return exists ? Resolution::kChanged : Resolution::kResolved;
  }
  struct statx status;
  const bool looked =
      statx(fd, "", AT_EMPTY_PATH, kIdentityFields, &status) == 0;
  close(fd);
  if (!looked) return Resolution::kFailed;
  if (exists &&
      same_file(identity_of_status(found), identity_of_status(status))) {
    return Resolution::kResolved;
  }
  // A pipe, a socket or a terminal that a /proc link names by something
  // that is no path: written through the name, where it stands.
  if (!S_ISREG(status.stx_mode) && !S_ISDIR(status.stx_mode)) {
    path->only_by_name = true;
    return Resolution::kResolved;
  }
  return Resolution::kChanged;
}

}  // namespace

Resolution resolve_output_path(const char* name, bool through_links,
                               OutputPath* path) {
  *path = {AT_FDCWD, "", false, nullptr, -1};
  char part[PATH_MAX];
  if (!split_name(name, part, path->name)) return Resolution::kFailed;
  path->directory = kept_directory(part);
  if (path->directory == -1) return Resolution::kFailed;
  path->kept = &g_kept.facts;
  if (!through_links) return Resolution::kResolved;
  bool exists = false;
  struct statx status;
  if (!follow_links(path, &exists, &status)) return Resolution::kFailed;
  return check_following(name, exists, status, path);
}

void release_output_path(OutputPath* path) {
  if (path->own_directory >= 0) close(path->own_directory);
  path->own_directory = -1;
}

DirectoryFacts* directory_facts(OutputPath* path, DirectoryFacts* scratch) {
  DirectoryFacts* facts = path->kept != nullptr ? path->kept : scratch;
  if (facts->known) return facts;
  struct statx status;
  const bool looked =
      path->directory == AT_FDCWD
          ? statx(AT_FDCWD, ".", 0, STATX_BASIC_STATS, &status) == 0
          : statx(path->directory, "", AT_EMPTY_PATH, STATX_BASIC_STATS,
                  &status) == 0;
  if (!looked) return nullptr;
  *facts = {};
  facts->known = true;
  facts->sticky = (status.stx_mode & S_ISVTX) != 0;
  facts->append_only = (status.stx_attributes & STATX_ATTR_APPEND) != 0;
  facts->own = status.stx_uid == geteuid() || status.stx_uid == 0;
  return facts;
}

void forget_kept_directory() {
  if (g_kept.open && g_kept.fd != AT_FDCWD) close(g_kept.fd);
  g_kept.open = false;
  g_kept.part[0] = '\0';
  g_kept.fd = AT_FDCWD;
  g_kept.facts = {};
}
