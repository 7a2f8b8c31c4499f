// file_names_test.cc - where a path's own name begins, on this system and
// by the other system's rules, which the same table states.
#include "sys/file_names.h"

#include <string>

#include "gtest/gtest.h"
#include "sys/temporary_name.h"

namespace {

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

TEST(FileNames, TheOwnNameBeginsAfterTheLastSeparator) {
  const struct {
    const char* path;
    size_t posix;
    size_t win32;
  } cases[] = {
      {"", 0, 0},
      {"face.icn", 0, 0},
      {"icons/face.icn", 6, 6},
      {"/face", 1, 1},
      {"a.b/c", 4, 4},
      {"icons\\face.icn", 0, 6},
      {"C:face.icn", 0, 2},
      {"C:\\old.d\\face", 0, 9},
      {"a\\b/c", 4, 4},
      {"dir/", 4, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kWindows ? c.win32 : c.posix, file_name_start(c.path)) << c.path;
  }
}

// The temporary file stands in the directory of the file it replaces, so
// that the rename stays within one directory, and a retry gets a name of
// its own.
TEST(FileNames, TemporaryNameBesideTheFile) {
  const struct {
    const char* path;
    unsigned attempt;
    size_t most_directory_bytes;
    const char* temporary;  // nullptr: refused
  } cases[] = {
      {"face.txt", 0, 64, ".pix42.tmp"},
      {"my icons/v1.2.txt", 0, 64, "my icons/.pix42.tmp"},
      {"/a/b/face.txt", 1, 64, "/a/b/.pix42-1.tmp"},
      {"face.txt", 12, 64, ".pix42-12.tmp"},
      {"abcd/face.txt", 0, 5, "abcd/.pix42.tmp"},
      {"abcde/face.txt", 0, 5, nullptr},
  };
  for (const auto& c : cases) {
    char temporary[64 + 32];
    const bool made = temporary_name_beside(c.path, 42, c.attempt,
                                            c.most_directory_bytes, temporary);
    EXPECT_EQ(c.temporary != nullptr, made) << c.path;
    if (made && c.temporary != nullptr) {
      EXPECT_EQ(std::string(c.temporary), temporary) << c.path;
    }
  }
}

}  // namespace
