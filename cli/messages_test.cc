// messages_test.cc - what the tools write for their user: every newline as
// CR LF and every other byte as it is.
#include "cli/messages.h"

#include <string>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"

namespace {

TEST(MessageWriter, NewlineBecomesCrLfAndNothingElseChanges) {
  const int fd = memory_file();
  MessageWriter writer;
  message_start(&writer, fd);
  message_write_string(&writer, "a\nb\r\x1A\t");
  message_write(&writer, "\0\n\n", 3);
  message_write_char(&writer, '\xFF');
  ASSERT_TRUE(message_flush(&writer));
  EXPECT_EQ(std::string("a\r\nb\r\x1A\t\0\r\n\r\n\xFF", 13), file_bytes(fd));
  close_file(fd);
}

TEST(MessageWriter, TextLongerThanTheBuffer) {
  const int fd = memory_file();
  MessageWriter writer;
  message_start(&writer, fd);
  std::string line(kMessageWriterBytes - 1, 'x');  // the CR fills the buffer
  message_write_string(&writer, (line + "\n" + line + "\n").c_str());
  ASSERT_TRUE(message_flush(&writer));
  EXPECT_EQ(line + "\r\n" + line + "\r\n", file_bytes(fd));
  close_file(fd);
}

}  // namespace
