// temp_dir.cc - the file helpers of the tests that every system shares.
#include "tests/temp_dir.h"

#include <fstream>
#include <sstream>

#include "gtest/gtest.h"

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) ADD_FAILURE() << "set-up: cannot write " << path;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
