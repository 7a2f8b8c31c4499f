// pixdump_driver.cc - pixdump's options, its usage screen and its error lines.
#include "pixdump/pixdump_driver.h"

#include <string>

#include "cli/command_line.h"
#include "cli/messages.h"
#include "text/text_picture.h"
#include "sys/files.h"

namespace {

const char kSynopsis[] =
    "[-w] [-s] [-ooutfile] [-n[a]] [-f[b]] [-h] filenames... ";
const char* const kOptionLines[] = {
    "-w : overwrite even if output file exists",
    "-s : output to standard-out",
    "-o : output file-name is disignated as 'outfile'",
    "-n[a] : set 'a' as on-char.  (if not exist 'a' then blank)",
    "-f[b] : set 'b' as off-char. (if not exist 'b' then blank)",
    "-h : add headers",
};

struct DumpState {
  DumpOptions options;
  bool name_given = false;  // -o named the text file
};

// Converts one icon file with the state of this moment and writes its error
// line; yields what the conversion gave.
DumpResult dump_icon_file(DumpState* state, const char* icon_name,
                          IconFileConversion convert) {
  DumpOptions& options = state->options;
  if (!state->name_given && !options.to_standard_output) {
    options.output_name = derive_text_name(icon_name);
  }
  const DumpResult result = convert(icon_name, options);
  switch (result) {
    case kDumpDone:
      break;
    case kDumpIllegalIcon:
      report_error("illegal icn-file:", icon_name);
      break;
    case kDumpCannotOpenIcon:
      report_error("cannot open icn-file:", icon_name);
      break;
    case kDumpCannotOpenText:
      report_error("cannot open text file:", options.output_name.c_str());
      break;
    case kDumpSameFile:
      report_error("text file is the icn-file:", options.output_name.c_str());
      break;
    case kDumpCannotWriteText:
      report_error("cannot write text file:",
                   options.to_standard_output ? "standard output"
                                              : options.output_name.c_str());
      break;
    case kDumpTextDamaged:
      report_error("cannot write text file, left damaged:",
                   options.output_name.c_str());
      break;
    case kDumpReaderGone:
      report_error("cannot write text file:", "standard output");
      break;
  }
  return result;
}

// Applies one option to the state. False for an option pixdump does not know.
bool apply_option(DumpState* state, const char* option) {
  DumpOptions& options = state->options;
  switch (option_letter(option)) {
    case 'o':
      if (const char* name = option_name(option)) {
        state->name_given = true;
        options.output_name = name;
        options.to_standard_output = false;
      } else {
        report_error("missing operand ", option);  // not counted
      }
      return true;
    case 'f':
      options.off_char = option_char(option);
      return true;
    case 'n':
      options.on_char = option_char(option);
      return true;
    case 'h':
      options.headers = true;
      return true;
    case 's':
      options.to_standard_output = true;
      return true;
    case 'w':
      options.overwrite = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

int run_pixdump(int argc, const char* const* argv, IconFileConversion convert) {
  const ToolUsage usage = {"pixdump", kSynopsis, kOptionLines,
                           sizeof kOptionLines / sizeof kOptionLines[0]};
  if (argc < 2) {
    print_usage(kStandardError, usage);
    return 1;
  }
  int errors = 0;
  if (answer_help_or_version(argc, argv, usage, &errors)) return errors;
  DumpState state;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (!is_option(argument)) {
      const DumpResult result = dump_icon_file(&state, argument, convert);
      if (result != kDumpDone) ++errors;
      // Nothing more can reach a reader that has gone.
      if (result == kDumpReaderGone) return errors;
    } else if (!apply_option(&state, argument)) {
      report_error("illegal option ", argument);
      return errors + 1;
    }
  }
  return errors;
}
