// e2e_support.cc - fixtures and expected texts for the end-to-end tests.
#include "tests/e2e_support.h"

#include "gtest/gtest.h"
#include "tests/temp_dir.h"

std::string face_icon() { return read_file(EXAMPLES_DIR "/face.icn"); }
std::string face_text() { return read_file(EXAMPLES_DIR "/face.txt"); }

std::string icon_with_rows(const std::string& row) {
  std::string icon("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);
  for (int r = 0; r < 32; ++r) icon += row;
  return icon;
}

std::string expand(const std::string& text, const std::string& dir) {
  std::string expanded = text;
  for (size_t at = expanded.find("$DIR"); at != std::string::npos;
       at = expanded.find("$DIR", at + dir.size())) {
    expanded.replace(at, 4, dir);
  }
  return expanded;
}

std::string error_line(const std::string& message, const std::string& argument) {
  return "\r\n\terror : " + message + " \"" + argument + "\"\r\n";
}

std::string question(const std::string& label, const std::string& name) {
  return "\r\n" + label + " \"" + name + "\" already exists. Overwrite? (y/else)";
}

void expect_run(const RunResult& run, const std::string& standard_output,
                const std::string& standard_error, int exit_status) {
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(0, run.signal);
  EXPECT_EQ(visible(standard_output), visible(run.standard_output));
  EXPECT_EQ(visible(standard_error), visible(run.standard_error));
  EXPECT_EQ(exit_status, run.exit_status);
}
