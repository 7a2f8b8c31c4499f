// file_io_test.cc - replacing a file whole or not at all.
#include "common/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"

namespace {

std::string contents(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY);
  char chunk[256];
  ssize_t got;
  while (fd >= 0 && (got = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  if (fd >= 0) close(fd);
  return bytes;
}

// The number of entries in `dir`, hidden ones included.
int entries(const std::string& dir) {
  int count = 0;
  DIR* listing = opendir(dir.c_str());
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") ++count;
  }
  closedir(listing);
  return count;
}

// A name looked at while absent is not taken from a file that appeared
// since: the caller then asks before it replaces that file.
TEST(ReplaceFile, AFileThatAppearedIsLeftAlone) {
  char pattern[] = "/tmp/pixtools-replace-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern, name = dir + "/out";
  const FileAttributes absent = query_attributes(name.c_str(), true);
  ASSERT_FALSE(absent.present);
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(3, write(fd, "new", 3));
  close(fd);

  EXPECT_EQ(ReplaceResult::kAppeared,
            replace_file(name.c_str(), absent, true, "mine", 4));
  EXPECT_EQ("new", contents(name));
  EXPECT_EQ(1, entries(dir));  // and no temporary file beside it
  EXPECT_EQ(ReplaceResult::kReplaced,
            replace_file(name.c_str(), absent, false, "mine", 4));
  EXPECT_EQ("mine", contents(name));
  EXPECT_EQ(1, entries(dir));

  unlink(name.c_str());
  rmdir(dir.c_str());
}

}  // namespace
