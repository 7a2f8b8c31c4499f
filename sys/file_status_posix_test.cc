// file_status_posix_test.cc - what names lead to through symbolic and
// hard links, which the tests make with POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "sys/file_status.h"
#include "tests/temp_dir.h"

namespace {

// A symbolic link is a name that exists, whether or not its target does.
TEST(FileIsPresent, ADanglingLinkIsPresent) {
  TempDir dir;
  ASSERT_EQ(0, symlink("nowhere", dir.path("dangling").c_str()));
  EXPECT_TRUE(look_at_name(dir.path("dangling").c_str(), true).present);
}

// One look tells which file a name leads to, so that a tool can tell its
// input from its output and see a name changed behind its back.
TEST(QueryAttributes, IdentitiesThroughLinksAndChangedNames) {
  TempDir dir;
  const std::string file = dir.path("file"), hard = dir.path("hard"),
                    soft = dir.path("soft"), other = dir.path("other");
  close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
  close(open(other.c_str(), O_WRONLY | O_CREAT, 0644));
  ASSERT_EQ(0, link(file.c_str(), hard.c_str()));
  ASSERT_EQ(0, symlink("file", soft.c_str()));

  const NameStatus of_file = look_at_name(file.c_str(), true);
  EXPECT_EQ(FileKind::kRegular, of_file.kind);
  EXPECT_EQ(2u, of_file.links);
  EXPECT_TRUE(same_file(of_file.file_identity,
                        look_at_name(hard.c_str(), true).file_identity));
  const NameStatus of_link = look_at_name(soft.c_str(), true);
  EXPECT_TRUE(of_link.is_link);
  EXPECT_TRUE(same_file(of_file.file_identity, of_link.file_identity));
  EXPECT_FALSE(same_file(of_file.name_identity, of_link.name_identity));
  const int fd = open(soft.c_str(), O_RDONLY);
  EXPECT_TRUE(
      same_file(of_file.file_identity, describe_open_file(fd).identity));
  close(fd);
  EXPECT_FALSE(same_file(of_file.file_identity,
                         look_at_name(other.c_str(), true).file_identity));
  EXPECT_FALSE(
      same_file(look_at_name(dir.path("new").c_str(), true).file_identity,
                look_at_name(dir.path("new2").c_str(), true).file_identity));

  // The same name seen twice: unchanged, then swapped for a link.
  EXPECT_TRUE(same_target(of_file, look_at_name(file.c_str(), true)));
  EXPECT_TRUE(same_target(look_at_name(dir.path("new").c_str(), true),
                          look_at_name(dir.path("new").c_str(), true)));
  ASSERT_EQ(0, unlink(file.c_str()));
  ASSERT_EQ(0, symlink("other", file.c_str()));
  EXPECT_FALSE(same_target(of_file, look_at_name(file.c_str(), true)));
  ASSERT_EQ(0, unlink(soft.c_str()));
  ASSERT_EQ(0, symlink("other", soft.c_str()));
  EXPECT_FALSE(same_target(of_link, look_at_name(soft.c_str(), true)));
}

}  // namespace
