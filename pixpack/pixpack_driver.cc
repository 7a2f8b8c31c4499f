// pixpack_driver.cc - pixpack's options, its usage screen and its error lines.
#include "pixpack/pixpack_driver.h"

#include <cstring>
#include <string>

#include "cli/command_line.h"
#include "cli/messages.h"
#include "sys/files.h"
#include "text/text_picture.h"

namespace {

const char kSynopsis[] = "[-w] [-s] [-oicnfile] [-n[a]] [-h] filenames... ";
const char* const kOptionLines[] = {
    "-w : overwrite even if icon file exists",
    "-s : input from standard-in",
    "-o : output file-name is disignated as 'icnfile'",
    "-n[a] : set 'a' as on-char.  (if not exist 'a' then blank)",
    "-h : get information from headers",
};
const char* const kLongOptionLines[] = {
    "--strict : refuse a picture not drawn as meant, saying why",
    "--view : show each icon it would write, two rows a line; no file "
    "written",
};

// The icon file of standard input when -o names none.
const char kStandardInputIcon[] = "pxp.icn";

// The long options besides --help and --version, taken as whole arguments.
// Read as options of one letter they would be '-', which pixpack has never
// known, so no command line that worked before changes. --strict holds for
// the texts after it; --view, wherever it stands, makes the run show the
// icons and write no file.
const char kStrictOption[] = "--strict";
const char kViewOption[] = "--view";

struct PackState {
  PackOptions options;
  bool standard_input_pending = false;  // -s with no file name after it yet
  bool name_given = false;              // -o named the icon file
};

// "1 row", "2 rows".
std::string counted(size_t count, const char* thing) {
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// A character of a picture as an error line shows it: in quotation marks
// when it is printable ASCII, else as its code, so that no control byte
// reaches the terminal and a byte of a UTF-8 character shows as the byte
// it is.
std::string shown_char(char c) {
  if (c >= ' ' && c <= '~') return std::string("'") + c + "'";
  constexpr char kDigits[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

// What is wrong with a picture --strict refused, and where in its text.
std::string refusal_message(const PictureVerdict& verdict) {
  const std::string row = "row " + std::to_string(verdict.row) + " (line " +
                          std::to_string(verdict.line) + ")";
  const std::string too_few = "picture has " +
                              counted(static_cast<size_t>(verdict.row), "row") +
                              ", not 32 (";
  const std::string line = std::to_string(verdict.line);
  switch (verdict.fault) {
    case PictureFault::kNone:
      break;
    case PictureFault::kEmptyText:
      return "text is empty:";
    case PictureFault::kWideOnChar:
      return "on-char must be one byte, not a character of several:";
    case PictureFault::kRowLength:
      return row + " has " + counted(verdict.length, "character") + ", not 44:";
    case PictureFault::kStrayCharacter:
      return row + ", column " + std::to_string(verdict.column) +
             ": character " + shown_char(verdict.character) +
             " is neither the on-char " + shown_char(verdict.on_char) +
             " nor the off-char " + shown_char(verdict.off_char) + ":";
    case PictureFault::kNulCharacter:
      return row + ", column " + std::to_string(verdict.column) +
             ": a NUL cannot stand for a pixel:";
    case PictureFault::kEndsAtTextEnd:
      return too_few + "the text ends after line " + line + "):";
    case PictureFault::kEndsAtEndOfText:
      return too_few + "an end-of-text byte 0x1A on line " + line + "):";
    case PictureFault::kEndsAtHeaderLine:
      return too_few + "a header line on line " + line + "):";
    case PictureFault::kExtraRow:
      return "picture has more than 32 rows (a 33rd on line " + line + "):";
  }
  return "";
}

// Writes the error line of a picture --strict refused, as the conversion
// refuses it; the outcome's `refused` then counts it.
void report_refused_picture(const char* text_name,
                            const PictureVerdict& verdict) {
  report_error(refusal_message(verdict).c_str(),
               text_name != nullptr ? text_name : "standard input");
}

// The error line of an icon file that could not be written.
void report_icon_file_failure(WriteResult written, const char* name) {
  switch (written) {
    case WriteResult::kSameFile:
      report_error("icn-file is the text-file:", name);
      break;
    case WriteResult::kCannotOpen:
    case WriteResult::kLookAgain:  // never left to a caller
      report_error("cannot open icn-file:", name);
      break;
    case WriteResult::kCannotWrite:
      report_error("cannot write icn-file:", name);
      break;
    case WriteResult::kDamaged:
      report_error("cannot write icn-file, left damaged:", name);
      break;
    case WriteResult::kWritten:
    case WriteResult::kRefused:
      break;
  }
}

// Converts one text source with the state of this moment and writes its
// error line, by the one table of pixpack's failures; yields the errors to
// count: one for the source's failure, if any, and one for each picture
// refused. `text_name` is null for standard input. `*reader_gone` is set
// when standard output has no reader left: nothing more can reach it.
int pack_text_source(const PackState& state, const char* text_name,
                     TextSourceConversion convert, bool* reader_gone) {
  const PackOutcome outcome =
      convert(text_name, state.options, report_refused_picture);
  *reader_gone = outcome.result == kPackReaderGone;
  const char* text = text_name != nullptr ? text_name : "standard input";
  switch (outcome.result) {
    case kPackDone:
      return outcome.refused;
    case kPackIconFile:
      report_icon_file_failure(outcome.written, outcome.icon_name.c_str());
      break;
    case kPackCannotOpenText:
      report_error("cannot open text-file:", text);
      break;
    case kPackCannotReadText:
      report_error("cannot read text-file:", text);
      break;
    case kPackCannotWriteStandardOutput:
    case kPackReaderGone:
      report_error("cannot write text file:", "standard output");
      break;
  }
  return outcome.refused + 1;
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
      state->options.on_char_several_bytes =
          option_char_is_several_bytes(option);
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
  const ToolUsage usage = {
      "pixpack",        kSynopsis,
      kOptionLines,     sizeof kOptionLines / sizeof kOptionLines[0],
      kLongOptionLines, sizeof kLongOptionLines / sizeof kLongOptionLines[0]};
  if (argc < 2) {
    print_usage(kStandardError, usage);
    return 1;
  }
  int errors = 0;
  if (answer_help_or_version(argc, argv, usage, &errors)) return errors;
  PackState state;
  state.options.view = long_option_given(argc, argv, kViewOption);
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    if (strcmp(argument, kViewOption) == 0) continue;
    if (strcmp(argument, kStrictOption) == 0) {
      state.options.strict = true;
      continue;
    }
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
    bool reader_gone = false;
    errors += pack_text_source(state, argument, convert, &reader_gone);
    if (reader_gone) return errors;
  }
  if (state.standard_input_pending) {
    if (!state.name_given) state.options.output_name = kStandardInputIcon;
    bool reader_gone = false;
    errors += pack_text_source(state, nullptr, convert, &reader_gone);
  }
  return errors;
}
