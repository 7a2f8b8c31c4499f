// console-posix.cc - messages for the terminal, as bytes.
#include "sys/console.h"

#include "sys/files.h"

bool write_message(int fd, const char* bytes, size_t size) {
  return write_all(fd, bytes, size);
}
