// console.h - what both tools share in talking to their user: the argument
// syntax, the error line, the usage screen, the question before a file is
// replaced, and the exit status. Everything goes to standard error with CR LF
// line ends, written out at once.
#ifndef PIXTOOLS_COMMON_CONSOLE_H_
#define PIXTOOLS_COMMON_CONSOLE_H_

#include <cstddef>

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

// Writes one error line: a newline, a tab, "error : ", the message, a blank,
// and the argument in double quotation marks, then a newline. When standard
// error is a terminal, the argument's control bytes show as '?', here and
// in the question.
void report_error(const char* message, const char* argument);

// What a tool's usage screen shows.
struct ToolUsage {
  const char* name;
  const char* synopsis;  // ends in a blank
  const char* const* option_lines;
  size_t option_count;
};

// Writes the usage screen to `fd` (standard error, or standard output for
// --help): the tool's name and version, its synopsis, then one line per
// option after two tabs. False when it could not be written.
bool print_usage(int fd, const ToolUsage& usage);

// Answers --help (on Windows also /?) and --version wherever they stand on
// the command line, the first of them winning, as Unix tools do: the usage
// screen, or one line with the tool's name and version, on standard output,
// and nothing else done. False when neither is there. `*errors` is set to
// 1 when standard output could not be written (after its error line), else
// to 0.
bool answer_help_or_version(int argc, const char* const* argv,
                            const ToolUsage& usage, int* errors);

// At a terminal, ends the line of the last question when nothing has ended
// it yet, so that the shell's prompt does not run on after the answer. Called
// as the tool ends; what goes to a pipe or a file is not changed.
void end_question_line();

// Asks whether the file `name` may be replaced, unless `overwrite` is in
// force or the name is not `present` (the existence test, which the caller
// makes in the same look that tells which file the name leads to). Writes the
// question with `label` ("Output file", "Icon file"), reads one key at the
// keyboard and echoes it. True to go on: the answer was y or Y, or no
// question was due. A question that cannot be written is not waited for: no.
bool confirm_overwrite(const char* label, const char* name, bool overwrite,
                       bool present);

// The exit status for an error count: the count itself, but never more than
// 255, so that many errors can never read as success.
int exit_status_for(int error_count);

#endif  // PIXTOOLS_COMMON_CONSOLE_H_
