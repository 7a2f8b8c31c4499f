// arguments.h - fuzz input split into a command line (arguments end at NUL),
// and a driver run over it with what it writes captured.
#ifndef PIXTOOLS_FUZZ_ARGUMENTS_H_
#define PIXTOOLS_FUZZ_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/capture.h"
#include "fuzz/command_line_model.h"
#include "fuzz/fuzz_check.h"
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
  size_t handed = 0;  // the results handed out

  // The next result, as an index into the `count` results that the
  // conversion can yield where it stands; 0 is success.
  size_t next(size_t count) {
    const size_t at = handed++;
    if (bytes.empty()) return 0;
    return static_cast<unsigned char>(bytes[at % bytes.size()]) % count;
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

// What a run of a driver yields and writes.
struct DriverRun {
  int errors;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `run` with standard output and standard error captured.
template <typename Run>
DriverRun run_captured(Run run) {
  MemoryCapture err(kStandardError);
  MemoryCapture out(kStandardOutput);
  const int errors = run();
  return {errors, out.finish(), err.finish()};
}

// Every CR LF of `text` as a LF alone.
inline std::string lf_line_ends(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// The screens of a run that converts nothing: the usage screen on standard
// error for no arguments, or on standard output for --help, and the name and
// version for --version; nothing else is written, and only the usage screen
// of no arguments counts an error.
inline void check_screens(ModelTool tool, ModelRun::Kind kind,
                          const DriverRun& run) {
  const std::string name = model_tool_name(tool);
  if (kind == ModelRun::kVersion) {
    FUZZ_CHECK(run.out == name + " " PIXTOOLS_VERSION "\r\n");
    FUZZ_CHECK(run.err.empty() && run.errors == 0);
    return;
  }
  const std::string& screen = kind == ModelRun::kUsage ? run.err : run.out;
  FUZZ_CHECK(
      screen.starts_with("\r\n\t" + name + " ver " PIXTOOLS_VERSION " "));
  FUZZ_CHECK(screen.find(model_synopsis(tool)) != std::string::npos);
  // Every line of it ends in CR LF, the last one too.
  FUZZ_CHECK(screen == model_crlf(lf_line_ends(screen)));
  FUZZ_CHECK(screen.ends_with("\r\n"));
  FUZZ_CHECK((kind == ModelRun::kUsage ? run.out : run.err).empty());
  FUZZ_CHECK(run.errors == (kind == ModelRun::kUsage ? 1 : 0));
}

#endif  // PIXTOOLS_FUZZ_ARGUMENTS_H_
