// replace_file-posix.cc - an output file replaced through an unnamed
// temporary file beside it, or written in place where a rename would lose
// something.
#include "sys/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "sys/file_attributes-posix.h"
#include "sys/file_metadata-posix.h"
#include "sys/file_names.h"
#include "sys/files-posix.h"
#include "sys/files.h"
#include "sys/interrupts.h"
#include "sys/temporary_name.h"

namespace {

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

// The process's umask, asked once.
mode_t creation_mask() {
  static const mode_t kMask = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
  }();
  return kMask;
}

// Writes all `size` bytes at `offset`; `*done` counts those written.
bool write_all_at(int fd, const char* data, size_t size, off_t offset,
                  size_t* done) {
  *done = 0;
  while (*done < size) {
    const ssize_t put = pwrite(fd, data + *done, size - *done,
                               offset + static_cast<off_t>(*done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    *done += static_cast<size_t>(put);
  }
  return true;
}

// Writes the content over the open regular file `fd`, `old_size` bytes
// long. A full disk or the size limit shows before a byte of the old
// content has changed: the part past the old end is written first, and
// taken away again when that fails, and the space where the old content
// stands is reserved (a sparse file's holes need it) without changing the
// file. Only a failure after that (an I/O error where the old content
// stood) leaves the file changed.
ReplaceResult overwrite_open_file(int fd, off_t old_size, const char* data,
                                  size_t size) {
  const size_t kept = std::min(static_cast<size_t>(old_size), size);
  size_t done = 0;
  if (!write_all_at(fd, data + kept, size - kept, static_cast<off_t>(kept),
                    &done)) {
    return ftruncate(fd, old_size) == 0 ? ReplaceResult::kCannotWrite
                                        : ReplaceResult::kDamaged;
  }
  if (kept > 0 &&
      fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(kept)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return ftruncate(fd, old_size) == 0 ? ReplaceResult::kCannotWrite
                                        : ReplaceResult::kDamaged;
  }
  if (!write_all_at(fd, data, kept, 0, &done)) {
    if (done == 0 && ftruncate(fd, old_size) == 0) {
      return ReplaceResult::kCannotWrite;
    }
    return ReplaceResult::kDamaged;
  }
  if (static_cast<off_t>(size) < old_size &&
      ftruncate(fd, static_cast<off_t>(size)) != 0) {
    return ReplaceResult::kDamaged;
  }
  return ReplaceResult::kReplaced;
}

// Writes what is not a regular file where it stands, as a stream: a device,
// a FIFO, the file a dangling link leads to, and a new file where no
// temporary file can be made.
ReplaceResult write_stream(const char* name, const FileAttributes& attributes,
                           bool only_if_absent, const void* data, size_t size) {
  int flags = O_WRONLY;
  if (!attributes.in_directory) {
    flags |= O_CREAT | O_EXCL;  // a new file, or nothing
  } else if (attributes.is_link && attributes.kind == FileKind::kNone) {
    flags |= O_CREAT;  // a dangling link: its target is created
  } else {
    flags |= O_TRUNC;  // a device or a FIFO
  }
  const int fd = open_retrying(name, flags, 0666);
  if (fd < 0) {
    return errno == EEXIST && only_if_absent ? ReplaceResult::kAppeared
                                             : ReplaceResult::kCannotOpen;
  }
  bool written = write_all(fd, data, size);
  written = close_file(fd) && written;
  if (!written && !attributes.in_directory) unlink(name);  // the file made here
  return written ? ReplaceResult::kReplaced : ReplaceResult::kCannotWrite;
}

// The temporary file that a replacement writes beside the file it
// replaces. Where the file system allows, it has no name until the moment
// of its rename, so that SIGKILL, which no tool can hold off, leaves
// nothing behind but in that moment.
struct Temporary {
  int fd;
  bool named;  // it has the name `name` in the directory
  char name[kTemporaryNameBytes];
};

// False once a file system or a missing /proc has refused an unnamed file.
bool g_unnamed_files_work = true;

// The number in the temporary file's name, asked once.
unsigned long process_number() {
  static const unsigned long kProcess = static_cast<unsigned long>(getpid());
  return kProcess;
}

// Creates the temporary file beside `path`, empty, with the permission
// bits `mode` less the umask. False when none can be made.
bool create_temporary(const char* path, mode_t mode, Temporary* temporary) {
  const unsigned long process = process_number();
  if (!temporary_name_beside(path, process, 0, PATH_MAX, temporary->name)) {
    return false;
  }
  if (g_unnamed_files_work) {
    // The directory part of the name, which ends where the name begins.
    char directory[kTemporaryNameBytes];
    const size_t start = file_name_start(path);
    if (start == 0) {
      directory[0] = '.';
      directory[1] = '\0';
    } else {
      memcpy(directory, path, start);
      directory[start] = '\0';
    }
    temporary->fd = open_retrying(directory, O_WRONLY | O_TMPFILE, mode);
    temporary->named = false;
    if (temporary->fd >= 0) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      return false;
    }
    g_unnamed_files_work = false;
  }
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (attempt > 0 && !temporary_name_beside(path, process, attempt, PATH_MAX,
                                              temporary->name)) {
      return false;
    }
    temporary->fd =
        open_retrying(temporary->name, O_WRONLY | O_CREAT | O_EXCL, mode);
    temporary->named = temporary->fd >= 0;
    if (temporary->named) return true;
    if (errno != EEXIST) return false;
  }
  return false;
}

// Gives an unnamed temporary file the name `to`: through its descriptor
// where the system allows the file's opener that (Linux 6.10 on), else
// through its descriptor's entry in /proc.
bool link_unnamed(int fd, const char* to) {
  if (linkat(fd, "", AT_FDCWD, to, AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM && errno != EINVAL) return false;
  char from[32] = "/proc/self/fd/";
  char* at = from + strlen(from);
  char digits[12];
  size_t count = 0;
  unsigned number = static_cast<unsigned>(fd);
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *at++ = digits[--count];
  *at = '\0';
  return linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW) == 0;
}

// Closes the temporary file and removes its name, if it has one.
void discard_temporary(Temporary* temporary) {
  close(temporary->fd);
  if (temporary->named) unlink(temporary->name);
  temporary->named = false;
}

// How putting a temporary file in place ended.
enum class PlaceResult {
  kPlaced,
  kFailed,      // the file that was there is as it was
  kNameTaken,   // a file took the absent name meanwhile: it is kept
  kNotRenamed,  // the file may not be replaced by a rename (an append-only
                // directory, a mount point): write it in place
  kNoUnnamed,   // an unnamed file cannot be given a name here: try again
                // with a named one
  kUnclosed     // in place, but its close failed: it may not be whole
};

// Renames the named temporary file over `path`, or, with `exclusive`, puts
// it under the absent name `path` unless a file took that name meanwhile.
// The temporary name is gone afterwards.
PlaceResult rename_temporary(Temporary* temporary, const char* path,
                             bool replacing, bool exclusive) {
  bool renamed;
  bool linked = false;  // the new name made by link(), beside the old one
  if (!exclusive) {
    renamed = rename(temporary->name, path) == 0;
  } else {
    renamed = renameat2(AT_FDCWD, temporary->name, AT_FDCWD, path,
                        RENAME_NOREPLACE) == 0;
    if (!renamed && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the exclusive rename: a new link fails the
      // same way on a name that is taken.
      renamed = linked = link(temporary->name, path) == 0;
    }
  }
  const int error = errno;
  if (!renamed || linked) unlink(temporary->name);
  temporary->named = false;
  if (renamed) return PlaceResult::kPlaced;
  if (error == EEXIST) return PlaceResult::kNameTaken;
  if (replacing && (error == EPERM || error == EBUSY || error == EXDEV)) {
    return PlaceResult::kNotRenamed;
  }
  return PlaceResult::kFailed;
}

// Puts an unnamed temporary file in place and closes it: under the absent
// name `path` at once, or, to replace the file there, under its temporary
// name just before it is renamed over it, so that it has a name of its own
// only for that moment.
PlaceResult place_unnamed(Temporary* temporary, const char* path,
                          bool replacing) {
  const char* target = replacing ? temporary->name : path;
  bool linked = link_unnamed(temporary->fd, target);
  // A name left by an earlier process of the same number: the next one.
  for (unsigned attempt = 1;
       !linked && replacing && errno == EEXIST && attempt < 100 &&
       temporary_name_beside(path, process_number(), attempt, PATH_MAX,
                             temporary->name);
       ++attempt) {
    linked = link_unnamed(temporary->fd, target);
  }
  if (!linked) {
    const int error = errno;
    close(temporary->fd);
    if (error == EEXIST && !replacing) return PlaceResult::kNameTaken;
    if (error == ENOENT || error == EXDEV || error == EPERM) {
      g_unnamed_files_work = false;  // no /proc, or no linking of them
      return PlaceResult::kNoUnnamed;
    }
    return PlaceResult::kFailed;
  }
  if (!replacing) {
    if (close_file(temporary->fd)) return PlaceResult::kPlaced;
    unlink(path);
    return PlaceResult::kFailed;
  }
  temporary->named = true;
  const PlaceResult result = rename_temporary(temporary, path, true, false);
  // The file systems that have unnamed files report no write failure at
  // close; should one do so, the file in place may not be whole.
  if (!close_file(temporary->fd) && result == PlaceResult::kPlaced) {
    return PlaceResult::kUnclosed;
  }
  return result;
}

// Puts the written temporary file in the place of `path` and closes it.
// Over an existing file (`replacing`) it is renamed over it; under an
// absent name with `only_if_absent`, a file that took the name meanwhile is
// kept.
PlaceResult place_temporary(Temporary* temporary, const char* path,
                            bool replacing, bool only_if_absent) {
  if (!temporary->named) return place_unnamed(temporary, path, replacing);
  if (!close_file(temporary->fd)) {
    unlink(temporary->name);
    temporary->named = false;
    return PlaceResult::kFailed;
  }
  return rename_temporary(temporary, path, replacing,
                          !replacing && only_if_absent);
}

// Writes a new file under the absent name `path` through a temporary file.
ReplaceResult create_through_temporary(const char* path, bool only_if_absent,
                                       const void* data, size_t size) {
  for (;;) {
    Temporary temporary;
    if (!create_temporary(path, 0666, &temporary)) {
      return ReplaceResult::kCannotOpen;
    }
    if (!write_all(temporary.fd, data, size)) {
      discard_temporary(&temporary);
      return ReplaceResult::kCannotWrite;
    }
    switch (place_temporary(&temporary, path, false, only_if_absent)) {
      case PlaceResult::kPlaced:
        return ReplaceResult::kReplaced;
      case PlaceResult::kUnclosed:
        return ReplaceResult::kDamaged;
      case PlaceResult::kNameTaken:
        return ReplaceResult::kAppeared;
      case PlaceResult::kNoUnnamed:
        continue;
      case PlaceResult::kFailed:
      case PlaceResult::kNotRenamed:
        return ReplaceResult::kCannotWrite;
    }
  }
}

// True when the directory that holds `path` lets files be added but not
// renamed or removed (chattr +a): a temporary file there could never be
// taken away again.
bool directory_is_append_only(const char* path) {
  char directory[kTemporaryNameBytes];
  const size_t start = file_name_start(path);
  if (start == 0) {
    directory[0] = '.';
    directory[1] = '\0';
  } else {
    memcpy(directory, path, start);
    directory[start] = '\0';
  }
  struct statx status;
  return statx(AT_FDCWD, directory, 0, 0, &status) == 0 &&
         (status.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// How the replacement of an existing file through a temporary one ended.
enum class RenameResult { kDone, kFailed, kInPlace, kUnclosed };

// Replaces the file `path`, open on `old`, by a temporary file that is
// given everything the old one carries.
RenameResult replace_through_temporary(int old, const char* path,
                                       const FileMetadata& metadata,
                                       const void* data, size_t size) {
  for (;;) {
    Temporary temporary;
    if (!create_temporary(path, metadata.mode & 0777, &temporary)) {
      return RenameResult::kInPlace;
    }
    if (!give_file_metadata(old, temporary.fd, metadata, creation_mask())) {
      discard_temporary(&temporary);
      return RenameResult::kInPlace;
    }
    if (!write_all(temporary.fd, data, size)) {
      discard_temporary(&temporary);
      return RenameResult::kFailed;
    }
    switch (place_temporary(&temporary, path, true, false)) {
      case PlaceResult::kPlaced:
        return RenameResult::kDone;
      case PlaceResult::kUnclosed:
        return RenameResult::kUnclosed;
      case PlaceResult::kNoUnnamed:
        continue;
      case PlaceResult::kNotRenamed:
        return RenameResult::kInPlace;
      case PlaceResult::kFailed:
      case PlaceResult::kNameTaken:
        return RenameResult::kFailed;
    }
  }
}

// Replaces an existing regular file. It is opened for writing first, so
// that a file the user may not write is refused as a plain open refuses it,
// and what it carries is read from it then, after any question. It is
// replaced by a renamed temporary file that is given all of that, or
// written in place where a rename would lose something: a second hard link,
// an attribute no other file can be given, or the rename itself (a mount
// point, an append-only directory).
ReplaceResult replace_regular_file(const char* name,
                                   const FileAttributes& attributes,
                                   const void* data, size_t size) {
  const int old = open_retrying(name, O_WRONLY | O_NOCTTY | O_NONBLOCK, 0);
  if (old < 0) {
    return errno == ENOENT ? ReplaceResult::kGone : ReplaceResult::kCannotOpen;
  }
  struct statx status;
  if (statx(old, "", AT_EMPTY_PATH, kIdentityFields, &status) != 0 ||
      !S_ISREG(status.stx_mode) ||
      !same_file(attributes.file_identity, identity_of_status(status))) {
    close(old);  // another file took the name since it was looked at
    return ReplaceResult::kCannotOpen;
  }
  // A symbolic link leads to the file to replace, in its own directory.
  std::string resolved;
  if (attributes.is_link) resolved = resolved_path(name);
  const char* path = attributes.is_link ? resolved.c_str() : name;

  hold_interrupts();
  const FileMetadata metadata =
      read_file_metadata(old, status.stx_mode, status.stx_uid, status.stx_gid);
  const bool in_place = status.stx_nlink != 1 || !metadata.copyable ||
                        path[0] == '\0' ||
                        (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0 ||
                        directory_is_append_only(path);
  RenameResult renamed = RenameResult::kInPlace;
  if (!in_place) {
    renamed = replace_through_temporary(old, path, metadata, data, size);
  }
  ReplaceResult result =
      renamed == RenameResult::kDone       ? ReplaceResult::kReplaced
      : renamed == RenameResult::kUnclosed ? ReplaceResult::kDamaged
                                           : ReplaceResult::kCannotWrite;
  if (renamed == RenameResult::kInPlace) {
    result = overwrite_open_file(old, static_cast<off_t>(status.stx_size),
                                 static_cast<const char*>(data), size);
  }
  if (!close_file(old) && renamed == RenameResult::kInPlace &&
      result == ReplaceResult::kReplaced) {
    result = ReplaceResult::kDamaged;
  }
  release_interrupts();
  return result;
}

}  // namespace

ReplaceResult replace_file(const char* name, const FileAttributes& attributes,
                           bool only_if_absent, const void* data, size_t size) {
  if (attributes.kind == FileKind::kRegular) {
    return replace_regular_file(name, attributes, data, size);
  }
  if (attributes.present) {
    return write_stream(name, attributes, only_if_absent, data, size);
  }
  hold_interrupts();
  ReplaceResult result =
      create_through_temporary(name, only_if_absent, data, size);
  if (result == ReplaceResult::kCannotOpen) {
    result = write_stream(name, attributes, only_if_absent, data, size);
  }
  release_interrupts();
  // With the question not due, a file that took the name meanwhile is
  // replaced like any other.
  if (result == ReplaceResult::kAppeared && !only_if_absent) {
    const FileAttributes now = query_attributes(name, false);
    if (now.present) return replace_file(name, now, false, data, size);
  }
  return result;
}
