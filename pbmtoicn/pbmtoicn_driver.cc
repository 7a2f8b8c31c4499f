// pbmtoicn_driver.cc - pbmtoicn's options, its usage and its messages, each
// naming what was found and, where the input is no PBM of 44 x 32, a whole
// pipeline of netpbm's programs that makes an icon of it.
#include "pbmtoicn/pbmtoicn_driver.h"

#include <cstring>
#include <string>

#include "cli/messages.h"
#include "cli/netpbm_command_line.h"
#include "pbmtoicn/pbmtoicn_conversion.h"
#include "sys/file_names.h"
#include "text/text_picture.h"

namespace {

// Takes the command line of pbmtoicn through to one conversion and an exit status. run_pbmtoicn()
// parses the arguments, settles the two names, with null standing for a standard stream, and calls
// convert_pbm_to_icon() once. On failure the outcome, the names as shown and the saved errno go to
// failure_message(), which leaves a picture that does not fit to no_icon_message(). Both only
// build text; the reporting is done in run_pbmtoicn().
const char kProgram[] = "pbmtoicn";

enum Option { kOutput, kPlain, kQuiet, kHelp, kVersion };
const NetpbmOption kOptions[] = {{"output", true},
                                 {"plain", false},
                                 {"quiet", false},
                                 {"help", false},
                                 {"version", false}};

const char kUsage[] =
    "pbmtoicn - a PBM picture of 44 x 32 pixels as an icon file\n"
    "usage: pbmtoicn [-output icnfile] [pbmfile]\n"
    "  -output icnfile  write the icon to icnfile, replacing it safely, not\n"
    "                   to standard output (\"-\": standard output)\n"
    "  -help            show this text\n"
    "  -version         show the version\n"
    "  -quiet, -plain   taken, as every netpbm program takes them; they\n"
    "                   change nothing here\n"
    "Reads pbmfile, or standard input when it is missing or \"-\": a raw or\n"
    "plain PBM, the first picture of a stream; black is an on pixel.\n";

// netpbm's steps that make any grey or colour picture an icon's PBM:
// scaled to 44 x 32, then black where it is darker than half (a fixed
// threshold, which leaves a blank or a black picture as it is, where one
// taken from the picture would not).
const char kScale[] = "pamscale -quiet -width=44 -height=32";
// pamthreshold judges a colour picture by its first channel alone: a dark
// red would be white. Its greys, by their brightness, come first.
const char kGrey[] = "ppmtopgm -quiet";
const char kGreyAndScale[] =
    "ppmtopgm -quiet | pamscale -quiet -width=44 -height=32";
const char kThreshold[] = "pamthreshold -quiet -simple | pamtopnm -quiet";
const char kThresholdFirst[] = "pamthreshold -quiet -simple";
const char kThresholdRest[] = "pamtopnm -quiet";

// A name as a shell takes it as one word: as it is when it holds only
// characters no shell gives a meaning, else in single quotes.
std::string shell_word(const std::string& name) {
  static const char kPlain[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_./"
      "+,:@%=-";
  if (!name.empty() && name.find_first_not_of(kPlain) == std::string::npos &&
      name[0] != '-') {
    return name;
  }
  std::string word = "'";
  for (const char c : name) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word += c;
    }
  }
  return word + "'";
}

// The names a message shows, and those its advice's pipeline takes.
struct Names {
  std::string input;   // as shown: the PBM's name, or "standard input"
  std::string output;  // as shown: the icon file's, or "standard output"
  // The pipeline's first program's argument (" NAME", or nothing for
  // standard input) and its last program: pbmtoicn and where it writes.
  std::string pipe_input;
  std::string pipe_end;
};

// The icon file that the advice's pipeline writes: the one named with
// -output, else the input's name with .icn for its extension, else icon.icn.
std::string advised_icon_name(const char* pbm_name, const char* icon_name) {
  if (icon_name != nullptr) return icon_name;
  if (pbm_name == nullptr) return "icon.icn";
  std::string name = pbm_name;
  const size_t own = file_name_start(pbm_name);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > own) name.erase(dot);
  return name + ".icn";
}

Names names_of(const char* pbm_name, const char* icon_name) {
  Names names;
  names.input = pbm_name != nullptr ? name_escaped(pbm_name) : "standard input";
  names.output =
      icon_name != nullptr ? name_escaped(icon_name) : "standard output";
  // Appended rather than added, where GCC 12 warns falsely of an overlap
  // in a literal added to a string (GCC bug 105329).
  if (pbm_name != nullptr) {
    names.pipe_input.append(" ").append(shell_word(names.input));
  }
  names.pipe_end.append("pbmtoicn -output ")
      .append(shell_word(
          name_escaped(advised_icon_name(pbm_name, icon_name).c_str())));
  return names;
}

// A whole pipeline of netpbm's programs that ends in pbmtoicn: `first`
// reads the input, `then` follows it.
std::string pipeline(const char* first, const Names& names,
                     const std::string& then) {
  return first + names.pipe_input + " | " + then + " | " + names.pipe_end;
}

// A picture of netpbm's of another type: the steps that make it a PBM of
// 44 x 32, scaled only where its size is not that already or unknown.
std::string other_type_message(const PbmReader& reading, const Names& names) {
  const bool sized = reading.width == kRowPixels && reading.height == kRowCount;
  const std::string steps =
      sized ? pipeline(kThresholdFirst, names, kThresholdRest)
            : pipeline(kScale, names, kThreshold);
  switch (reading.type) {
    case '2':
    case '5':
      return names.input + " is a PGM (greys), not a PBM: make it one with " +
             steps;
    case '3':
    case '6':
      return names.input + " is a PPM (colours), not a PBM: make it one with " +
             pipeline(kGrey, names,
                      sized ? std::string(kThreshold)
                            : std::string(kScale) + " | " + kThreshold);
    default:
      // A PAM may carry transparency: through PNG it is laid on white.
      return names.input + " is a PAM, not a PBM: make it one with " +
             pipeline("pamtopng -quiet", names,
                      std::string("pngtopnm -quiet -mix -background=white | ") +
                          kGreyAndScale + " | " + kThreshold);
  }
}

// The kinds of file that are no netpbm picture, which the message names.
enum class Stranger { kIconFile, kTextPicture, kPng, kOther };

Stranger stranger_of(const PbmReader& reading) {
  const unsigned char* start = reading.start;
  const size_t length = reading.start_length;
  static const unsigned char kPngSignature[] = {0x89, 'P',  'N',  'G',
                                                '\r', '\n', 0x1A, '\n'};
  if (length >= kHeaderBytes && memcmp(start, kIconHeader, kHeaderBytes) == 0)
    return Stranger::kIconFile;
  if (length >= sizeof kPngSignature &&
      memcmp(start, kPngSignature, sizeof kPngSignature) == 0)
    return Stranger::kPng;
  if (looks_like_text_picture(start, length)) return Stranger::kTextPicture;
  return Stranger::kOther;
}

std::string no_netpbm_message(const PbmReader& reading, const Names& names) {
  switch (stranger_of(reading)) {
    case Stranger::kIconFile:
      return names.input +
             " is an icon file already, not a PBM: icntopbm makes a PBM "
             "of it";
    case Stranger::kTextPicture:
      return names.input +
             " is a text picture, not a PBM: pixpack packs it into an icon "
             "file";
    case Stranger::kPng:
      // Transparent pixels come out black from pngtopnm unless laid on
      // white: most drawing programs save line art so.
      return names.input + " is a PNG, not a PBM: make an icon of it with " +
             pipeline("pngtopnm -quiet -mix -background=white", names,
                      std::string(kGreyAndScale) + " | " + kThreshold);
    case Stranger::kOther:
      break;
  }
  return names.input +
         " is no netpbm picture (it does not begin with P1 or P4): make an "
         "icon of it with " +
         pipeline("anytopnm", names,
                  std::string(kGreyAndScale) + " | " + kThreshold);
}

// Why the input is no PBM of 44 x 32, and what makes one of it.
std::string no_icon_message(const PbmReader& reading, const Names& names) {
  switch (reading.verdict) {
    case PbmVerdict::kEmpty:
      return names.input + " is empty: no PBM in it";
    case PbmVerdict::kNotNetpbm:
      return no_netpbm_message(reading, names);
    case PbmVerdict::kOtherType:
      return other_type_message(reading, names);
    case PbmVerdict::kBadHeader:
      return names.input +
             " is no valid PBM: its width and height must be decimal "
             "numbers after P1 or P4";
    case PbmVerdict::kShortHeader:
      return names.input +
             " is cut short: it ends in its header, before its width and "
             "height are whole";
    case PbmVerdict::kHugeSize:
      return names.input +
             " is no PBM a netpbm program reads: its width or height is "
             "larger than 2147483647";
    case PbmVerdict::kWrongSize:
      return names.input + " is " + std::to_string(reading.width) + " x " +
             std::to_string(reading.height) +
             " pixels; an icon is 44 x 32: scale it with " +
             pipeline(kScale, names, kThreshold);
    case PbmVerdict::kShortRaster:
      return names.input + " is cut short: its raster ends after " +
             std::to_string(reading.rows) + " of 32 rows";
    case PbmVerdict::kBadRaster:
      return names.input +
             " is no valid plain PBM: its raster holds something else than "
             "0, 1, white space and comments";
    case PbmVerdict::kReading:
    case PbmVerdict::kIcon:
      break;
  }
  return "";
}

// The reason of a failed call, for a message: ": " and the system's words,
// or nothing where no call failed.
std::string reason(int error) {
  return error != 0 ? std::string(": ") + strerror(error) : "";
}

// How writing the icon file failed.
std::string icon_file_message(const WriteOutcome& written, const Names& names) {
  const std::string why = reason(written.error);
  switch (written.result) {
    case WriteResult::kSameFile:
      return names.output + " is the input itself: nothing written";
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      return "cannot open " + names.output + " for writing" +
             (written.error != 0 ? why
                                 : ": another file took its name meanwhile");
    case WriteResult::kCannotWrite:
      return "cannot write " + names.output + why;
    case WriteResult::kDamaged:
      return "cannot write " + names.output + why +
             ", left damaged: it holds neither the old icon nor the new";
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
  }
  return "";
}

// The one table of what pbmtoicn says for each way a conversion fails.
std::string failure_message(const PbmToIcnOutcome& outcome,
                            const Names& names) {
  const int error = outcome.error;
  switch (outcome.result) {
    case PbmToIcnResult::kIconToTerminal:
      return "refusing to write an icon file to a terminal: redirect "
             "standard output, or use -output";
    case PbmToIcnResult::kCannotOpen:
      return "cannot open " + names.input + reason(error);
    case PbmToIcnResult::kCannotRead:
      return "cannot read " + names.input + reason(error);
    case PbmToIcnResult::kNoIcon:
      return no_icon_message(outcome.reading, names);
    case PbmToIcnResult::kCannotWriteOutput:
      return "cannot write standard output" + reason(error);
    case PbmToIcnResult::kIconFile:
      return icon_file_message(outcome.written, names);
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
  if (arguments.system_help) return print_help_or_version(kProgram, kUsage);
  const char* icon_name = nullptr;
  for (const auto& [option, value] : arguments.options) {
    switch (option) {
      case kHelp:
        return print_help_or_version(kProgram, kUsage);
      case kVersion:
        return print_help_or_version(
            kProgram, std::string(kProgram) + " " PIXTOOLS_VERSION "\n");
      case kOutput:
        // "-" is standard output, as for any netpbm program.
        icon_name = value == "-" ? nullptr : value.c_str();
        break;
      case kPlain:  // an icon file has no plain form
      case kQuiet:  // pbmtoicn says nothing but its errors
        break;
    }
  }
  const bool named = !arguments.files.empty() && arguments.files[0] != "-";
  const char* pbm_name = named ? arguments.files[0].c_str() : nullptr;
  const PbmToIcnOutcome outcome = convert_pbm_to_icon(pbm_name, icon_name);
  if (outcome.result == PbmToIcnResult::kDone) return 0;
  report_netpbm_error(kProgram,
                      failure_message(outcome, names_of(pbm_name, icon_name)));
  return 1;
}
