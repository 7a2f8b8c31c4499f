// pixdump_arguments_fuzzer.cc - any command line through pixdump's driver,
// with a stand-in conversion that checks the options it is handed and
// yields the results the input chooses; the driver must count exactly one
// error for each failure, and one for an illegal option or the usage screen.
#include <cstdint>
#include <string>

#include "cli/command_line.h"
#include "fuzz/arguments.h"
#include "fuzz/fuzz_check.h"
#include "pixdump/pixdump_driver.h"

namespace {

constexpr int kDumpResults = 7;  // kDumpDone to kDumpTextDamaged

FuzzResults g_results;

DumpResult check_options(const char* icon_name, const DumpOptions& options) {
  FUZZ_CHECK(icon_name != nullptr);
  // Outside standard output there is always a name: given, or derived.
  FUZZ_CHECK(options.to_standard_output || !options.output_name.empty());
  return static_cast<DumpResult>(g_results.next(kDumpResults));
}

bool is_pixdump_letter(char letter) {
  return letter == 'o' || letter == 'f' || letter == 'n' || letter == 'h' ||
         letter == 's' || letter == 'w';
}

}  // namespace

// The input: the results of the conversions, a NUL, then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_results_and_arguments("pixdump", data, size, &g_results, &line);
  const int argc = static_cast<int>(line.argv.size());
  const int errors = run_pixdump(argc, line.argv.data(), check_options);

  // The file names before the first illegal option are converted, and that
  // option ends the run.
  int files = 0;
  bool illegal = false;
  for (int i = 1; i < argc && !illegal; ++i) {
    const char* argument = line.argv[static_cast<size_t>(i)];
    if (!is_option(argument)) {
      ++files;
    } else {
      illegal = !is_pixdump_letter(option_letter(argument));
    }
  }
  FUZZ_CHECK(g_results.conversions == files);
  FUZZ_CHECK(errors == (argc < 2 ? 1 : g_results.failures + (illegal ? 1 : 0)));
  return 0;
}
