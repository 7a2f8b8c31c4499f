// pixdump_driver.cc - pixdump's options, its usage screen and its error lines.
#include "pixdump/pixdump_driver.h"

#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/messages.h"
#include "sys/files.h"
#include "text/text_picture.h"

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
const char* const kLongOptionLines[] = {
    "--view : draw each icon at the terminal, two rows a line; no file "
    "written",
};

// Taken as a whole argument, wherever it stands: the run then shows the
// icons and writes no file. Read as an option of one letter it would be
// '-', which pixdump has never known, so no command line that worked
// before changes.
const char kViewOption[] = "--view";

// Lives for the whole run and carries the settings from one file name to the next.
struct DumpState {
  DumpOptions options;
  bool name_given = false;  // -o named the text file
};

// The error line of a text file that could not be written.
void report_text_file_failure(WriteResult written, const char* name) {
  switch (written) {
    case WriteResult::kSameFile:
      report_error("text file is the icn-file:", name);
      break;
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      report_error("cannot open text file:", name);
      break;
    case WriteResult::kCannotWrite:
      report_error("cannot write text file:", name);
      break;
    case WriteResult::kDamaged:
      report_error("cannot write text file, left damaged:", name);
      break;
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
  }
}

// Converts one icon file with the state of this moment and writes its error
// line, by the one table of pixdump's failures; yields what the conversion
// gave.
DumpResult dump_icon_file(DumpState* state, const char* icon_name,
                          IconFileConversion convert) {
  DumpOptions& options = state->options;
  if (!state->name_given && !options.to_standard_output && !options.view) {
    options.output_name = derive_text_name(icon_name);
  }
  const DumpOutcome outcome = convert(icon_name, options);
  switch (outcome.result) {
    case kDumpDone:
      break;
    case kDumpIllegalIcon:
      report_error("illegal icn-file:", icon_name);
      break;
    case kDumpCannotOpenIcon:
      report_error("cannot open icn-file:", icon_name);
      break;
    case kDumpTextFile:
      report_text_file_failure(outcome.written.result,
                               options.output_name.c_str());
      break;
    case kDumpCannotWriteStandardOutput:
    case kDumpReaderGone:
      report_error("cannot write text file:", "standard output");
      break;
  }
  return outcome.result;
}

// Applies one option to the state. False for an option pixdump does not know.
bool apply_option(DumpState* state, const char* option) {
  DumpOptions& options = state->options;
  switch (option_letter(option)) {
    case 'o':
      if (const char* name = option_name(option)) {
        state->name_given = true;
        options.output_name = name;
        // The later of -o and -s wins: "-s -oout.txt" writes the file, "-oout.txt -s" writes
        // standard output.
        options.to_standard_output = false;
      } else {
        // The state stays as it was and the option still counts as known, so the run goes on.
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
  const ToolUsage usage = {
      "pixdump",        kSynopsis,
      kOptionLines,     sizeof kOptionLines / sizeof kOptionLines[0],
      kLongOptionLines, sizeof kLongOptionLines / sizeof kLongOptionLines[0]};
  if (argc < 2) {
    print_usage(kStandardError, usage);
    return 1;
  }
  int errors = 0;
  if (answer_help_or_version(argc, argv, usage, &errors)) return errors;
  DumpState state;
  state.options.view = long_option_given(argc, argv, kViewOption);
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strcmp(argument, kViewOption) == 0) continue;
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
