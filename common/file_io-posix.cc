// file_io-posix.cc - file operations on plain descriptors.
#include "common/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/temporary_name.h"

namespace {

int open_retrying(const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Every signal that may come from outside while a temporary file exists;
// the faults that the tool itself would raise are left out, as blocking them
// only turns them into a kill.
sigset_t signals_to_hold() {
  sigset_t held;
  sigfillset(&held);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&held, fault);
  }
  return held;
}

// The signals wait while a temporary file exists, so that it is renamed or
// removed before one of them can end the tool.
struct HeldSignals {
  sigset_t previous;
};

void hold_signals(HeldSignals* held) {
  static const sigset_t kHeld = signals_to_hold();
  sigprocmask(SIG_BLOCK, &kHeld, &held->previous);
}

void release_signals(const HeldSignals& held) {
  sigprocmask(SIG_SETMASK, &held.previous, nullptr);
}

// Room for the name of a temporary file: a directory part as long as a
// path may be, and the file's own name. A longer directory part is written
// in place, as the rename would fail there anyway.
constexpr size_t kTemporaryNameBytes = PATH_MAX + 32;

// The path of the file that `name` leads to, symbolic links followed, so
// that the temporary file goes beside the file it replaces. Empty when it
// cannot be found.
std::string resolved_path(const char* name) {
  char* resolved = realpath(name, nullptr);
  if (resolved == nullptr) return "";
  std::string path = resolved;
  free(resolved);
  return path;
}

// Writes the file where it stands: for what a rename would not keep what it
// was, and where no temporary file can be made.
ReplaceResult write_in_place(const char* name, const FileAttributes& attributes,
                             bool only_if_absent, const void* data,
                             size_t size) {
  const bool existing_file = attributes.kind == FileKind::kRegular;
  int flags = O_WRONLY;
  if (!attributes.exists) {
    flags |= O_CREAT | O_EXCL;  // a new file, or nothing
  } else if (attributes.is_link && attributes.kind == FileKind::kNone) {
    flags |= O_CREAT;  // a dangling link: its target is created
  } else if (!existing_file) {
    flags |= O_TRUNC;  // a device or a FIFO, written as a stream
  }
  const int fd = open_retrying(name, flags, 0666);
  if (fd < 0) {
    return errno == EEXIST && only_if_absent ? ReplaceResult::kAppeared
                                             : ReplaceResult::kCannotOpen;
  }
  // A full disk or the size limit shows here, before a byte has changed.
  if (existing_file && fallocate(fd, 0, 0, static_cast<off_t>(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS && errno != EINTR) {
    close(fd);
    return ReplaceResult::kCannotWrite;
  }
  bool written = write_all(fd, data, size);
  if (written && existing_file) {
    written = ftruncate(fd, static_cast<off_t>(size)) == 0;
  }
  written = close_file(fd) && written;
  if (!written && !attributes.exists) unlink(name);  // the file made here
  return written ? ReplaceResult::kReplaced : ReplaceResult::kCannotWrite;
}

// The process's umask, asked once.
mode_t creation_mask() {
  static const mode_t kMask = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }();
  return kMask;
}

// Creates the temporary file beside `path`, with the permissions, owner
// and group it must keep. -1 when none can be made.
int create_temporary(const char* path, const FileAttributes& attributes,
                     char (&temporary)[kTemporaryNameBytes]) {
  // A new file gets the usual permissions less the umask, as open gives; a
  // replacement those of the file it replaces, set apart when the umask
  // takes some of them away or the change of owner clears them.
  const mode_t mode = attributes.exists ? attributes.mode : 0666;
  const bool mode_needs_setting =
      attributes.exists && (mode & (creation_mask() | 07000)) != 0;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    static const unsigned long kProcess = static_cast<unsigned long>(getpid());
    if (!temporary_name_beside(path, kProcess, attempt, PATH_MAX, temporary)) {
      return -1;
    }
    const int fd = open_retrying(temporary, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return -1;
    // The owner first: a change of owner clears the set-user-ID bits.
    if (attributes.exists &&
        (fchown(fd, attributes.owner, attributes.group) != 0 ||
         (mode_needs_setting && fchmod(fd, mode) != 0))) {
      close(fd);
      unlink(temporary);
      return -1;
    }
    return fd;
  }
  return -1;
}

// Puts the temporary file in the place of `path`. With `only_if_absent`, a
// file that took the name meanwhile is kept: EEXIST.
bool rename_into_place(const char* temporary, const char* path,
                       bool only_if_absent) {
  if (!only_if_absent) return rename(temporary, path) == 0;
  if (renameat2(AT_FDCWD, temporary, AT_FDCWD, path, RENAME_NOREPLACE) == 0) {
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the exclusive rename: a new link fails the same
  // way on a name that is taken.
  if (link(temporary, path) != 0) return false;
  unlink(temporary);
  return true;
}

}  // namespace

int open_for_reading(const char* name) {
  return open_retrying(name, O_RDONLY, 0);
}

long read_some(int fd, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = write(fd, bytes, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool close_file(int fd) {
  // On Linux the descriptor is gone even when close is interrupted, so it is
  // never retried; an interruption is not a write failure.
  return close(fd) == 0 || errno == EINTR;
}

ReplaceResult replace_file(const char* name, const FileAttributes& attributes,
                           bool only_if_absent, const void* data, size_t size) {
  // Only a plainly absent name or a regular file of one link is replaced
  // through a temporary file; a symbolic link leads to the file it replaces.
  const bool plainly_absent = !attributes.present;
  const bool single_file =
      attributes.kind == FileKind::kRegular && attributes.links == 1;
  std::string resolved;
  if (attributes.is_link && single_file) resolved = resolved_path(name);
  const char* path = attributes.is_link ? resolved.c_str() : name;
  if ((!plainly_absent && !single_file) || path[0] == '\0') {
    return write_in_place(name, attributes, only_if_absent, data, size);
  }

  HeldSignals held;
  hold_signals(&held);
  static char temporary[kTemporaryNameBytes];
  const int fd = create_temporary(path, attributes, temporary);
  if (fd < 0) {
    release_signals(held);
    return write_in_place(name, attributes, only_if_absent, data, size);
  }
  bool written = write_all(fd, data, size);
  written = close_file(fd) && written;
  ReplaceResult result = ReplaceResult::kReplaced;
  if (!written) {
    result = ReplaceResult::kCannotWrite;
  } else if (!rename_into_place(temporary, path, only_if_absent)) {
    result = errno == EEXIST ? ReplaceResult::kAppeared
                             : ReplaceResult::kCannotWrite;
  }
  if (result != ReplaceResult::kReplaced) unlink(temporary);
  release_signals(held);
  return result;
}

void reserve_standard_streams() {
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    const int mode = fd == kStandardInput ? O_WRONLY : O_RDONLY;
    if (open("/dev/null", mode) != fd) return;
  }
}

void report_size_limit_as_write_failure() { (void)signal(SIGXFSZ, SIG_IGN); }
