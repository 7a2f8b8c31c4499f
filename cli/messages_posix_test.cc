// messages_posix_test.cc - messages to a device whose every write fails,
// which only a POSIX system has.
#include <fcntl.h>
#include <unistd.h>

#include "cli/messages.h"
#include "gtest/gtest.h"

namespace {

TEST(MessageWriter, FailedWriteIsReportedAndStays) {
  const int fd = open("/dev/full", O_WRONLY);
  ASSERT_GE(fd, 0);
  MessageWriter writer;
  message_start(&writer, fd);
  message_write_string(&writer, "row\n");
  EXPECT_FALSE(message_flush(&writer));
  EXPECT_FALSE(message_flush(&writer));
  close(fd);
}

}  // namespace
