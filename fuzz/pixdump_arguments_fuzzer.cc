// pixdump_arguments_fuzzer.cc - any command line through pixdump's driver,
// with a stand-in conversion that checks the options it is handed.
#include <cstdint>
#include <cstring>

#include "fuzz/arguments.h"
#include "fuzz/fuzz_check.h"
#include "pixdump/pixdump_driver.h"

namespace {

int g_conversions;

DumpResult check_options(const char* icon_name, const DumpOptions& options) {
  FUZZ_CHECK(icon_name != nullptr);
  // Outside standard output there is always a name: given, or derived.
  FUZZ_CHECK(options.to_standard_output || !options.output_name.empty());
  ++g_conversions;
  // Every result the driver knows, chosen by the input.
  return static_cast<DumpResult>(strlen(icon_name) % 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_arguments("pixdump", data, size, &line);
  g_conversions = 0;
  const int argc = static_cast<int>(line.argv.size());
  const int errors = run_pixdump(argc, line.argv.data(), check_options);
  FUZZ_CHECK(errors >= 0 && errors <= argc);
  FUZZ_CHECK(g_conversions < argc);
  return 0;
}
