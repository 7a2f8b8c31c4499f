// temporary_name.cc - the temporary file's name, by every system's rule for
// where a directory part ends.
#include "sys/temporary_name.h"

#include <algorithm>

#include "sys/file_names.h"

namespace {

// Appends the decimal digits of `number` at `at`.
char* put_number(char* at, unsigned long number) {
  char digits[24];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace

bool temporary_name_beside(const char* path, unsigned long process,
                           unsigned attempt, size_t most_directory_bytes,
                           char* temporary) {
  const size_t directory = file_name_start(path);
  if (directory > most_directory_bytes) return false;
  char* at = std::copy_n(path, directory, temporary);
  at = std::copy_n(".pix", 4, at);
  at = put_number(at, process);
  if (attempt > 0) {
    *at++ = '-';
    at = put_number(at, attempt);
  }
  at = std::copy_n(".tmp", 4, at);
  *at = '\0';
  return true;
}
