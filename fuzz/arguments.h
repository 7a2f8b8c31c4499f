// arguments.h - fuzz input split into a command line: arguments end at NUL.
#ifndef PIXTOOLS_FUZZ_ARGUMENTS_H_
#define PIXTOOLS_FUZZ_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sys/files.h"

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

// The results a stand-in conversion yields, as the input chooses them: a
// byte for each conversion in turn, from the first again when they run out;
// with none, every conversion succeeds.
struct FuzzResults {
  std::string bytes;
  int conversions = 0;  // the results handed out
  int failures = 0;     // those of them that are not 0, success

  // The next result, from 0 to `count` - 1.
  int next(int count) {
    const int result =
        bytes.empty()
            ? 0
            : static_cast<unsigned char>(
                  bytes[static_cast<size_t>(conversions) % bytes.size()]) %
                  count;
    ++conversions;
    if (result != 0) ++failures;
    return result;
  }
};

// Splits fuzz input into the results (the bytes before the first NUL) and
// the command line (what follows it).
inline void split_results_and_arguments(const char* program,
                                        const uint8_t* data, size_t size,
                                        FuzzResults* results,
                                        FuzzCommandLine* line) {
  size_t split = 0;
  while (split < size && data[split] != '\0') ++split;
  *results = FuzzResults();
  results->bytes.assign(reinterpret_cast<const char*>(data), split);
  const size_t skipped = split < size ? split + 1 : size;
  split_arguments(program, data + skipped, size - skipped, line);
}

#endif  // PIXTOOLS_FUZZ_ARGUMENTS_H_
