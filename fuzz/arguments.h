// arguments.h - fuzz input split into a command line: arguments end at NUL.
#ifndef PIXTOOLS_FUZZ_ARGUMENTS_H_
#define PIXTOOLS_FUZZ_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_io.h"

struct FuzzCommandLine {
  std::vector<std::string> words;
  std::vector<const char*> argv;  // the program's name first
};

// Also makes sure, once, that the standard streams are open, so that the
// drivers' messages go to a descriptor of their own.
inline void split_arguments(const char* program, const uint8_t* data,
                            size_t size, FuzzCommandLine* line) {
  static const bool streams_reserved = (reserve_standard_streams(), true);
  (void)streams_reserved;
  line->words.assign(1, program);
  std::string word;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0') {
      line->words.push_back(word);
      word.clear();
    } else {
      word += static_cast<char>(data[i]);
    }
  }
  if (!word.empty()) line->words.push_back(word);
  line->argv.clear();
  for (const std::string& w : line->words) line->argv.push_back(w.c_str());
}

#endif  // PIXTOOLS_FUZZ_ARGUMENTS_H_
