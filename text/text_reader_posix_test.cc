// text_reader_posix_test.cc - a text source that only a POSIX system opens:
// a directory, opened for reading.
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "gtest/gtest.h"
#include "text/text_reader.h"

namespace {

TEST(TextReader, UnreadableSourceShowsAtOnce) {
  const int fd = open(".", O_RDONLY);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  EXPECT_FALSE(text_reader_prime(reader.get()));
  EXPECT_TRUE(reader->failed);
  close(fd);
}

}  // namespace
