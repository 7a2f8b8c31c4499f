// messages_posix_test.cc - messages to a device whose every write fails,
// which only a POSIX system has.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "cli/command_line.h"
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

// An answer that cannot be written is an error, said on standard error.
TEST(AnswerHelpOrVersion, FullStandardOutputIsOneError) {
  const ToolUsage usage = {"tool", "filenames... ", nullptr, 0, nullptr, 0};
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int saved = dup(STDOUT_FILENO);
  ASSERT_GE(saved, 0);
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const char* const argv[] = {"tool", option};
    int errors = 0;
    dup2(full, STDOUT_FILENO);
    testing::internal::CaptureStderr();
    const bool answered = answer_help_or_version(2, argv, usage, &errors);
    const std::string said = testing::internal::GetCapturedStderr();
    dup2(saved, STDOUT_FILENO);
    EXPECT_TRUE(answered);
    EXPECT_EQ(1, errors);
    EXPECT_EQ("\r\n\terror : cannot write text file: \"standard output\"\r\n",
              said);
  }
  close(saved);
  close(full);
}

}  // namespace
