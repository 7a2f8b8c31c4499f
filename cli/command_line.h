// command_line.h - the command line both tools share: options and file names
// taken left to right, --help and --version, and the exit status.
#ifndef PIXTOOLS_CLI_COMMAND_LINE_H_
#define PIXTOOLS_CLI_COMMAND_LINE_H_

#include <cstddef>

#include "cli/messages.h"

// True when `argument` is an option: it begins with '-', or with '/' and
// holds no further '/' (so /W is an option and /data/face.icn a file name).
bool is_option(const char* argument);

// The letter of an option, in lower case; '\0' for a lone '-' or '/'.
char option_letter(const char* option);

// What follows the letter of an option: a name as typed, possibly empty.
const char* option_text(const char* option);

// The name an option such as -oface.txt gives, used as typed; null when
// nothing follows the letter (the driver reports the missing operand).
const char* option_name(const char* option);

// The character value of an option such as -n#: the first character after the
// letter, or a blank when nothing follows it.
char option_char(const char* option);

// True when the value of an option begins with a UTF-8 character of several
// bytes, as -n followed by a full block (E2 96 88) does: a lead byte (0xC2
// to 0xF4) followed by a continuation byte (0x80 to 0xBF). option_char()
// yields only its first byte; a lone byte above 0x7F (0xE9 typed at a
// Latin-1 terminal) is a character of one.
bool option_char_is_several_bytes(const char* option);

// Answers --help (on Windows also /?) and --version wherever they stand on
// the command line, the first of them winning, as Unix tools do: the usage
// screen with the long options (print_help()), or one line with the tool's
// name and version, on standard output, and nothing else done. False when
// neither is there. `*errors` is set to 1 when standard output could not be
// written (after its error line), else to 0.
bool answer_help_or_version(int argc, const char* const* argv,
                            const ToolUsage& usage, int* errors);

// True when the long option `option` stands anywhere on the command line,
// as a whole argument.
bool long_option_given(int argc, const char* const* argv, const char* option);

// The exit status for an error count: the count itself, but never more than
// 255, so that many errors can never read as success.
int exit_status_for(int error_count);

#endif  // PIXTOOLS_CLI_COMMAND_LINE_H_
