// descriptors-posix.cc - memory files from memfd_create, and pipes made
// large enough for the bytes a test puts in before anything reads them.
#include "tests/descriptors.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "gtest/gtest.h"

int memory_file(const std::string& bytes) {
  const int fd = memfd_create("text", 0);
  EXPECT_EQ(ssize_t(bytes.size()), write(fd, bytes.data(), bytes.size()));
  rewind_file(fd);
  return fd;
}

void rewind_file(int fd) { lseek(fd, 0, SEEK_SET); }

std::string file_bytes(int fd) {
  std::string bytes;
  rewind_file(fd);
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  return bytes;
}

int pipe_holding(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(0, pipe(ends));
  fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  EXPECT_EQ(ssize_t(bytes.size()), write(ends[1], bytes.data(), bytes.size()));
  close(ends[1]);
  return ends[0];
}
