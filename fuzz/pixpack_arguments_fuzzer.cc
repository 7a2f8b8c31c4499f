// pixpack_arguments_fuzzer.cc - any command line through pixpack's driver,
// with a stand-in conversion that checks the options it is handed and
// yields the results the input chooses; the driver must count exactly one
// error for each failure, and one for an illegal option or the usage screen.
#include <cstdint>
#include <string>

#include "cli/command_line.h"
#include "fuzz/arguments.h"
#include "fuzz/fuzz_check.h"
#include "pixpack/pixpack_driver.h"

namespace {

constexpr int kPackResults = 7;  // kPackDone to kPackIconDamaged

FuzzResults g_results;
int g_from_standard_input;

PackOutcome check_options(const char* text_name, const PackOptions& options) {
  // In plain mode there is always an icon name: given, derived or pxp.icn.
  FUZZ_CHECK(options.headers || !options.output_name.empty());
  // Standard input comes last, after every named text.
  FUZZ_CHECK(g_from_standard_input == 0);
  if (text_name == nullptr) ++g_from_standard_input;
  return {static_cast<PackResult>(g_results.next(kPackResults)),
          options.output_name};
}

bool is_pixpack_letter(char letter) {
  return letter == 'o' || letter == 'h' || letter == 's' || letter == 'n' ||
         letter == 'w';
}

}  // namespace

// The input: the results of the conversions, a NUL, then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_results_and_arguments("pixpack", data, size, &g_results, &line);
  g_from_standard_input = 0;
  const int argc = static_cast<int>(line.argv.size());
  const int errors = run_pixpack(argc, line.argv.data(), check_options);

  // The texts named before the first illegal option are converted, then
  // standard input when an -s follows the last of them; an illegal option
  // ends the run at once.
  int sources = 0;
  bool illegal = false;
  bool standard_input_pending = false;
  for (int i = 1; i < argc && !illegal; ++i) {
    const char* argument = line.argv[static_cast<size_t>(i)];
    if (!is_option(argument)) {
      ++sources;
      standard_input_pending = false;
    } else if (!is_pixpack_letter(option_letter(argument))) {
      illegal = true;
    } else if (option_letter(argument) == 's') {
      standard_input_pending = true;
    }
  }
  const bool reads_standard_input = standard_input_pending && !illegal;
  FUZZ_CHECK(g_from_standard_input == (reads_standard_input ? 1 : 0));
  FUZZ_CHECK(g_results.conversions == sources + (reads_standard_input ? 1 : 0));
  FUZZ_CHECK(errors == (argc < 2 ? 1 : g_results.failures + (illegal ? 1 : 0)));
  return 0;
}
