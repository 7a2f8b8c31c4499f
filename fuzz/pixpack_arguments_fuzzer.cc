// pixpack_arguments_fuzzer.cc - any command line through pixpack's driver,
// with a stand-in conversion that records the text names and option values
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
#include "pixpack/pixpack_driver.h"

namespace {

constexpr PackResult kResults[] = {kPackDone,           kPackCannotOpenIcon,
                                   kPackCannotOpenText, kPackCannotWriteIcon,
                                   kPackSameFile,       kPackCannotReadText,
                                   kPackIconDamaged};

struct Conversion {
  bool standard_input;
  std::string text_name;
  PackOptions options;
  PackOutcome outcome;
};

FuzzResults g_results;
std::vector<Conversion> g_conversions;

// The icon a failure names: in plain mode the one the options name, in
// header mode one that stands for a header's.
std::string icon_named(bool headers, const std::string& output_name,
                       size_t conversion) {
  return headers ? "header" + std::to_string(conversion) + ".icn" : output_name;
}

PackOutcome record(const char* text_name, const PackOptions& options,
                   PictureRefusal /*report_refusal*/) {
  const PackOutcome outcome = {
      kResults[g_results.next(std::size(kResults))],
      icon_named(options.headers, options.output_name, g_conversions.size())};
  g_conversions.push_back({text_name == nullptr,
                           text_name != nullptr ? text_name : "", options,
                           outcome});
  return outcome;
}

// The error line of a text's result.
std::string error_line(const ModelCall& call, const std::string& icon,
                       PackResult result) {
  const std::string text = call.standard_input ? "standard input" : call.source;
  switch (result) {
    case kPackDone:
      return "";
    case kPackCannotOpenIcon:
      return model_error_line("cannot open icn-file:", icon);
    case kPackCannotOpenText:
      return model_error_line("cannot open text-file:", text);
    case kPackCannotWriteIcon:
      return model_error_line("cannot write icn-file:", icon);
    case kPackSameFile:
      return model_error_line("icn-file is the text-file:", icon);
    case kPackCannotReadText:
      return model_error_line("cannot read text-file:", text);
    case kPackIconDamaged:
      return model_error_line("cannot write icn-file, left damaged:", icon);
  }
  return "?";
}

}  // namespace

// The input: the results of the conversions, a NUL, then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  split_results_and_arguments("pixpack", data, size, &g_results, &line);
  g_conversions.clear();
  const int argc = static_cast<int>(line.argv.size());
  const DriverRun run =
      run_captured([&] { return run_pixpack(argc, line.argv.data(), record); });

  const ModelRun model = model_command_line(
      ModelTool::kPack,
      std::vector<std::string>(line.words.begin() + 1, line.words.end()));
  if (model.kind != ModelRun::kConvert) {
    FUZZ_CHECK(g_conversions.empty());
    check_screens(ModelTool::kPack, model.kind, run);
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
    const Conversion& conversion = g_conversions[converted];
    const PackOptions& options = conversion.options;
    FUZZ_CHECK(conversion.standard_input == call.standard_input);
    FUZZ_CHECK(conversion.text_name == call.source);
    FUZZ_CHECK(options.overwrite == call.overwrite);
    if (call.output_named) FUZZ_CHECK(options.output_name == call.output_name);
    FUZZ_CHECK(options.on_char == call.on_char);
    FUZZ_CHECK(options.on_char_several_bytes == call.on_char_several_bytes);
    FUZZ_CHECK(options.headers == call.headers);
    FUZZ_CHECK(options.strict == call.strict);
    const PackResult result = conversion.outcome.result;
    err += error_line(
        call, icon_named(call.headers, call.output_name, converted), result);
    if (result != kPackDone) ++errors;
    ++converted;
  }
  FUZZ_CHECK(converted == g_conversions.size());
  FUZZ_CHECK(run.errors == errors);
  FUZZ_CHECK(exit_status_for(run.errors) == (errors < 255 ? errors : 255));
  FUZZ_CHECK(run.err == err);
  FUZZ_CHECK(run.out.empty());
  return 0;
}
