// netpbm_command_line.h - the command line of the picture filters, in the
// conventions of the netpbm family their users know: options of whole words
// after one dash or two, in any case (netpbm's programs take their common
// options -quiet, -plain and -version so), each also as any unique
// abbreviation (as they take their own), a value after "=" or as the next
// argument; "-" for standard input; "--" ends the options; messages as
// "name: message" on standard error, lines ending in LF; exit status 0 or 1.
#ifndef PIXTOOLS_CLI_NETPBM_COMMAND_LINE_H_
#define PIXTOOLS_CLI_NETPBM_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <vector>

// An option a filter knows.
struct NetpbmOption {
  const char* name;  // without the dash
  bool takes_value;
};

// The command line as taken apart.
struct NetpbmArguments {
  // For each option given, in order: its index among the options known and
  // its value (empty for one that takes none).
  std::vector<std::pair<size_t, std::string>> options;
  std::vector<std::string> files;
  // The system's own way of asking for the usage was given (Windows' /?).
  bool system_help = false;
};

// Takes the arguments after the program's name apart. False, with the
// message in `*error`, for an option unknown or ambiguous, a value missing
// or not wanted, or more than `most_files` file names.
bool parse_netpbm_arguments(int argc, const char* const* argv,
                            const NetpbmOption* known, size_t known_count,
                            size_t most_files, NetpbmArguments* arguments,
                            std::string* error);

// True when `argument` is an option by these conventions: a dash and more.
bool is_netpbm_option(const char* argument);

// Writes "program: message" and a newline to standard error. A name in the
// message is to have gone through name_as_shown().
void report_netpbm_error(const char* program, const std::string& message);

// Writes the usage or the version, `text`, to standard output as it is.
// Yields the exit status: 0, or 1 after its message when it could not be
// written.
int print_help_or_version(const char* program, const std::string& text);

#endif  // PIXTOOLS_CLI_NETPBM_COMMAND_LINE_H_
