// file_io.cc - file operations on plain descriptors.
#include "common/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

int open_for_reading(const char* name) {
  int fd;
  do {
    fd = open(name, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

int open_for_writing(const char* name) {
  int fd;
  do {
    fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

long read_some(int fd, void* buffer, size_t size) {
  ssize_t got;
  do {
    got = read(fd, buffer, size);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

long read_up_to(int fd, void* buffer, size_t size) {
  char* bytes = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < size) {
    const long got = read_some(fd, bytes + done, size - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<long>(done);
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
