// file_io-win32.cc - file operations on the C runtime's descriptors, every
// one of them binary: the text streams make their own CR LF line ends.
#include "common/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "common/temporary_name.h"

// The runtime does not expand the wildcards of the command line: its
// expansion matches the short 8.3 names too, so that *.icn would take
// face.icn~ as well. expand_wildcards() does it instead.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name
int _dowildcard = 0;

namespace {

// At most this many bytes go to one read or write, whose count is an int.
constexpr size_t kMostBytesAtOnce = 1u << 30;

// Ctrl-C and Ctrl-Break end the tool at once, with the status Windows' own
// handler gives (STATUS_CONTROL_C_EXIT), so that a script sees an
// interrupted command; the tool's own handler gives it under wine too, whose
// default one exits with 0. While a temporary file exists they wait, so
// that it is renamed or removed first; so does the closing of the console
// window. The console runs its handlers on a thread of their own: a lock
// keeps the handler and the end of the wait from missing each other.
SRWLOCK hold_lock = SRWLOCK_INIT;
bool holding = false;
bool interrupted = false;

BOOL WINAPI on_interrupt(DWORD event) {
  AcquireSRWLockExclusive(&hold_lock);
  const bool held = holding;
  if (held) interrupted = true;
  ReleaseSRWLockExclusive(&hold_lock);
  if (held) {
    Sleep(INFINITE);  // release_interruptions() ends the tool
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

void hold_interruptions() {
  AcquireSRWLockExclusive(&hold_lock);
  holding = true;
  ReleaseSRWLockExclusive(&hold_lock);
}

// Ends the tool, had an interruption come while the temporary file existed.
void release_interruptions() {
  AcquireSRWLockExclusive(&hold_lock);
  holding = false;
  const bool ended = interrupted;
  ReleaseSRWLockExclusive(&hold_lock);
  if (ended) ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Room for the name of a temporary file: a directory part as long as a
// path may be, and the file's own name.
constexpr size_t kTemporaryNameBytes = MAX_PATH + 32;

int open_binary(const char* name, int flags) {
  return _open(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Writes the content over what the open file `fd`, `old_length` bytes
// long, holds. A full disk shows before a byte of the old content has
// changed: the part past the old end is written first, and taken away
// again when that fails. Only a failure after that leaves the file changed.
ReplaceResult overwrite_open_file(int fd, long long old_length,
                                  const char* data, size_t size) {
  const size_t kept =
      static_cast<size_t>(std::min(old_length, static_cast<long long>(size)));
  if (kept < size) {
    if (_lseeki64(fd, static_cast<long long>(kept), SEEK_SET) < 0 ||
        !write_all(fd, data + kept, size - kept) ||
        _lseeki64(fd, 0, SEEK_SET) < 0) {
      return _chsize_s(fd, old_length) == 0 ? ReplaceResult::kCannotWrite
                                            : ReplaceResult::kDamaged;
    }
  }
  return write_all(fd, data, kept) &&
                 _chsize_s(fd, static_cast<long long>(size)) == 0
             ? ReplaceResult::kReplaced
             : ReplaceResult::kDamaged;
}

// Writes the file where it stands: a device (CON, a printer), a file of
// several links or a symbolic link, or a file beside which no temporary
// file can be made.
ReplaceResult write_in_place(const char* name, const FileAttributes& attributes,
                             bool only_if_absent, const void* data,
                             size_t size) {
  // A name that is there but could not be looked at is no device to be
  // truncated: it is not written.
  if (attributes.exists && attributes.kind == FileKind::kNone) {
    return ReplaceResult::kCannotOpen;
  }
  const bool existing_file = attributes.kind == FileKind::kRegular;
  int flags = _O_WRONLY;
  if (!attributes.exists) {
    flags |= _O_CREAT | _O_EXCL;  // a new file, or nothing
  } else if (!existing_file) {
    flags |= _O_TRUNC;  // a device, written as a stream
  }
  const int fd = open_binary(name, flags);
  if (fd < 0) {
    // Only a name that was plainly absent can have been taken meanwhile;
    // one that is there but could not be looked at is not asked about
    // again and again.
    return errno == EEXIST && only_if_absent && !attributes.present
               ? ReplaceResult::kAppeared
               : ReplaceResult::kCannotOpen;
  }
  const char* bytes = static_cast<const char*>(data);
  if (existing_file) {
    ReplaceResult result =
        overwrite_open_file(fd, _filelengthi64(fd), bytes, size);
    if (!close_file(fd) && result == ReplaceResult::kReplaced) {
      result = ReplaceResult::kDamaged;
    }
    return result;
  }
  bool written = write_all(fd, bytes, size);
  written = close_file(fd) && written;
  if (!written && !attributes.exists) DeleteFileA(name);  // made here
  return written ? ReplaceResult::kReplaced : ReplaceResult::kCannotWrite;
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
// ReplaceFile gives them over to the new content. With `only_if_absent`,
// a file that took the name meanwhile is kept. `keep_temporary` is set
// when the temporary file holds the only copy left of the content;
// `in_place` when the file may be written but not replaced.
ReplaceResult rename_into_place(const char* temporary, const char* path,
                                const FileAttributes& attributes,
                                bool only_if_absent, bool* keep_temporary,
                                bool* in_place) {
  if (only_if_absent) {
    if (MoveFileExA(temporary, path, MOVEFILE_WRITE_THROUGH)) {
      return ReplaceResult::kReplaced;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS
               ? ReplaceResult::kAppeared
               : ReplaceResult::kCannotWrite;
  }
  if (ReplaceFileA(path, temporary, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                   nullptr, nullptr)) {
    return ReplaceResult::kReplaced;
  }
  const DWORD error = GetLastError();
  // A read-only file is not replaced: it cannot be opened for writing
  // either, and the user has said that it must not change. Another file
  // that may not be replaced (no right to delete it, say) may still be
  // written.
  if (error == ERROR_ACCESS_DENIED) {
    *in_place = (attributes.mode & 0222u) != 0;
    return ReplaceResult::kCannotOpen;
  }
  // Where ReplaceFile is not to be had (some network shares), a plain
  // rename over the file. ReplaceFile may also have removed the old file
  // and failed to rename the new one into its place: then the rename is
  // all that is left to do, and should it fail too, the temporary file is
  // kept, as it holds the only copy.
  if (MoveFileExA(temporary, path,
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return ReplaceResult::kReplaced;
  }
  *keep_temporary = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
  return ReplaceResult::kCannotWrite;
}

}  // namespace

int open_for_reading(const char* name) { return open_binary(name, _O_RDONLY); }

long read_some(int fd, void* buffer, size_t size) {
  return _read(fd, buffer,
               static_cast<unsigned>(std::min(size, kMostBytesAtOnce)));
}

namespace {

// A pipe whose reader has gone ends the tool at once and quietly, as the
// signal for it does on Linux: what is left to write has no reader (think
// of `pixdump -s *.icn | more`, left early). The status is the system's
// own for a broken pipe.
void end_if_reader_gone() {
  constexpr UINT kStatusPipeBroken = 0xC000014B;
  const DWORD error = GetLastError();
  if (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
      error == ERROR_PIPE_NOT_CONNECTED) {
    ExitProcess(kStatusPipeBroken);
  }
}

}  // namespace

namespace {

// The console shows its own code page's characters, whatever the process's
// is: text for it goes as UTF-16, from the UTF-8 the tools write, so that
// a name like café.icn shows as typed. True when `fd` is the console and
// the text went to it.
bool write_to_console(int fd, const char* bytes, size_t size) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives it so
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode;
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode) ||
      size > kMostBytesAtOnce) {
    return false;
  }
  const int length = static_cast<int>(size);
  const int wide = MultiByteToWideChar(CP_UTF8, 0, bytes, length, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes, length, text.data(), wide);
  DWORD written = 0;
  return WriteConsoleW(handle, text.data(), static_cast<DWORD>(wide), &written,
                       nullptr) != 0;
}

}  // namespace

bool write_all(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
  if (size > 0 && write_to_console(fd, bytes, size)) return true;
  while (size > 0) {
    const int put = _write(
        fd, bytes, static_cast<unsigned>(std::min(size, kMostBytesAtOnce)));
    if (put <= 0) {
      end_if_reader_gone();
      return false;
    }
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// A reader that has gone ends the tool in write_all() already.
bool reader_is_gone() { return false; }

// The console, not any character device: the runtime's isatty() says yes
// to NUL and to a printer too.
bool is_terminal(int fd) {
  DWORD mode;
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the runtime gives it so
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool close_file(int fd) { return _close(fd) == 0; }

ReplaceResult replace_file(const char* name, const FileAttributes& attributes,
                           bool only_if_absent, const void* data, size_t size) {
  // Only a plainly absent name or a regular file of one link is replaced
  // through a temporary file; a symbolic link would be replaced by a file.
  const bool plainly_absent = !attributes.present;
  const bool single_file = attributes.kind == FileKind::kRegular &&
                           attributes.links == 1 && !attributes.is_link;
  if (!plainly_absent && !single_file) {
    return write_in_place(name, attributes, only_if_absent, data, size);
  }

  hold_interruptions();
  static char temporary[kTemporaryNameBytes];
  const int fd = create_temporary(name, temporary);
  if (fd < 0) {
    release_interruptions();
    return write_in_place(name, attributes, only_if_absent, data, size);
  }
  bool written = write_all(fd, data, size);
  written = close_file(fd) && written;
  bool keep_temporary = false;
  bool in_place = false;
  const ReplaceResult result =
      written ? rename_into_place(temporary, name, attributes, only_if_absent,
                                  &keep_temporary, &in_place)
              : ReplaceResult::kCannotWrite;
  if (result != ReplaceResult::kReplaced && !keep_temporary) {
    DeleteFileA(temporary);
  }
  release_interruptions();
  return in_place ? write_in_place(name, attributes, only_if_absent, data, size)
                  : result;
}

// The standard streams carry bytes as they are, CR LF made by the text
// streams; a stream that is not open stays so, and its use fails. Ctrl-C
// is the tool's own from here on.
void reserve_standard_streams() {
  SetConsoleCtrlHandler(on_interrupt, TRUE);
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    _setmode(fd, _O_BINARY);
  }
}

// Windows has no file size limit that ends a process.
void report_size_limit_as_write_failure() {}
