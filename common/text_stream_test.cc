// text_stream_test.cc - CR LF line ends on the writing side.
#include "common/text_stream.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"

namespace {

// Rewinds first, because the writes left the descriptor's offset at the end of the data.
std::string written(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(got));
  return bytes;
}

TEST(TextWriter, NewlineBecomesCrLfAndNothingElseChanges) {
  const int fd = memfd_create("text", 0);
  TextWriter writer;
  text_writer_start(&writer, fd);
  text_write_string(&writer, "a\nb\r\x1A\t");
  // The length is given because strlen would stop at the leading NUL.
  text_write(&writer, "\0\n\n", 3);
  text_write_char(&writer, '\xFF');
  ASSERT_TRUE(text_flush(&writer));
  EXPECT_EQ(std::string("a\r\nb\r\x1A\t\0\r\n\r\n\xFF", 13), written(fd));
  close(fd);
}

TEST(TextWriter, TextLongerThanTheBuffer) {
  const int fd = memfd_create("text", 0);
  TextWriter writer;
  text_writer_start(&writer, fd);
  std::string line(kTextWriterBytes - 1, 'x');  // the CR fills the buffer
  // The first 4095 characters and the CR make 4096, so the LF goes out after a flush; it and the
  // second line fill the buffer again, just before their CR LF.
  text_write_string(&writer, (line + "\n" + line + "\n").c_str());
  ASSERT_TRUE(text_flush(&writer));
  EXPECT_EQ(line + "\r\n" + line + "\r\n", written(fd));
  close(fd);
}

TEST(TextWriter, FailedWriteIsReportedAndStays) {
  // This device opens normally but fails writes with ENOSPC.
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  TextWriter writer;
  text_writer_start(&writer, fd);
  text_write_string(&writer, "row\n");
  EXPECT_FALSE(text_flush(&writer));
  // Nothing is buffered now, so this false comes from the remembered failure.
  EXPECT_FALSE(text_flush(&writer));
  close(fd);
}

}  // namespace
