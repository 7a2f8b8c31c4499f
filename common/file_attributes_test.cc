// file_attributes_test.cc - the existence test before a file is replaced.
#include "common/file_attributes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"

namespace {

TEST(FileIsPresent, OnlyAMissingNameInAnExistingDirectoryIsAbsent) {
  char pattern[] = "/tmp/pixtools-attributes-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  close(open((dir + "/file").c_str(), O_WRONLY | O_CREAT, 0644));
  ASSERT_EQ(0, symlink("nowhere", (dir + "/dangling").c_str()));

  EXPECT_TRUE(file_is_present((dir + "/file").c_str()));
  EXPECT_TRUE(file_is_present(dir.c_str()));
  EXPECT_TRUE(file_is_present((dir + "/dangling").c_str()));
  EXPECT_TRUE(file_is_present((dir + "/nodir/new").c_str()));
  EXPECT_TRUE(file_is_present((dir + "/file/new").c_str()));
  EXPECT_TRUE(file_is_present(""));
  EXPECT_TRUE(file_is_present((dir + "/" + std::string(300, 'n')).c_str()));

  EXPECT_FALSE(file_is_present((dir + "/new").c_str()));
  EXPECT_FALSE(file_is_present((dir + "/./new").c_str()));
  EXPECT_FALSE(file_is_present("/pixtools-no-such-name"));
  EXPECT_FALSE(file_is_present("pixtools-no-such-name"));

  unlink((dir + "/file").c_str());
  unlink((dir + "/dangling").c_str());
  rmdir(dir.c_str());
}

}  // namespace
