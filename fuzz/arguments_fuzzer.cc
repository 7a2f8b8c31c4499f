// arguments_fuzzer.cc - any command line through the driver of pixdump or
// of pixpack (PIXTOOLS_FUZZ_PIXPACK chooses, as the build makes one target
// of each), with a stand-in conversion that records the file names and
// option values it is handed and yields the outcomes the input chooses. The
// conversions, their options, the error lines and the error count must be
// those of the command line as the manual pages describe it
// (fuzz/command_line_model.h).
#include <cstdint>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "fuzz/arguments.h"
#include "fuzz/command_line_model.h"
#include "fuzz/fuzz_check.h"
#include "pixdump/pixdump_driver.h"
#include "pixpack/pixpack_driver.h"

namespace {

// Runs a driver over a command line taken from the input and compares its behaviour with a model
// of the same command line. The driver is handed Tool::record in place of a real conversion;
// record draws an outcome from g_results and notes the call in Tool::conversions. Once the run is
// over, the entry point walks the model's steps beside those notes, building the expected error
// text and count as it goes. Both variants of Tool offer the same members, so that the entry point
// is written once. g_results and the notes are global because record is called by the driver, and
// both are reset for each input.
FuzzResults g_results;

// The error line of an output file that could not be written, as each tool
// words it, and the name it gives.
std::string output_error_line(WriteResult written, const char* file,
                              const char* same_file, const std::string& name) {
  switch (written) {
    case WriteResult::kSameFile:
      return model_error_line(same_file, name);
    case WriteResult::kCannotOpen:
      return model_error_line(std::string("cannot open ") + file + ":", name);
    case WriteResult::kCannotWrite:
      return model_error_line(std::string("cannot write ") + file + ":", name);
    case WriteResult::kDamaged:
      return model_error_line(
          std::string("cannot write ") + file + ", left damaged:", name);
    // These results have no error line here, so they add nothing to the expected text.
    case WriteResult::kWritten:
    case WriteResult::kRefused:
    case WriteResult::kLookAgain:
      break;
  }
  return "";
}

#ifndef PIXTOOLS_FUZZ_PIXPACK
// pixdump: an outcome for each icon file, to standard output or to a file.
struct Tool {
  struct Conversion {
    std::string source;
    DumpOptions options;
    DumpOutcome outcome;
  };
  static constexpr ModelTool kTool = ModelTool::kDump;
  static constexpr const char* kName = "pixdump";
  static inline std::vector<Conversion> conversions;

  // Stands in for the conversion: it touches no file, but picks an outcome, notes what it was
  // handed and returns the outcome to the driver. The note keeps the outcome too, since error_line
  // later needs to know what the driver was told.
  static DumpOutcome record(const char* icon_name, const DumpOptions& options) {
    // Success must stay first in both tables: next() yields index 0 when the input holds no result
    // bytes.
    static const DumpOutcome kToStandardOutput[] = {
        {kDumpDone, {}},
        {kDumpIllegalIcon, {}},
        {kDumpCannotOpenIcon, {}},
        {kDumpCannotWriteStandardOutput, {}},
        {kDumpReaderGone, {}}};
    static const DumpOutcome kToFile[] = {
        {kDumpDone, {}},
        {kDumpIllegalIcon, {}},
        {kDumpCannotOpenIcon, {}},
        {kDumpTextFile, {WriteResult::kCannotOpen, 0}},
        {kDumpTextFile, {WriteResult::kCannotWrite, 0}},
        {kDumpTextFile, {WriteResult::kSameFile, 0}},
        {kDumpTextFile, {WriteResult::kDamaged, 0}}};
    FUZZ_CHECK(icon_name != nullptr);
    // A view counts as standard output here, so the outcomes of a text file arise only where one
    // would be written. The same byte means different things in the two tables: 9 gives 9 % 5 = 4,
    // the reader gone, in the first, and 9 % 7 = 2, an icon that cannot be opened, in the second.
    const DumpOutcome outcome =
        options.to_standard_output || options.view
            ? kToStandardOutput[g_results.next(std::size(kToStandardOutput))]
            : kToFile[g_results.next(std::size(kToFile))];
    conversions.push_back({icon_name, options, outcome});
    return outcome;
  }
  static int run(int argc, const char* const* argv) {
    return run_pixdump(argc, argv, record);
  }
  static void check_options(const Conversion& conversion,
                            const ModelCall& call) {
    const DumpOptions& options = conversion.options;
    FUZZ_CHECK(conversion.source == call.source);
    FUZZ_CHECK(options.overwrite == call.overwrite);
    FUZZ_CHECK(options.to_standard_output == call.standard_output);
    // The output name is compared only where the model says that one was named; the other fields
    // are compared for every conversion.
    if (call.output_named) FUZZ_CHECK(options.output_name == call.output_name);
    FUZZ_CHECK(options.on_char == call.on_char);
    FUZZ_CHECK(options.off_char == call.off_char);
    FUZZ_CHECK(options.headers == call.headers);
    FUZZ_CHECK(options.view == call.view);
  }
  // The error line of the outcome, and how many errors it counts.
  static std::string error_line(const ModelCall& call, size_t,
                                const Conversion& conversion, int* errors) {
    const DumpOutcome& outcome = conversion.outcome;
    // Each outcome but success counts exactly one error, whatever its wording.
    if (outcome.result != kDumpDone) ++*errors;
    switch (outcome.result) {
      case kDumpDone:
        return "";
      case kDumpIllegalIcon:
        return model_error_line("illegal icn-file:", call.source);
      case kDumpCannotOpenIcon:
        return model_error_line("cannot open icn-file:", call.source);
      case kDumpTextFile:
        return output_error_line(
            outcome.written.result, "text file",
            "text file is the icn-file:", call.output_name);
      // Both outcomes share one message; they differ in that a reader gone also ends the run, by
      // ends_the_run.
      case kDumpCannotWriteStandardOutput:
      case kDumpReaderGone:
        return model_error_line("cannot write text file:", "standard output");
    }
    // Reached only by a result without a case above; the text then spoils the comparison with what
    // the driver wrote.
    return "?";
  }
  // Nothing more can reach a reader that has gone.
  static bool ends_the_run(const Conversion& conversion) {
    return conversion.outcome.result == kDumpReaderGone;
  }
};

#else
// pixpack: an outcome for each text source, the icon it names standing for
// a header's in header mode.
struct Tool {
  struct Conversion {
    bool standard_input;
    std::string source;
    PackOptions options;
    PackOutcome outcome;
  };
  static constexpr ModelTool kTool = ModelTool::kPack;
  static constexpr const char* kName = "pixpack";
  static inline std::vector<Conversion> conversions;

  // In header mode the name carries the conversion's index, so the third conversion names
  // "header2.icn". An error line that gives the icon of another conversion therefore shows up as a
  // mismatch.
  static std::string icon_named(bool headers, const std::string& output_name,
                                size_t conversion) {
    return headers ? "header" + std::to_string(conversion) + ".icn"
                   : output_name;
  }
  static PackOutcome record(const char* text_name, const PackOptions& options,
                            PictureRefusal /*report_refusal*/) {
    static const struct {
      PackResult result;
      WriteResult written;
    } kOutcomes[] = {{kPackDone, WriteResult::kWritten},
                     {kPackIconFile, WriteResult::kCannotOpen},
                     {kPackCannotOpenText, WriteResult::kWritten},
                     {kPackIconFile, WriteResult::kCannotWrite},
                     {kPackIconFile, WriteResult::kSameFile},
                     {kPackCannotReadText, WriteResult::kWritten},
                     {kPackIconFile, WriteResult::kDamaged}};
    // A view writes no icon file: it can fail only at standard output.
    static const PackResult kViewOutcomes[] = {
        kPackDone, kPackCannotOpenText, kPackCannotReadText,
        kPackCannotWriteStandardOutput, kPackReaderGone};
    // This draw is made for a view too, so a view uses up two results and other conversions one.
    // With the result bytes 1 and 4, a first conversion that is a view drops the 1 and takes 4 % 5
    // = 4, the reader gone.
    auto chosen = kOutcomes[g_results.next(std::size(kOutcomes))];
    if (options.view) {
      chosen = {kViewOutcomes[g_results.next(std::size(kViewOutcomes))],
                WriteResult::kWritten};
    }
    PackOutcome outcome;
    outcome.result = chosen.result;
    outcome.written = chosen.written;
    // The size is read before the push below, so it is this conversion's own index, the same
    // number that error_line is later given as `converted`.
    outcome.icon_name =
        icon_named(options.headers, options.output_name, conversions.size());
    // A null text name stands for standard input. It is kept as a flag beside an empty source, so
    // that it stays distinct from an argument that is itself empty.
    conversions.push_back({text_name == nullptr,
                           text_name != nullptr ? text_name : "", options,
                           outcome});
    return outcome;
  }
  static int run(int argc, const char* const* argv) {
    return run_pixpack(argc, argv, record);
  }
  static void check_options(const Conversion& conversion,
                            const ModelCall& call) {
    const PackOptions& options = conversion.options;
    FUZZ_CHECK(conversion.standard_input == call.standard_input);
    FUZZ_CHECK(conversion.source == call.source);
    FUZZ_CHECK(options.overwrite == call.overwrite);
    if (call.output_named) FUZZ_CHECK(options.output_name == call.output_name);
    FUZZ_CHECK(options.on_char == call.on_char);
    FUZZ_CHECK(options.on_char_several_bytes == call.on_char_several_bytes);
    FUZZ_CHECK(options.headers == call.headers);
    FUZZ_CHECK(options.strict == call.strict);
    FUZZ_CHECK(options.view == call.view);
  }
  static std::string error_line(const ModelCall& call, size_t converted,
                                const Conversion& conversion, int* errors) {
    const PackOutcome& outcome = conversion.outcome;
    const std::string text =
        call.standard_input ? "standard input" : call.source;
    if (outcome.result != kPackDone) ++*errors;
    switch (outcome.result) {
      case kPackDone:
        return "";
      case kPackIconFile:
        // The name is built again from the model's call, not taken from the outcome, so the
        // driver's message is held against an independent value.
        return output_error_line(
            outcome.written, "icn-file", "icn-file is the text-file:",
            icon_named(call.headers, call.output_name, converted));
      case kPackCannotOpenText:
        return model_error_line("cannot open text-file:", text);
      case kPackCannotReadText:
        return model_error_line("cannot read text-file:", text);
      case kPackCannotWriteStandardOutput:
      case kPackReaderGone:
        return model_error_line("cannot write text file:", "standard output");
    }
    return "?";
  }
  // Nothing more can reach a reader that has gone.
  static bool ends_the_run(const Conversion& conversion) {
    return conversion.outcome.result == kPackReaderGone;
  }
};

#endif

}  // namespace

// The input: the outcomes of the conversions, a NUL, then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzCommandLine line;
  // This also starts g_results afresh, its count of results handed out included. With the clearing
  // of the conversions below, a run depends on its own input alone, and a failure can be repeated
  // from that input.
  split_results_and_arguments(Tool::kName, data, size, &g_results, &line);
  Tool::conversions.clear();
  const int argc = static_cast<int>(line.argv.size());
  const DriverRun run =
      run_captured([&] { return Tool::run(argc, line.argv.data()); });

  // The model takes the arguments without the program's name, which split_arguments puts first in
  // `words`.
  const ModelRun model = model_command_line(
      Tool::kTool,
      std::vector<std::string>(line.words.begin() + 1, line.words.end()));
  // A run that only shows a screen must not have called the conversion even once.
  if (model.kind != ModelRun::kConvert) {
    FUZZ_CHECK(Tool::conversions.empty());
    check_screens(Tool::kTool, model.kind, run);
    return 0;
  }
  std::string err;
  int errors = 0;
  size_t converted = 0;
  // The steps are taken in command line order, as the error lines are compared as one text in
  // which order matters.
  for (const ModelStep& step : model.steps) {
    // A missing operand adds its line but no error, and the steps after it still count.
    if (step.kind == ModelStep::kMissingOperand) {
      err += model_error_line("missing operand ", step.argument);
      continue;
    }
    // An illegal option counts an error and ends the run: conversions made before it stand, and
    // one made after it fails the count check below the loop.
    if (step.kind == ModelStep::kIllegalOption) {
      err += model_error_line("illegal option ", step.argument);
      ++errors;
      break;
    }
    // Checked before the indexing below, which would read past the end if the driver had converted
    // less than the model expects.
    FUZZ_CHECK(converted < Tool::conversions.size());
    const auto& conversion = Tool::conversions[converted];
    Tool::check_options(conversion, step.call);
    err += Tool::error_line(step.call, converted, conversion, &errors);
    ++converted;
    if (Tool::ends_the_run(conversion)) break;
  }
  // Catches the opposite case, a driver that converted more than the model expects, such as one
  // that went on after its reader had gone.
  FUZZ_CHECK(converted == Tool::conversions.size());
  FUZZ_CHECK(run.errors == errors);
  // The exit status stops at 255: 254 errors give 254, and 300 give 255. A status keeps only eight
  // bits, so 256 passed on as it is would read as 0, success.
  FUZZ_CHECK(exit_status_for(run.errors) == (errors < 255 ? errors : 255));
  FUZZ_CHECK(run.err == err);
  FUZZ_CHECK(run.out.empty());
  return 0;
}
