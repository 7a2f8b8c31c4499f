// pixdump_arguments_fuzzer.cc - any command line through pixdump's driver,
// with a stand-in conversion that records the file names and option values
// it is handed and yields the results the input chooses. The conversions,
// their options, the error lines and the error count must be those of the
// command line as the manual page describes it (fuzz/command_line_model.h).
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz/arguments.h"
#include "fuzz/command_line_model.h"
#include "fuzz/fuzz_check.h"
#include "pixdump/pixdump_driver.h"

namespace {

// The results a conversion can yield: to standard output, and to a file.
constexpr DumpResult kToStandardOutput[] = {
    kDumpDone, kDumpIllegalIcon, kDumpCannotOpenIcon, kDumpCannotWriteText,
    kDumpReaderGone};
constexpr DumpResult kToFile[] = {
    kDumpDone,           kDumpIllegalIcon,     kDumpCannotOpenIcon,
    kDumpCannotOpenText, kDumpCannotWriteText, kDumpSameFile,
    kDumpTextDamaged};

struct Conversion {
  std::string icon_name;
  DumpOptions options;
  DumpResult result;
};

FuzzResults g_results;
std::vector<Conversion> g_conversions;

DumpResult record(const char* icon_name, const DumpOptions& options) {
  FUZZ_CHECK(icon_name != nullptr);
  const DumpResult result =
      options.to_standard_output
          ? kToStandardOutput[g_results.next(std::size(kToStandardOutput))]
          : kToFile[g_results.next(std::size(kToFile))];
  g_conversions.push_back({icon_name, options, result});
  return result;
}

// The error line a result gives.
std::string error_line(const ModelCall& call, DumpResult result) {
  const std::string& output = call.output_name;
  switch (result) {
    case kDumpDone:
      return "";
    case kDumpIllegalIcon:
      return model_error_line("illegal icn-file:", call.source);
    case kDumpCannotOpenIcon:
      return model_error_line("cannot open icn-file:", call.source);
    case kDumpCannotOpenText:
      return model_error_line("cannot open text file:", output);
    case kDumpSameFile:
      return model_error_line("text file is the icn-file:", output);
    case kDumpCannotWriteText:
      return model_error_line("cannot write text file:", call.standard_output
                                                             ? "standard output"
                                                             : output);
    case kDumpTextDamaged:
      return model_error_line("cannot write text file, left damaged:", output);
    case kDumpReaderGone:
      return model_error_line("cannot write text file:", "standard output");
  }
  return "?";
}

}  // namespace

// The input: the results of the conversions, a NUL, then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_results_and_arguments("pixdump", data, size, &g_results, &line);
  g_conversions.clear();
  const int argc = static_cast<int>(line.argv.size());
  const DriverRun run =
      run_captured([&] { return run_pixdump(argc, line.argv.data(), record); });

  const ModelRun model = model_command_line(
      ModelTool::kDump,
      std::vector<std::string>(line.words.begin() + 1, line.words.end()));
  if (model.kind != ModelRun::kConvert) {
    FUZZ_CHECK(g_conversions.empty());
    check_screens(ModelTool::kDump, model.kind, run);
    return 0;
  }
  std::string err;
  int errors = 0;
  size_t converted = 0;
  for (const ModelStep& step : model.steps) {
    if (step.kind == ModelStep::kMissingOperand) {
      err += model_error_line("missing operand ", step.argument);
      continue;
    }
    if (step.kind == ModelStep::kIllegalOption) {
      err += model_error_line("illegal option ", step.argument);
      ++errors;
      break;
    }
    const ModelCall& call = step.call;
    FUZZ_CHECK(converted < g_conversions.size());
    const Conversion& conversion = g_conversions[converted++];
    const DumpOptions& options = conversion.options;
    FUZZ_CHECK(conversion.icon_name == call.source);
    FUZZ_CHECK(options.overwrite == call.overwrite);
    FUZZ_CHECK(options.to_standard_output == call.standard_output);
    if (call.output_named) FUZZ_CHECK(options.output_name == call.output_name);
    FUZZ_CHECK(options.on_char == call.on_char);
    FUZZ_CHECK(options.off_char == call.off_char);
    FUZZ_CHECK(options.headers == call.headers);
    err += error_line(call, conversion.result);
    if (conversion.result != kDumpDone) ++errors;
    // Nothing more can reach a reader that has gone.
    if (conversion.result == kDumpReaderGone) break;
  }
  FUZZ_CHECK(converted == g_conversions.size());
  FUZZ_CHECK(run.errors == errors);
  FUZZ_CHECK(exit_status_for(run.errors) == (errors < 255 ? errors : 255));
  FUZZ_CHECK(run.err == err);
  FUZZ_CHECK(run.out.empty());
  return 0;
}
