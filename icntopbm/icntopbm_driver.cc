// icntopbm_driver.cc - icntopbm's options, its usage and its messages.
#include "icntopbm/icntopbm_driver.h"

#include <errno.h>

#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/netpbm_command_line.h"
#include "icntopbm/convert_icon_to_pbm.h"

namespace {

// Parses the command line, runs one conversion and turns its result into an exit status and, on
// failure, a message. The system's reason travels beside the result in errno, which is cleared
// before the conversion and copied right after it.
const char kProgram[] = "icntopbm";

// These values are positions in kOptions, so both must keep the same order: kHelp is 1, and "help"
// is entry 1.
enum Option { kPlain, kHelp, kVersion };
const NetpbmOption kOptions[] = {
    {"plain", false}, {"help", false}, {"version", false}};

const char kUsage[] =
    "icntopbm - an icon file of 44 x 32 pixels as a PBM picture\n"
    "usage: icntopbm [-plain] [icnfile]\n"
    "  -plain    write the plain PBM (P1), not the raw one (P4)\n"
    "  -help     show this text\n"
    "  -version  show the version\n"
    "Reads icnfile, or standard input when it is missing or \"-\", and\n"
    "writes the PBM to standard output; black is an on pixel.\n";

// The message for a failed conversion of the icon file `shown`.
std::string failure_message(IcnToPbmResult result, const std::string& shown,
                            int error) {
  switch (result) {
    case IcnToPbmResult::kRawToTerminal:
      return "refusing to write a raw PBM to a terminal: redirect standard "
             "output, or use -plain";
    case IcnToPbmResult::kCannotOpen:
      return "cannot open " + shown + ": " + strerror(error);
    case IcnToPbmResult::kCannotRead:
      return "cannot read " + shown + ": " + strerror(error);
    // No strerror() here: the bytes were read, and only their length or header was wrong.
    case IcnToPbmResult::kIllegal:
      return shown +
             " is no icon file: an icon file is 200 bytes beginning with "
             "01 00 01 00 2C 00 20 00";
    case IcnToPbmResult::kCannotWrite:
      return std::string("cannot write standard output: ") + strerror(error);
    case IcnToPbmResult::kDone:
      break;
  }
  return "";
}

}  // namespace

int run_icntopbm(int argc, const char* const* argv) {
  NetpbmArguments arguments;
  std::string error;
  if (!parse_netpbm_arguments(argc, argv, kOptions,
                              sizeof kOptions / sizeof kOptions[0], 1,
                              &arguments, &error)) {
    report_netpbm_error(kProgram, error + " (icntopbm -help shows the usage)");
    return 1;
  }
  bool plain = false;
  // Options act in the order the parser lists them; help or version returns at once, before an
  // icon is opened.
  for (const auto& [option, value] : arguments.options) {
    switch (option) {
      case kHelp:
        return print_help_or_version(kProgram, kUsage);
      case kVersion:
        return print_help_or_version(
            kProgram, std::string(kProgram) + " " PIXTOOLS_VERSION "\n");
      case kPlain:
        plain = true;
        break;
    }
  }
  // No name and "-" both become null, which the conversion takes as standard input. Otherwise
  // icon_name points into `arguments`, which must stay unchanged while it is used.
  const bool named = !arguments.files.empty() && arguments.files[0] != "-";
  const char* icon_name = named ? arguments.files[0].c_str() : nullptr;
  // Cleared so that a code left by earlier calls cannot appear as the reason for this failure.
  errno = 0;
  const IcnToPbmResult result = convert_icon_to_pbm(icon_name, plain);
  if (result == IcnToPbmResult::kDone) return 0;
  // Copied before the message is built, since name_as_shown() and string allocation may change
  // errno.
  const int saved = errno;
  report_netpbm_error(kProgram,
                      failure_message(result,
                                      named ? name_as_shown(icon_name)
                                            : std::string("standard input"),
                                      saved));
  return 1;
}
