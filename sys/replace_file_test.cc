// replace_file_test.cc - replacing a file whole or not at all.
#include "sys/replace_file.h"

#include <map>
#include <string>

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

namespace {

using Contents = std::map<std::string, std::string>;

// A name looked at while absent is not taken from a file that appeared
// since: the caller looks again, and asks before it replaces that file.
TEST(ReplaceFile, AFileThatAppearedIsLeftAlone) {
  TempDir dir;
  const std::string name = dir.path("out");
  const NameStatus absent = look_at_name(name.c_str(), true);
  ASSERT_FALSE(absent.present);
  write_file(name, "new");

  EXPECT_EQ(WriteResult::kLookAgain,
            replace_file(name.c_str(), absent, "mine", 4).result);
  // ... and no temporary file beside it
  EXPECT_EQ(Contents({{"out", "new"}}), directory_contents(dir.root));
  EXPECT_EQ(
      WriteResult::kWritten,
      replace_file(name.c_str(), look_at_name(name.c_str(), true), "mine", 4)
          .result);
  EXPECT_EQ(Contents({{"out", "mine"}}), directory_contents(dir.root));
}

}  // namespace
