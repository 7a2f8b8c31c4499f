// file_attributes_test.cc - the existence test before a file is replaced.
#include "common/file_attributes.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"

namespace {

// The existence test: what the question before a file is replaced asks.
bool is_present(const std::string& name) {
  // Passing true makes a failed lookup also check the directory part, so a name under a missing
  // directory counts as present. With false, every ENOENT would count as absent.
  return query_attributes(name.c_str(), true).present;
}

TEST(FileIsPresent, OnlyAMissingNameInAnExistingDirectoryIsAbsent) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/pixtools-attributes-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  close(open((dir + "/file").c_str(), O_WRONLY | O_CREAT, 0644));
  // The target does not exist, but lstat looks at the link itself and succeeds.
  ASSERT_EQ(0, symlink("nowhere", (dir + "/dangling").c_str()));

  EXPECT_TRUE(is_present(dir + "/file"));
  EXPECT_TRUE(is_present(dir));
  EXPECT_TRUE(is_present(dir + "/dangling"));
  // This fails with ENOENT just as a plain missing name does; only the second look, at the
  // directory "nodir", keeps it present.
  EXPECT_TRUE(is_present(dir + "/nodir/new"));
  // A regular file stands where a directory is needed, so the error is ENOTDIR rather than ENOENT.
  EXPECT_TRUE(is_present(dir + "/file/new"));
  EXPECT_TRUE(is_present(""));
  // 300 characters exceed the usual limit of 255 for one name, so the lookup fails with
  // ENAMETOOLONG.
  EXPECT_TRUE(is_present(dir + "/" + std::string(300, 'n')));

  EXPECT_FALSE(is_present(dir + "/new"));
  // Cutting at the last slash leaves a path ending in "/.", which is still the existing directory.
  EXPECT_FALSE(is_present(dir + "/./new"));
  // The only slash is the first character, so the directory part becomes "/" rather than an empty
  // string.
  EXPECT_FALSE(is_present("/pixtools-no-such-name"));
  // Without a slash, the current directory is the one checked.
  EXPECT_FALSE(is_present("pixtools-no-such-name"));

  unlink((dir + "/file").c_str());
  unlink((dir + "/dangling").c_str());
  rmdir(dir.c_str());
}

// One look tells which file a name leads to, so that a tool can tell its
// input from its output and see a name changed behind its back.
TEST(QueryAttributes, IdentitiesThroughLinksAndChangedNames) {
  char pattern[] = "/tmp/pixtools-attributes-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  const std::string file = dir + "/file", hard = dir + "/hard",
                    soft = dir + "/soft", other = dir + "/other";
  close(open(file.c_str(), O_WRONLY | O_CREAT, 0644));
  close(open(other.c_str(), O_WRONLY | O_CREAT, 0644));
  // The hard link shares the inode and raises its link count to 2; the symbolic link made next has
  // its own inode and adds nothing.
  ASSERT_EQ(0, link(file.c_str(), hard.c_str()));
  ASSERT_EQ(0, symlink("file", soft.c_str()));

  const FileAttributes of_file = query_attributes(file.c_str(), true);
  EXPECT_EQ(FileKind::kRegular, of_file.kind);
  EXPECT_EQ(2u, of_file.links);
  EXPECT_TRUE(same_file(of_file.file_identity,
                        query_attributes(hard.c_str(), true).file_identity));
  const FileAttributes of_link = query_attributes(soft.c_str(), true);
  EXPECT_TRUE(of_link.is_link);
  EXPECT_TRUE(same_file(of_file.file_identity, of_link.file_identity));
  // The name identity comes from lstat and is the link's own; the file identity comes from stat,
  // which follows it.
  EXPECT_FALSE(same_file(of_file.name_identity, of_link.name_identity));
  const int fd = open(soft.c_str(), O_RDONLY);
  EXPECT_TRUE(
      same_file(of_file.file_identity, describe_open_file(fd).identity));
  close(fd);
  EXPECT_FALSE(same_file(of_file.file_identity,
                         query_attributes(other.c_str(), true).file_identity));
  // Neither missing name has a known identity, and unknown identities never match, even with equal
  // fields.
  EXPECT_FALSE(
      same_file(query_attributes((dir + "/new").c_str(), true).file_identity,
                query_attributes((dir + "/new2").c_str(), true).file_identity));

  // The same name seen twice: unchanged, then swapped for a link.
  EXPECT_TRUE(same_target(of_file, query_attributes(file.c_str(), true)));
  // Two absent looks do count as unchanged, unlike in same_file.
  EXPECT_TRUE(same_target(query_attributes((dir + "/new").c_str(), true),
                          query_attributes((dir + "/new").c_str(), true)));
  ASSERT_EQ(0, unlink(file.c_str()));
  ASSERT_EQ(0, symlink("other", file.c_str()));
  // The name still exists but is now a link, which is enough to differ.
  EXPECT_FALSE(same_target(of_file, query_attributes(file.c_str(), true)));
  ASSERT_EQ(0, unlink(soft.c_str()));
  ASSERT_EQ(0, symlink("other", soft.c_str()));
  // Both looks find a link, and a new link might reuse the freed inode number; the file it leads
  // to still tells them apart.
  EXPECT_FALSE(same_target(of_link, query_attributes(soft.c_str(), true)));

  for (const std::string& name : {file, hard, soft, other})
    unlink(name.c_str());
  rmdir(dir.c_str());
}

}  // namespace
