// replace_file-win32.cc - an output file replaced through a temporary file
// beside it and ReplaceFile, or written in place where that cannot be.
#include "sys/replace_file.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "sys/files-win32.h"
#include "sys/files.h"
#include "sys/interrupts.h"
#include "sys/temporary_name.h"

namespace {

// Room for the name of a temporary file: a directory part as long as a
// path may be, and the file's own name.
constexpr size_t kTemporaryNameBytes = MAX_PATH + 32;

// The outcome of a failure of the C runtime's, with its errno.
WriteOutcome failure(WriteResult result) { return {result, errno}; }

constexpr WriteOutcome kReplaced = {WriteResult::kWritten, 0};

// The errno that a failure of Windows' own, `error`, comes to.
int errno_of(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    default:
      return EIO;
  }
}

// Writes the content over what the open file `fd`, `old_length` bytes
// long, holds. A full disk shows before a byte of the old content has
// changed: the part past the old end is written first, and taken away
// again when that fails. Only a failure after that leaves the file changed.
WriteOutcome overwrite_open_file(int fd, long long old_length, const char* data,
                                 size_t size) {
  const size_t kept =
      static_cast<size_t>(std::min(old_length, static_cast<long long>(size)));
  if (kept < size) {
    if (_lseeki64(fd, static_cast<long long>(kept), SEEK_SET) < 0 ||
        !write_all(fd, data + kept, size - kept) ||
        _lseeki64(fd, 0, SEEK_SET) < 0) {
      const int error = errno;
      return {_chsize_s(fd, old_length) == 0 ? WriteResult::kCannotWrite
                                             : WriteResult::kDamaged,
              error};
    }
  }
  if (!write_all(fd, data, kept) ||
      _chsize_s(fd, static_cast<long long>(size)) != 0) {
    return failure(WriteResult::kDamaged);
  }
  return kReplaced;
}

// Writes the file where it stands: a device (CON, a printer), a file of
// several links or a symbolic link, or a file beside which no temporary
// file can be made.
WriteOutcome write_in_place(const char* name, const NameStatus& status,
                            const void* data, size_t size) {
  // A name that is there but could not be looked at is no device to be
  // truncated: it is not written.
  if (status.in_directory && status.kind == FileKind::kNone) {
    return {WriteResult::kCannotOpen, 0};
  }
  const bool existing_file = status.kind == FileKind::kRegular;
  int flags = _O_WRONLY;
  if (!status.in_directory) {
    flags |= _O_CREAT | _O_EXCL;  // a new file, or nothing
  } else if (!existing_file) {
    flags |= _O_TRUNC;  // a device, written as a stream
  }
  const int fd = open_binary(name, flags);
  if (fd < 0) {
    // Only a name that was plainly absent can have been taken meanwhile;
    // one that is there but could not be looked at is not asked about
    // again and again.
    if (errno == EEXIST && !status.present) {
      return {WriteResult::kLookAgain, 0};
    }
    return failure(WriteResult::kCannotOpen);
  }
  const char* bytes = static_cast<const char*>(data);
  if (existing_file) {
    WriteOutcome outcome =
        overwrite_open_file(fd, _filelengthi64(fd), bytes, size);
    // A failed close after the whole content was written leaves the new
    // content there, which the system could not confirm as stored.
    if (!close_file(fd) && outcome.result == WriteResult::kWritten) {
      outcome = failure(WriteResult::kCannotWrite);
    }
    return outcome;
  }
  WriteOutcome outcome = kReplaced;
  if (!write_all(fd, bytes, size)) {
    outcome = failure(WriteResult::kCannotWrite);
    close_file(fd);
  } else if (!close_file(fd)) {
    outcome = failure(WriteResult::kCannotWrite);
  }
  if (outcome.result != WriteResult::kWritten && !status.in_directory) {
    DeleteFileA(name);  // made here
  }
  return outcome;
}

// Creates the temporary file beside `path`. -1 when none can be made.
int create_temporary(const char* path, char (&temporary)[kTemporaryNameBytes]) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (!temporary_name_beside(path, GetCurrentProcessId(), attempt, MAX_PATH,
                               temporary)) {
      return -1;
    }
    const int fd = open_binary(temporary, _O_WRONLY | _O_CREAT | _O_EXCL);
    if (fd < 0 && errno == EEXIST) continue;
    return fd;
  }
  return -1;
}

// Puts the temporary file in the place of `path`. A file that is replaced
// keeps its attributes, its creation time and its security settings, as
// ReplaceFile gives them over to the new content. Under a name that was
// absent, a file that took the name meanwhile is kept. `keep_temporary` is set
// when the temporary file holds the only copy left of the content;
// `in_place` when the file may be written but not replaced.
WriteOutcome rename_into_place(const char* temporary, const char* path,
                               const NameStatus& status, bool* keep_temporary,
                               bool* in_place) {
  if (!status.in_directory) {
    if (MoveFileExA(temporary, path, MOVEFILE_WRITE_THROUGH)) {
      return kReplaced;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
      return {WriteResult::kLookAgain, 0};
    }
    return {WriteResult::kCannotWrite, errno_of(error)};
  }
  if (ReplaceFileA(path, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr)) {
    return kReplaced;
  }
  const DWORD error = GetLastError();
  // A read-only file is not replaced: it cannot be opened for writing
  // either, and the user has said that it must not change. Another file
  // that may not be replaced (no right to delete it, say) may still be
  // written.
  if (error == ERROR_ACCESS_DENIED) {
    *in_place = (status.mode & 0222u) != 0;
    return {WriteResult::kCannotOpen, EACCES};
  }
  // Where ReplaceFile is not to be had (some network shares), a plain
  // rename over the file. ReplaceFile may also have removed the old file
  // and failed to rename the new one into its place: then the rename is
  // all that is left to do, and should it fail too, the temporary file is
  // kept, as it holds the only copy.
  if (MoveFileExA(temporary, path,
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return kReplaced;
  }
  *keep_temporary = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
  return {WriteResult::kCannotWrite, errno_of(GetLastError())};
}

}  // namespace

WriteOutcome replace_file(const char* name, const NameStatus& status,
                          const void* data, size_t size) {
  // Only a plainly absent name or a regular file of one link is replaced
  // through a temporary file; a symbolic link would be replaced by a file.
  const bool plainly_absent = !status.present;
  const bool single_file =
      status.kind == FileKind::kRegular && status.links == 1 && !status.is_link;
  if (!plainly_absent && !single_file) {
    return write_in_place(name, status, data, size);
  }

  hold_interrupts();
  static char temporary[kTemporaryNameBytes];
  const int fd = create_temporary(name, temporary);
  if (fd < 0) {
    release_interrupts();
    return write_in_place(name, status, data, size);
  }
  WriteOutcome outcome = kReplaced;
  if (!write_all(fd, data, size)) {
    outcome = failure(WriteResult::kCannotWrite);
    close_file(fd);
  } else if (!close_file(fd)) {
    outcome = failure(WriteResult::kCannotWrite);
  }
  bool keep_temporary = false;
  bool in_place = false;
  if (outcome.result == WriteResult::kWritten) {
    outcome =
        rename_into_place(temporary, name, status, &keep_temporary, &in_place);
  }
  if (outcome.result != WriteResult::kWritten && !keep_temporary) {
    DeleteFileA(temporary);
  }
  release_interrupts();
  return in_place ? write_in_place(name, status, data, size) : outcome;
}

// Names reach a file afresh every time on Windows: nothing is kept.
void forget_kept_directory() {}
