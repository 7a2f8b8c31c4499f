// file_attributes_test.cc - the existence test before a file is replaced.
#include "sys/file_attributes.h"

#include <string>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

namespace {

// The existence test: what the question before a file is replaced asks.
bool is_present(const std::string& name) {
  return query_attributes(name.c_str(), true).present;
}

TEST(FileIsPresent, OnlyAMissingNameInAnExistingDirectoryIsAbsent) {
  TempDir dir;
  write_file(dir.path("file"), "");

  EXPECT_TRUE(is_present(dir.path("file")));
  EXPECT_TRUE(is_present(dir.root));
  EXPECT_TRUE(is_present(dir.path("nodir/new")));
  EXPECT_TRUE(is_present(dir.path("file/new")));
  EXPECT_TRUE(is_present(""));
  EXPECT_TRUE(is_present(dir.path(std::string(300, 'n'))));

  EXPECT_FALSE(is_present(dir.path("new")));
  EXPECT_FALSE(is_present(dir.path("./new")));
  EXPECT_FALSE(is_present("/pixtools-no-such-name"));
  EXPECT_FALSE(is_present("pixtools-no-such-name"));
}

}  // namespace
