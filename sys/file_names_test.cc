// file_names_test.cc - where a path's own name begins, on this system and
// by the other system's rules, which the same table states.
#include "sys/file_names.h"

#include "gtest/gtest.h"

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

}  // namespace
