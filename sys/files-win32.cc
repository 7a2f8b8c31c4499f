// files-win32.cc - file operations on the C runtime's descriptors, every
// one of them binary: the tools make their own CR LF line ends.
#include "sys/files.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>

#include "sys/files-win32.h"

namespace {

// At most this many bytes go to one read or write, whose count is an int.
constexpr size_t kMostBytesAtOnce = 1u << 30;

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

int open_binary(const char* name, int flags) {
  return _open(name, flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

int open_for_reading(const char* name) { return open_binary(name, _O_RDONLY); }

long read_some(int fd, void* buffer, size_t size) {
  return _read(fd, buffer,
               static_cast<unsigned>(std::min(size, kMostBytesAtOnce)));
}

// A file's reads are not taken apart by where they come from here.
long read_opened_file_up_to(int fd, void* buffer, size_t size) {
  return read_up_to(fd, buffer, size);
}

bool write_all(int fd, const void* data, size_t size) {
  const char* bytes = static_cast<const char*>(data);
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

bool close_file(int fd) { return _close(fd) == 0; }

// The standard streams carry bytes as they are, CR LF made by the tools; a
// stream that is not open stays so, and its use fails.
void reserve_standard_streams() {
  for (int fd = kStandardInput; fd <= kStandardError; ++fd) {
    _setmode(fd, _O_BINARY);
  }
}

// Windows has no file size limit that ends a process.
void report_size_limit_as_write_failure() {}
