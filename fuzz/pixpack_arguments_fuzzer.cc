// pixpack_arguments_fuzzer.cc - any command line through pixpack's driver,
// with a stand-in conversion that checks the options it is handed.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/arguments.h"
#include "fuzz/fuzz_check.h"
#include "pixpack/pixpack_driver.h"

namespace {

int g_conversions;
int g_from_standard_input;

PackOutcome check_options(const char* text_name, const PackOptions& options) {
  // In plain mode there is always an icon name: given, derived or pxp.icn.
  FUZZ_CHECK(options.headers || !options.output_name.empty());
  ++g_conversions;
  if (text_name == nullptr) {
    ++g_from_standard_input;
    return {kPackCannotOpenIcon, options.output_name};
  }
  return {static_cast<PackResult>(strlen(text_name) % 4), options.output_name};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_arguments("pixpack", data, size, &line);
  g_conversions = 0;
  g_from_standard_input = 0;
  const int argc = static_cast<int>(line.argv.size());
  const int errors = run_pixpack(argc, line.argv.data(), check_options);
  FUZZ_CHECK(errors >= 0 && errors <= argc);
  FUZZ_CHECK(g_conversions <= argc);  // the file names, and standard input once
  FUZZ_CHECK(g_from_standard_input <= 1);
  return 0;
}
