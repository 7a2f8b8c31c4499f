// pixpack_driver.cc - pixpack's options, its usage screen and its error lines.
#include "pixpack/pixpack_driver.h"

#include <string>

#include "cli/command_line.h"
#include "cli/messages.h"
#include "format/text_picture.h"
#include "sys/files.h"

namespace {

const char kSynopsis[] = "[-w] [-s] [-oicnfile] [-n[a]] [-h] filenames... ";
const char* const kOptionLines[] = {
    "-w : overwrite even if icon file exists",
    "-s : input from standard-in",
    "-o : output file-name is disignated as 'icnfile'",
    "-n[a] : set 'a' as on-char.  (if not exist 'a' then blank)",
    "-h : get information from headers",
};

// The icon file of standard input when -o names none.
const char kStandardInputIcon[] = "pxp.icn";

struct PackState {
  PackOptions options;
  bool standard_input_pending = false;  // -s with no file name after it yet
  bool name_given = false;              // -o named the icon file
};

// Converts one text source with the state of this moment; yields the errors
// to count (0 or 1). `text_name` is null for standard input.
int pack_text_source(const PackState& state, const char* text_name,
                     TextSourceConversion convert) {
  const PackOutcome outcome = convert(text_name, state.options);
  switch (outcome.result) {
    case kPackDone:
      return 0;
    case kPackCannotOpenIcon:
      report_error("cannot open icn-file:", outcome.icon_name.c_str());
      break;
    case kPackCannotOpenText:
      report_error("cannot open text-file:",
                   text_name != nullptr ? text_name : "standard input");
      break;
    case kPackCannotWriteIcon:
      report_error("cannot write icn-file:", outcome.icon_name.c_str());
      break;
    case kPackIconDamaged:
      report_error("cannot write icn-file, left damaged:",
                   outcome.icon_name.c_str());
      break;
    case kPackSameFile:
      report_error("icn-file is the text-file:", outcome.icon_name.c_str());
      break;
    case kPackCannotReadText:
      report_error("cannot read text-file:",
                   text_name != nullptr ? text_name : "standard input");
      break;
  }
  return 1;
}

// Applies one option to the state. False for an option pixpack does not know.
bool apply_option(PackState* state, const char* option) {
  switch (option_letter(option)) {
    case 'o':
      if (const char* name = option_name(option)) {
        state->name_given = true;
        state->options.output_name = name;
      } else {
        report_error("missing operand ", option);  // not counted
      }
      return true;
    case 'h':
      state->options.headers = true;
      return true;
    case 's':
      state->standard_input_pending = true;
      return true;
    case 'n':
      state->options.on_char = option_char(option);
      return true;
    case 'w':
      state->options.overwrite = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

int run_pixpack(int argc, const char* const* argv,
                TextSourceConversion convert) {
  const ToolUsage usage = {"pixpack", kSynopsis, kOptionLines,
                           sizeof kOptionLines / sizeof kOptionLines[0]};
  if (argc < 2) {
    print_usage(kStandardError, usage);
    return 1;
  }
  int errors = 0;
  if (answer_help_or_version(argc, argv, usage, &errors)) return errors;
  PackState state;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (is_option(argument)) {
      if (!apply_option(&state, argument)) {
        report_error("illegal option ", argument);
        return errors + 1;
      }
      continue;
    }
    state.standard_input_pending = false;
    if (!state.name_given && !state.options.headers) {
      state.options.output_name = derive_icon_name(argument);
    }
    errors += pack_text_source(state, argument, convert);
  }
  if (state.standard_input_pending) {
    if (!state.name_given) state.options.output_name = kStandardInputIcon;
    errors += pack_text_source(state, nullptr, convert);
  }
  return errors;
}
