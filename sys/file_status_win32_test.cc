// file_status_win32_test.cc - the existence test and file identities on
// Windows, against real files: only "file not found" is an absence, and
// every name of a file (a hard link, '/' for '\', another letter case) has
// its identity.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "sys/file_status.h"
#include "sys/files.h"
#include "tests/temp_dir.h"

namespace {

bool is_present(const std::string& name) {
  return look_at_name(name.c_str(), true).present;
}

FileIdentity identity_of(const std::string& name) {
  return look_at_name(name.c_str(), true).file_identity;
}

// A missing directory part is ERROR_PATH_NOT_FOUND, which says nothing
// about the file: the name is present, and the question is asked.
TEST(FileIsPresent, OnlyAFileNotFoundIsAbsent) {
  TempDir dir;
  write_file(dir.path("face.icn"), "");

  EXPECT_TRUE(is_present(dir.root + "\\face.icn"));
  EXPECT_TRUE(is_present(dir.root + "/face.icn"));
  EXPECT_TRUE(is_present(dir.root + "\\FACE.ICN"));
  EXPECT_TRUE(is_present(dir.root + "\\nodir\\x.icn"));
  EXPECT_TRUE(is_present("pixtools-no-such-dir\\x.icn"));
  EXPECT_TRUE(is_present(""));
  EXPECT_TRUE(is_present("NUL"));

  EXPECT_FALSE(is_present(dir.root + "\\x.icn"));
  EXPECT_FALSE(is_present(dir.root + "/x.icn"));
  EXPECT_FALSE(is_present("pixtools-no-such-file.icn"));
}

TEST(QueryAttributes, KindsAndLinks) {
  TempDir dir;
  write_file(dir.path("file"), "abc");
  const NameStatus file = look_at_name(dir.path("file").c_str(), true);
  EXPECT_TRUE(file.in_directory);
  EXPECT_FALSE(file.is_link);
  EXPECT_EQ(FileKind::kRegular, file.kind);
  EXPECT_EQ(1u, file.links);
  EXPECT_EQ(FileKind::kDirectory, look_at_name(dir.root.c_str(), true).kind);
  EXPECT_EQ(FileKind::kOther, look_at_name("NUL", true).kind);
  const NameStatus absent = look_at_name(dir.path("x").c_str(), true);
  EXPECT_FALSE(absent.in_directory);
  EXPECT_EQ(FileKind::kNone, absent.kind);
  EXPECT_FALSE(absent.file_identity.known);
}

TEST(SameFile, EveryNameOfOneFileAndNoOther) {
  TempDir dir;
  write_file(dir.path("file"), "abc");
  write_file(dir.path("other"), "abc");
  ASSERT_TRUE(CreateHardLinkA(dir.path("hard").c_str(),
                              dir.path("file").c_str(), nullptr));

  const FileIdentity file = identity_of(dir.root + "\\file");
  ASSERT_TRUE(file.known);
  EXPECT_EQ(2u, look_at_name(dir.path("file").c_str(), true).links);
  EXPECT_TRUE(same_file(file, identity_of(dir.root + "\\hard")));
  EXPECT_TRUE(same_file(file, identity_of(dir.root + "/file")));
  EXPECT_TRUE(same_file(file, identity_of(dir.root + "\\.\\FILE")));
  EXPECT_TRUE(same_file(file, identity_of(dir.root + "\\File")));

  EXPECT_FALSE(same_file(file, identity_of(dir.root + "\\other")));
  EXPECT_FALSE(same_file(file, identity_of(dir.root)));
  EXPECT_FALSE(same_file(identity_of(dir.root + "\\new"),
                         identity_of(dir.root + "\\new")));
}

// Between the question and the write the name is looked at again: it must
// show the same thing when nothing changed, and another file when one
// took its place.
TEST(SameTarget, WhatANameShowsTwice) {
  TempDir dir;
  write_file(dir.path("file"), "abc");
  write_file(dir.path("other"), "xyz");
  for (const std::string& name :
       {dir.path("file"), dir.root, dir.path("new"), dir.path("nodir\\x.icn"),
        std::string("NUL")}) {
    EXPECT_TRUE(same_target(look_at_name(name.c_str(), true),
                            look_at_name(name.c_str(), true)))
        << name;
  }
  const NameStatus before = look_at_name(dir.path("file").c_str(), true);
  ASSERT_TRUE(MoveFileExA(dir.path("other").c_str(), dir.path("file").c_str(),
                          MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(
      same_target(before, look_at_name(dir.path("file").c_str(), true)));
  ASSERT_TRUE(DeleteFileA(dir.path("file").c_str()));
  ASSERT_TRUE(CreateDirectoryA(dir.path("file").c_str(), nullptr));
  EXPECT_FALSE(
      same_target(before, look_at_name(dir.path("file").c_str(), true)));
}

TEST(DescribeOpenFile, AFileHasTheIdentityItsNameShowsAndItsLength) {
  TempDir dir;
  const std::string name = dir.path("face.icn");
  write_file(name, std::string(200, 'x'));
  const int fd = open_for_reading((dir.root + "/FACE.icn").c_str());
  ASSERT_GE(fd, 0);
  const auto open = describe_open_file(fd);
  EXPECT_TRUE(same_file(identity_of(name), open.identity));
  EXPECT_EQ(200, open.length);
  close_file(fd);

  write_file(name, "");
  const int empty = open_for_reading(name.c_str());
  EXPECT_EQ(0, describe_open_file(empty).length);
  close_file(empty);
}

// Reading a pipe or a device uses nothing up: they have no identity.
TEST(DescribeOpenFile, APipeAndADeviceHaveNoIdentity) {
  int ends[2];
  ASSERT_EQ(0, _pipe(ends, 256, _O_BINARY));
  const int nul = open_for_reading("NUL");
  ASSERT_GE(nul, 0);
  for (const int fd : {ends[0], ends[1], nul}) {
    const auto open = describe_open_file(fd);
    EXPECT_FALSE(open.identity.known) << "descriptor " << fd;
    EXPECT_EQ(-1, open.length) << "descriptor " << fd;
    close_file(fd);
  }
}

}  // namespace
