// replace_file_win32_test.cc - replacing a file on Windows, against real files:
// whole or not at all, never a file the user made read-only, and no
// temporary file left beside it whatever the outcome.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <map>
#include <string>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "sys/replace_file.h"
#include "sys/terminal.h"
#include "tests/temp_dir.h"

namespace {

using Contents = std::map<std::string, std::string>;

// Replaces `name` as a tool does, its attributes looked at just before.
WriteResult replace(const std::string& name, const std::string& bytes) {
  return replace_file(name.c_str(), look_at_name(name.c_str(), true),
                      bytes.data(), bytes.size())
      .result;
}

TEST(ReplacingAFile, ReplacesAFileWholeAndCreatesAnAbsentOne) {
  TempDir dir;
  write_file(dir.path("old.icn"), std::string(300, 'o'));

  EXPECT_EQ(WriteResult::kWritten, replace(dir.path("old.icn"), "new"));
  EXPECT_EQ(WriteResult::kWritten, replace(dir.path("made.icn"), "made"));
  EXPECT_EQ(WriteResult::kWritten, replace(dir.root + "/slash.icn", "slash"));
  EXPECT_EQ(WriteResult::kWritten, replace(dir.path("empty.icn"), ""));
  EXPECT_EQ(Contents({{"old.icn", "new"},
                      {"made.icn", "made"},
                      {"slash.icn", "slash"},
                      {"empty.icn", ""}}),
            directory_contents(dir.root));
}

TEST(ReplacingAFile, AFileThatAppearedIsKept) {
  TempDir dir;
  const std::string name = dir.path("out.icn");
  const NameStatus absent = look_at_name(name.c_str(), true);
  write_file(name, "theirs");
  EXPECT_EQ(WriteResult::kLookAgain,
            replace_file(name.c_str(), absent, "mine", 4).result);
  EXPECT_EQ(Contents({{"out.icn", "theirs"}}), directory_contents(dir.root));
}

// The read-only attribute says the file must not change.
TEST(ReplacingAFile, AReadOnlyFileIsNotReplaced) {
  TempDir dir;
  const std::string name = dir.path("kept.icn");
  write_file(name, "old");
  ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_EQ(WriteResult::kCannotOpen, replace(name, "new"));
  EXPECT_EQ(Contents({{"kept.icn", "old"}}), directory_contents(dir.root));
  EXPECT_NE(0u, GetFileAttributesA(name.c_str()) & FILE_ATTRIBUTE_READONLY);
}

// What cannot be opened is reported so, and nothing is made: a name in a
// missing directory, a directory.
TEST(ReplacingAFile, WhatCannotBeOpenedStaysAsItWas) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryA(dir.path("sub").c_str(), nullptr));
  EXPECT_EQ(WriteResult::kCannotOpen,
            replace(dir.root + "\\nodir\\out.icn", "new"));
  EXPECT_EQ(WriteResult::kCannotOpen, replace(dir.path("sub"), "new"));
  EXPECT_EQ(Contents({{"sub/", ""}}), directory_contents(dir.root));
}

// A rename would separate the names of a file of two hard links: it is written
// in place, and both names show the new content, whole.
TEST(ReplacingAFile, AFileOfTwoLinksIsWrittenInPlace) {
  TempDir dir;
  write_file(dir.path("file"), std::string(300, 'o'));
  ASSERT_TRUE(CreateHardLinkA(dir.path("hard").c_str(),
                              dir.path("file").c_str(), nullptr));
  EXPECT_EQ(WriteResult::kWritten, replace(dir.path("file"), "new"));
  EXPECT_EQ(Contents({{"file", "new"}, {"hard", "new"}}),
            directory_contents(dir.root));
}

// A name without a directory part has its temporary file in the current
// directory, and one with a drive's colon in that drive's.
TEST(ReplacingAFile, RelativeNames) {
  TempDir dir;
  ASSERT_TRUE(CreateDirectoryA(dir.path("sub").c_str(), nullptr));
  char before[MAX_PATH + 1];
  ASSERT_NE(0u, GetCurrentDirectoryA(sizeof before, before));
  ASSERT_TRUE(SetCurrentDirectoryA(dir.root.c_str()));
  write_file(dir.path("old.icn"), "old");
  const std::string drive = dir.root.substr(0, 2);  // "C:"

  EXPECT_EQ(WriteResult::kWritten, replace("old.icn", "new"));
  EXPECT_EQ(WriteResult::kWritten, replace("made.icn", "made"));
  EXPECT_EQ(WriteResult::kWritten, replace("sub\\in.icn", "in"));
  EXPECT_EQ(WriteResult::kWritten, replace(drive + "drive.icn", "drive"));
  SetCurrentDirectoryA(before);
  EXPECT_EQ(Contents({{"old.icn", "new"},
                      {"made.icn", "made"},
                      {"sub/", ""},
                      {"sub/in.icn", "in"},
                      {"drive.icn", "drive"}}),
            directory_contents(dir.root));
}

// A device is written as a stream, with no temporary file beside it.
TEST(ReplacingAFile, TheNullDeviceIsWritten) {
  TempDir dir;
  char before[MAX_PATH + 1];
  ASSERT_NE(0u, GetCurrentDirectoryA(sizeof before, before));
  ASSERT_TRUE(SetCurrentDirectoryA(dir.root.c_str()));
  EXPECT_EQ(WriteResult::kWritten, replace("NUL", "new"));
  SetCurrentDirectoryA(before);
  EXPECT_EQ(Contents(), directory_contents(dir.root));
}

// The runtime's text mode would turn CR LF into LF and end a file at its
// first Ctrl-Z: every byte must pass as it is, both ways.
TEST(BinaryFiles, EveryByteGoesInAndComesOutAsItIs) {
  TempDir dir;
  const std::string name = dir.path("bytes");
  const std::string bytes(
      "a\r\nb\n\x1A"
      "c\r\0\xFF",
      10);
  EXPECT_EQ(WriteResult::kWritten, replace(name, bytes));
  EXPECT_EQ(bytes, read_file(name));
  const int fd = open_for_reading(name.c_str());
  ASSERT_GE(fd, 0);
  char got[32];
  EXPECT_EQ(long(bytes.size()), read_up_to(fd, got, sizeof got));
  EXPECT_EQ(bytes, std::string(got, bytes.size()));
  close_file(fd);

  reserve_standard_streams();
  for (const int fd_number : {kStandardInput, kStandardOutput, kStandardError})
    EXPECT_EQ(_O_BINARY, _setmode(fd_number, _O_BINARY)) << fd_number;
}

// The console alone is a terminal: the runtime's isatty() says yes to NUL.
TEST(IsTerminal, NeitherTheNullDeviceNorAPipeNorAFile) {
  TempDir dir;
  write_file(dir.path("file"), "");
  int ends[2];
  ASSERT_EQ(0, _pipe(ends, 256, _O_BINARY));
  for (const int fd : {open_for_reading("NUL"), ends[0], ends[1],
                       open_for_reading(dir.path("file").c_str())}) {
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(is_terminal(fd)) << "descriptor " << fd;
    close_file(fd);
  }
}

}  // namespace
