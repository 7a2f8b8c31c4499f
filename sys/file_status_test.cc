// file_status_test.cc - the existence test before a file is replaced,
// and when two identities are one file and a name still leads where it led.
#include "sys/file_status.h"

#include <cstdint>
#include <string>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

namespace {

// The existence test: what the question before a file is replaced asks.
bool is_present(const std::string& name) {
  return look_at_name(name.c_str(), true).present;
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

constexpr FileIdentity kUnknown = {false, 0, 0, 0};

FileIdentity file(uint64_t device, uint64_t inode, uint64_t birth = 0) {
  return {true, device, inode, birth};
}

// One file is one device and inode, and, where both know when the file was
// made, one birth: an inode number taken over by a new file is another
// file. Nothing unknown is the same as anything.
TEST(SameFile, DeviceInodeAndBirthWhereKnown) {
  const struct {
    FileIdentity a, b;
    bool same;
  } cases[] = {
      {file(1, 2), file(1, 2), true},
      {file(1, 2, 7), file(1, 2, 7), true},
      {file(1, 2, 7), file(1, 2), true},
      {file(1, 2), file(1, 2, 7), true},
      {file(1, 2, 7), file(1, 2, 8), false},
      {file(1, 2), file(1, 3), false},
      {file(1, 2), file(2, 2), false},
      {file(0, 0), file(0, 0), true},
      {kUnknown, kUnknown, false},
      {kUnknown, file(0, 0), false},
      {file(0, 0), kUnknown, false},
      {{false, 1, 2, 7}, file(1, 2, 7), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.same, same_file(c.a, c.b))
        << c.a.known << " " << c.a.device << " " << c.a.inode << " "
        << c.a.birth << " / " << c.b.known << " " << c.b.device << " "
        << c.b.inode << " " << c.b.birth;
  }
}

// What one look at a name shows, for the table below.
NameStatus look(bool in_directory, bool is_link, const FileIdentity& name,
                const FileIdentity& target) {
  NameStatus status = {};
  status.present = true;
  status.in_directory = in_directory;
  status.is_link = is_link;
  status.name_identity = name;
  status.file_identity = target;
  return status;
}

// A name leads where it led when nothing stands under it both times, or the
// same entry stands there both times (a link not swapped for a file or the
// other way round) and leads to the same file, or to no file both times.
TEST(SameTarget, TheSameEntryLeadingToTheSameFile) {
  const NameStatus absent = look(false, false, kUnknown, kUnknown);
  const NameStatus plain = look(true, false, file(1, 2, 5), file(1, 2, 5));
  const NameStatus link = look(true, true, file(1, 9), file(1, 2, 5));
  const NameStatus dangling = look(true, true, file(1, 9), kUnknown);
  const struct {
    const char* what;
    NameStatus before, now;
    bool same;
  } cases[] = {
      {"absent twice", absent, absent, true},
      {"the same file", plain, plain, true},
      {"the same link to the same file", link, link, true},
      {"a dangling link twice", dangling, dangling, true},
      {"made meanwhile", absent, plain, false},
      {"removed meanwhile", plain, absent, false},
      {"a file swapped for a link to it", plain,
       look(true, true, file(1, 9), file(1, 2, 5)), false},
      {"a link swapped for the file", link, plain, false},
      {"another file", plain, look(true, false, file(1, 3), file(1, 3)), false},
      {"a new file of the old inode number", plain,
       look(true, false, file(1, 2, 6), file(1, 2, 6)), false},
      {"a link now leading elsewhere", link,
       look(true, true, file(1, 9), file(1, 4)), false},
      {"another link to the same file", link,
       look(true, true, file(1, 10), file(1, 2, 5)), false},
      {"a link whose target appeared", dangling, link, false},
      {"a link whose target went", link, dangling, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.same, same_target(c.before, c.now)) << c.what;
  }
}

}  // namespace
