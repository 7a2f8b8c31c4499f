// replay_main.cc - runs a fuzz target over saved inputs (files, or every file
// of a directory), so that its corpus also runs as an ordinary test without
// libFuzzer.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Expands each argument to a sorted list of paths and hands each file's bytes to the linked
// target, whose return value is ignored, so a failed check has to end the process itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Empty both when stat() fails and when a directory has no entry to offer; a path that is no
// directory comes back alone, unopened.
std::vector<std::string> inputs_in(const std::string& path) {
  struct stat attributes;
  if (stat(path.c_str(), &attributes) != 0) return {};
  if (!S_ISDIR(attributes.st_mode)) return {path};
  std::vector<std::string> files;
  if (DIR* dir = opendir(path.c_str())) {
    while (const struct dirent* entry = readdir(dir)) {
      // The dot test drops "." and ".." along with hidden files.
      if (entry->d_name[0] != '.') files.push_back(path + "/" + entry->d_name);
    }
    closedir(dir);
  }
  // readdir() promises no order; sorting keeps the replay order repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::vector<std::string> files = inputs_in(argv[i]);
    // A mistyped or empty corpus path must fail, not pass with nothing run.
    if (files.empty()) {
      fprintf(stderr, "no inputs in %s\n", argv[i]);
      return 1;
    }
    for (const std::string& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()),
                             bytes.size());
      ++replayed;
    }
  }
  printf("%zu inputs replayed\n", replayed);
  return 0;
}
