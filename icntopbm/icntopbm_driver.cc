// icntopbm_driver.cc - icntopbm's options, its usage and its messages.
#include "icntopbm/icntopbm_driver.h"

#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/netpbm_command_line.h"
#include "text/text_picture.h"
#include "icntopbm/icntopbm_conversion.h"

namespace {

// Turns the command line into one call of convert_icon_to_pbm(), and its outcome into an exit
// status and an error message. run_icntopbm() parses the arguments, answers -help and -version
// without converting, and otherwise passes on the named file or standard input. On failure,
// failure_message() picks the text by the result, with reason() for a failed call and
// illegal_message() for a file of the wrong kind.
const char kProgram[] = "icntopbm";

// In the order of the rows of kOptions, since run_icntopbm() switches on these values for options
// parsed with that table. A new option needs the same place in both.
enum Option { kPlain, kQuiet, kHelp, kVersion };
const NetpbmOption kOptions[] = {
    {"plain", false}, {"quiet", false}, {"help", false}, {"version", false}};

const char kUsage[] =
    "icntopbm - an icon file of 44 x 32 pixels as a PBM picture\n"
    "usage: icntopbm [-plain] [icnfile]\n"
    "  -plain    write the plain PBM (P1), not the raw one (P4)\n"
    "  -help     show this text\n"
    "  -version  show the version\n"
    "  -quiet    taken, as every netpbm program takes it; it changes nothing\n"
    "Reads icnfile, or standard input when it is missing or \"-\", and\n"
    "writes the PBM to standard output; black is an on pixel.\n";

// The reason of a failed call, for a message.
std::string reason(int error) {
  // With 0 nothing is added, as strerror(0) would describe no failure.
  return error != 0 ? std::string(": ") + strerror(error) : "";
}

// What an illegal icon file `shown` is instead, and which program reads it.
std::string illegal_message(const IconFileBytes& read,
                            const std::string& shown) {
  const unsigned char* bytes = read.bytes;
  // The length is tested first, so a file of 0 or 1 bytes is not judged by bytes it lacks. "P4"
  // matches, "P8" does not.
  if (read.length >= 2 && bytes[0] == 'P' && bytes[1] >= '1' &&
      bytes[1] <= '7') {
    return shown +
           " is a netpbm picture, not an icon file: pbmtoicn makes an icon "
           "file of a PBM of 44 x 32";
  }
  if (looks_like_text_picture(bytes, read.length)) {
    return shown +
           " is a text picture, not an icon file: pixpack packs it into one";
  }
  // A length over 200 is only a lower bound: 201 gives "201 bytes or more", while 200 with a wrong
  // header gives "200 bytes".
  return shown + " is no icon file: it holds " + std::to_string(read.length) +
         (read.length > kIconBytes ? " bytes or more" : " bytes") +
         ", where an icon file is 200 bytes beginning with "
         "01 00 01 00 2C 00 20 00";
}

// The one table of what icntopbm says for each way a conversion fails.
std::string failure_message(const IcnToPbmOutcome& outcome,
                            const std::string& shown) {
  // Without a default, a compiler that checks enum switches can point out a new result that has no
  // message.
  switch (outcome.result) {
    case IcnToPbmResult::kRawToTerminal:
      return "refusing to write a raw PBM to a terminal: redirect standard "
             "output, or use -plain";
    case IcnToPbmResult::kCannotOpen:
      return "cannot open " + shown + reason(outcome.error);
    case IcnToPbmResult::kCannotRead:
      return "cannot read " + shown + reason(outcome.error);
    case IcnToPbmResult::kIllegal:
      return illegal_message(outcome.read, shown);
    case IcnToPbmResult::kCannotWrite:
      return "cannot write standard output" + reason(outcome.error);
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
  if (arguments.system_help) return print_help_or_version(kProgram, kUsage);
  bool plain = false;
  // The first -help or -version in the list returns at once, so -plain -help converts nothing.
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
      case kQuiet:  // icntopbm says nothing but its errors
        break;
    }
  }
  // The empty() test guards files[0]. The pointer belongs to `arguments`, which must stay
  // unchanged until the message is made.
  const bool named = !arguments.files.empty() && arguments.files[0] != "-";
  const char* icon_name = named ? arguments.files[0].c_str() : nullptr;
  const IcnToPbmOutcome outcome = convert_icon_to_pbm(icon_name, plain);
  if (outcome.result == IcnToPbmResult::kDone) return 0;
  report_netpbm_error(
      kProgram,
      failure_message(outcome, named ? name_escaped(icon_name)
                                     : std::string("standard input")));
  return 1;
}
