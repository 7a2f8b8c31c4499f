// text_stream_posix_test.cc - the text streams on descriptors that only a
// POSIX system has: a device whose every write fails, a directory opened
// for reading.
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "common/text_stream.h"
#include "gtest/gtest.h"

namespace {

TEST(TextWriter, FailedWriteIsReportedAndStays) {
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  TextWriter writer;
  text_writer_start(&writer, fd);
  text_write_string(&writer, "row\n");
  EXPECT_FALSE(text_flush(&writer));
  EXPECT_FALSE(text_flush(&writer));
  close(fd);
}

TEST(TextReader, UnreadableSourceShowsAtOnce) {
  const int fd = open(".", O_RDONLY);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  EXPECT_FALSE(text_reader_prime(reader.get()));
  EXPECT_TRUE(reader->failed);
  close(fd);
}

}  // namespace
