// temporary_file-linux.cc - the temporary file of a replacement: unnamed
// (O_TMPFILE) where the file system has them, hidden and private elsewhere.
#include "sys/temporary_file-linux.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "sys/files.h"
#include "sys/temporary_name.h"

namespace {

// False once a file system has refused an unnamed file, or the system a
// name for one: the rest of the run makes named ones.
bool g_unnamed_files_work = true;

// The number in the temporary file's name, asked once.
unsigned long process_number() {
  static const unsigned long kProcess = static_cast<unsigned long>(getpid());
  return kProcess;
}

int open_in(int directory, const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = openat(directory, name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Makes a temporary file with a hidden name of its own, the first of the
// numbered names that is free.
bool create_named(int directory, mode_t mode, TemporaryFile* temporary) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    temporary_name_beside("", process_number(), attempt, 0, temporary->name);
    temporary->fd =
        open_in(directory, temporary->name,
                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, mode);
    if (temporary->fd >= 0) {
      temporary->named = true;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

// Gives the unnamed temporary file the name `name`: through its descriptor
// where the system allows the file's opener that (Linux 6.10 on), else
// through its descriptor's entry in /proc.
bool link_unnamed(const TemporaryFile& temporary, const char* name) {
  if (linkat(temporary.fd, "", temporary.directory, name, AT_EMPTY_PATH) == 0) {
    return true;
  }
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return false;
  char from[32] = "/proc/self/fd/";
  char* at = from + strlen(from);
  char digits[12];
  size_t count = 0;
  unsigned number = static_cast<unsigned>(temporary.fd);
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *at++ = digits[--count];
  *at = '\0';
  return linkat(AT_FDCWD, from, temporary.directory, name, AT_SYMLINK_FOLLOW) ==
         0;
}

// The placing failed for want of a name for an unnamed file: no /proc, and
// a system that lets only the privileged name one.
PlaceResult unnamed_not_linked() {
  g_unnamed_files_work = false;
  return PlaceResult::kNoUnnamed;
}

bool link_refused(int error) {
  return error == ENOENT || error == EXDEV || error == EPERM;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  if (fd >= 0) close(fd);
  if (named) unlinkat(directory, name, 0);
}

bool create_temporary(int directory, TemporaryUse use, mode_t mode,
                      TemporaryFile* temporary) {
  temporary->directory = directory;
  const mode_t unnamed_mode = use == TemporaryUse::kNewFile ? 0666 : mode;
  if (g_unnamed_files_work) {
    temporary->fd =
        open_in(directory, ".", O_WRONLY | O_TMPFILE | O_NOCTTY, unnamed_mode);
    if (temporary->fd >= 0) {
      temporary->created_mode = unnamed_mode;
      return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return false;
    }
    g_unnamed_files_work = false;
  }
  // A named file can be opened by anyone its mode lets in, as soon as it
  // is there: the replacement of a file is private until it has the old
  // file's owner, group and mode.
  temporary->created_mode = use == TemporaryUse::kNewFile ? 0666 : 0600;
  return create_named(directory, temporary->created_mode, temporary);
}

PlaceResult place_as_new(TemporaryFile* temporary, const char* name) {
  if (!temporary->named) {
    if (link_unnamed(*temporary, name)) return PlaceResult::kPlaced;
    if (errno == EEXIST) return PlaceResult::kNameTaken;
    return link_refused(errno) ? unnamed_not_linked() : PlaceResult::kFailed;
  }
  const int directory = temporary->directory;
  if (renameat2(directory, temporary->name, directory, name,
                RENAME_NOREPLACE) == 0) {
    temporary->named = false;
    return PlaceResult::kPlaced;
  }
  // A file system without the exclusive rename: a new link fails the same
  // way on a name that is taken; the temporary name then goes.
  if (errno != EINVAL && errno != ENOSYS) {
    return errno == EEXIST ? PlaceResult::kNameTaken : PlaceResult::kFailed;
  }
  if (linkat(directory, temporary->name, directory, name, 0) != 0) {
    return errno == EEXIST ? PlaceResult::kNameTaken : PlaceResult::kFailed;
  }
  unlinkat(directory, temporary->name, 0);
  temporary->named = false;
  return PlaceResult::kPlaced;
}

PlaceResult place_over(TemporaryFile* temporary, const char* name) {
  if (!temporary->named) {
    // A name of its own for the moment of the rename; one left by an
    // earlier process of the same number is passed over.
    bool linked = false;
    for (unsigned attempt = 0; !linked && attempt < 100; ++attempt) {
      temporary_name_beside("", process_number(), attempt, 0, temporary->name);
      linked = link_unnamed(*temporary, temporary->name);
      if (!linked && errno != EEXIST) {
        return link_refused(errno) ? unnamed_not_linked()
                                   : PlaceResult::kFailed;
      }
    }
    if (!linked) return PlaceResult::kFailed;
    temporary->named = true;
  }
  if (renameat(temporary->directory, temporary->name, temporary->directory,
               name) == 0) {
    temporary->named = false;
    return PlaceResult::kPlaced;
  }
  return errno == EPERM || errno == EBUSY || errno == EXDEV
             ? PlaceResult::kNotRenamed
             : PlaceResult::kFailed;
}

bool close_temporary(TemporaryFile* temporary) {
  if (temporary->fd < 0) return true;
  const bool closed = close_file(temporary->fd);
  temporary->fd = -1;
  return closed;
}
