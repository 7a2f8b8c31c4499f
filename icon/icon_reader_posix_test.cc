// icon_reader_posix_test.cc - the icon-file check on a descriptor that only
// a POSIX system opens: a directory, which cannot be read.
#include <fcntl.h>
#include <unistd.h>

#include "gtest/gtest.h"
#include "icon/icon_reader.h"

namespace {

TEST(ReadIconRecord, DirectoryCannotBeRead) {
  const int fd = open(".", O_RDONLY);
  IconRecord icon;
  EXPECT_EQ(IconReadResult::kReadFailed, read_icon_file(fd, -1, &icon));
  close(fd);
}

}  // namespace
