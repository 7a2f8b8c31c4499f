// descriptors-win32.cc - memory files as temporary files that Windows
// deletes when they are closed, and pipes of the runtime with room for the
// bytes a test puts in before anything reads them.
#include "tests/descriptors.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "gtest/gtest.h"

int memory_file(const std::string& bytes) {
  char dir[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof dir, dir);
  if (length == 0 || length > MAX_PATH ||
      GetTempFileNameA(dir, "pix", 0, name) == 0) {
    ADD_FAILURE() << "set-up: cannot make a temporary file";
    return -1;
  }
  const int fd = _open(name, _O_RDWR | _O_BINARY | _O_TEMPORARY);
  EXPECT_EQ(int(bytes.size()),
            _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())));
  rewind_file(fd);
  return fd;
}

void rewind_file(int fd) { _lseek(fd, 0, SEEK_SET); }

std::string file_bytes(int fd) {
  std::string bytes;
  rewind_file(fd);
  char chunk[4096];
  int got;
  while ((got = _read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  return bytes;
}

int pipe_holding(const std::string& bytes) {
  int ends[2];
  EXPECT_EQ(0, _pipe(ends, 1u << 21, _O_BINARY));
  EXPECT_EQ(int(bytes.size()),
            _write(ends[1], bytes.data(), static_cast<unsigned>(bytes.size())));
  _close(ends[1]);
  return ends[0];
}
