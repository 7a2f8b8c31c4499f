// pbmtoicn_driver.cc - pbmtoicn's options, its usage and its messages, each
// naming what was found and the netpbm step that makes a PBM of 44 x 32.
#include "pbmtoicn/pbmtoicn_driver.h"

#include <errno.h>

#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/netpbm_command_line.h"
#include "pbmtoicn/convert_pbm_to_icon.h"

namespace {

// Takes the command line of pbmtoicn through to one conversion and an exit status. run_pbmtoicn()
// parses the arguments, settles the two names, with null standing for a standard stream, and calls
// convert_pbm_to_icon() once. On failure the outcome, the names as shown and the saved errno go to
// failure_message(), which leaves a picture that does not fit to no_icon_message(). Both only
// build text; the reporting is done in run_pbmtoicn().
const char kProgram[] = "pbmtoicn";

// These numbers are positions in kOptions: kOutput is 0, as "output" stands first there. The
// parser is given only that table, so a new option must take the same place in both lists.
enum Option { kOutput, kHelp, kVersion };
const NetpbmOption kOptions[] = {
    {"output", true}, {"help", false}, {"version", false}};

const char kUsage[] =
    "pbmtoicn - a PBM picture of 44 x 32 pixels as an icon file\n"
    "usage: pbmtoicn [-output icnfile] [pbmfile]\n"
    "  -output icnfile  write the icon to icnfile, replacing it safely,\n"
    "                   not to standard output\n"
    "  -help            show this text\n"
    "  -version         show the version\n"
    "Reads pbmfile, or standard input when it is missing or \"-\": a raw or\n"
    "plain PBM; black is an on pixel.\n";

// Why the input is no PBM of 44 x 32, and the netpbm step that makes one.
std::string no_icon_message(const PbmReader& reading,
                            const std::string& shown) {
  switch (reading.verdict) {
    case PbmVerdict::kEmpty:
      return shown + " is empty: no PBM in it";
    case PbmVerdict::kNotNetpbm:
      return shown +
             " is no netpbm picture (it does not begin with P1 or P4): "
             "convert it first, say with pngtopnm | pamthreshold | pamtopnm";
    case PbmVerdict::kOtherType:
      // The type is the character after the P: 2 and 5 are the plain and raw PGM, 3 and 6 the
      // plain and raw PPM. Whatever else the reader reports as another type is called a PAM.
      switch (reading.type) {
        case '2':
        case '5':
          return shown +
                 " is a PGM (greys), not a PBM: make it black and white "
                 "first with pamthreshold | pamtopnm";
        case '3':
        case '6':
          return shown +
                 " is a PPM (colours), not a PBM: make it black and white "
                 "first with pamthreshold | pamtopnm";
        default:
          return shown +
                 " is a PAM, not a PBM: make it a PBM first with pamtopnm "
                 "(after pamthreshold if it is not black and white)";
      }
    case PbmVerdict::kBadHeader:
      return shown +
             " is no valid PBM: its width and height must be decimal "
             "numbers after P1 or P4";
    // A picture of 100 x 50 gives "... is 100 x 50 pixels; an icon is 44 x 32: ...".
    case PbmVerdict::kWrongSize:
      return shown + " is " + std::to_string(reading.width) + " x " +
             std::to_string(reading.height) +
             " pixels; an icon is 44 x 32: scale it first with "
             "pamscale -width=44 -height=32 | pamthreshold | pamtopnm";
    case PbmVerdict::kShortRaster:
      return shown + " is cut short: its raster ends after " +
             std::to_string(reading.rows) + " of 32 rows";
    case PbmVerdict::kBadRaster:
      return shown +
             " is no valid plain PBM: its raster holds something else than "
             "0, 1, white space and comments";
    // kIcon does not lead here, as convert_pbm_to_icon() gives kNoIcon only for the other
    // verdicts.
    case PbmVerdict::kReading:
    case PbmVerdict::kIcon:
      break;
  }
  return "";
}

// The error number comes in as a value because errno itself may have changed by the time the text
// is built. It is used only where a system call's failure is the whole story.
std::string failure_message(const PbmToIcnOutcome& outcome,
                            const std::string& shown_input,
                            const std::string& shown_output, int error) {
  switch (outcome.result) {
    case PbmToIcnResult::kIconToTerminal:
      return "refusing to write an icon file to a terminal: redirect "
             "standard output, or use -output";
    case PbmToIcnResult::kCannotOpen:
      return "cannot open " + shown_input + ": " + strerror(error);
    case PbmToIcnResult::kCannotRead:
      return "cannot read " + shown_input + ": " + strerror(error);
    case PbmToIcnResult::kNoIcon:
      return no_icon_message(outcome.reading, shown_input);
    case PbmToIcnResult::kSameFile:
      return shown_output + " is the input itself: nothing written";
    // No system reason is added: write_output_file() also gives this result when the name was
    // changed or kept changing, and errno need not tell of that.
    case PbmToIcnResult::kCannotOpenIcon:
      return "cannot open " + shown_output + " for writing";
    case PbmToIcnResult::kCannotWrite:
      // These words must match what run_pbmtoicn() passes when there is no icon file. A stream has
      // no earlier content, so the assurance about the file below would make no sense for it.
      if (shown_output == "standard output") {
        return "cannot write standard output: " + std::string(strerror(error));
      }
      return "cannot write " + shown_output + "; the file there is as it was";
    case PbmToIcnResult::kDamaged:
      return "cannot write " + shown_output + ", left damaged";
    case PbmToIcnResult::kDone:
      break;
  }
  return "";
}

}  // namespace

int run_pbmtoicn(int argc, const char* const* argv) {
  NetpbmArguments arguments;
  std::string error;
  if (!parse_netpbm_arguments(argc, argv, kOptions,
                              sizeof kOptions / sizeof kOptions[0], 1,
                              &arguments, &error)) {
    report_netpbm_error(kProgram, error + " (pbmtoicn -help shows the usage)");
    return 1;
  }
  const char* icon_name = nullptr;
  // The options are taken in the order of the list. Help or version ends the run before any file
  // is opened, and a later -output replaces an earlier one.
  for (const auto& [option, value] : arguments.options) {
    switch (option) {
      case kHelp:
        return print_help_or_version(kProgram, kUsage);
      case kVersion:
        return print_help_or_version(
            kProgram, std::string(kProgram) + " " PIXTOOLS_VERSION "\n");
      case kOutput:
        // The pointer leads into the string held by `arguments`, which must stay unchanged until
        // the conversion and its message are done. Binding by reference in the loop matters: a
        // copied pair would die with its turn.
        icon_name = value.c_str();
        break;
    }
  }
  // No file name and "-" both become null, which means standard input to convert_pbm_to_icon().
  const bool named = !arguments.files.empty() && arguments.files[0] != "-";
  const char* pbm_name = named ? arguments.files[0].c_str() : nullptr;
  // Cleared so that a number left by earlier calls cannot be reported as the reason for this
  // failure.
  errno = 0;
  const PbmToIcnOutcome outcome = convert_pbm_to_icon(pbm_name, icon_name);
  if (outcome.result == PbmToIcnResult::kDone) return 0;
  // Saved at once, since building the names and the message below may change errno.
  const int saved = errno;
  report_netpbm_error(
      kProgram,
      failure_message(
          outcome,
          named ? name_as_shown(pbm_name) : std::string("standard input"),
          icon_name != nullptr ? name_as_shown(icon_name)
                               : std::string("standard output"),
          saved));
  return 1;
}
