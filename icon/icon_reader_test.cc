// icon_reader_test.cc - an icon file read whole and judged: its length and
// its header, whatever the file is.
#include "icon/icon_reader.h"

#include <string>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"

namespace {

// An icon file of `bytes`, read through a pipe as a user's /dev/stdin would be.
IconReadResult read_bytes(const std::string& bytes, IconRecord* icon) {
  const int fd = pipe_holding(bytes);
  const IconReadResult result = read_icon_file(fd, -1, icon);
  close_file(fd);
  return result;
}

TEST(ReadIconRecord, LengthAndHeaderChecked) {
  const std::string header("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);
  std::string bitmap(192, '\0');
  for (size_t i = 0; i < bitmap.size(); ++i) bitmap[i] = char(i * 7);
  IconRecord icon;
  ASSERT_EQ(IconReadResult::kValid, read_bytes(header + bitmap, &icon));
  EXPECT_EQ(header + bitmap,
            std::string(reinterpret_cast<char*>(icon.bytes), 200));
  EXPECT_EQ(icon.bytes + 8 + 6 * 31, icon_row(icon, 31));

  EXPECT_EQ(IconReadResult::kIllegal,
            read_bytes(header + bitmap.substr(1), &icon));
  EXPECT_EQ(IconReadResult::kIllegal, read_bytes(header + bitmap + "x", &icon));
  EXPECT_EQ(IconReadResult::kIllegal,
            read_bytes(header + bitmap + std::string(65536, '\0'), &icon));
  EXPECT_EQ(IconReadResult::kIllegal, read_bytes("", &icon));
  // 32 by 44 instead of 44 by 32.
  EXPECT_EQ(IconReadResult::kIllegal,
            read_bytes(std::string("\1\0\1\0\x20\0\x2C\0", 8) + bitmap, &icon));
  // Each header byte on its own: a wrong first word.
  EXPECT_EQ(IconReadResult::kIllegal,
            read_bytes(std::string("\1\1\1\0\x2C\0\x20\0", 8) + bitmap, &icon));
}

}  // namespace
