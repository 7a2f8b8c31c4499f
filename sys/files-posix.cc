// files-posix.cc - file operations on plain descriptors.
#include "sys/files.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "sys/files-posix.h"

int open_retrying(const char* name, int flags, mode_t mode) {
  int fd;
  do {
    fd = open(name, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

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

long read_opened_file_up_to(int fd, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = pread(fd, buffer, size, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0 && errno == ESPIPE) return read_up_to(fd, buffer, size);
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

bool reader_is_gone() { return errno == EPIPE; }

bool close_file(int fd) {
  // On Linux the descriptor is gone even when close is interrupted, so it is
  // never retried; an interruption is not a write failure.
  return close(fd) == 0 || errno == EINTR;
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
