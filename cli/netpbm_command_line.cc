// netpbm_command_line.cc - the filters' options, taken as netpbm takes them.
#include "cli/netpbm_command_line.h"

#include <errno.h>

#include <cstring>

#include "cli/messages.h"
#include "sys/arguments.h"
#include "sys/console.h"
#include "sys/files.h"

namespace {

// Sorts a filter's arguments in one pass from left to right into file names and options, each
// option recorded as its index in the caller's table with its value. The first bad option ends the
// pass, and what was gathered before it stays in the result. Messages come back without program
// name or newline, which report_netpbm_error() adds.
char lower_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `word` is `name`, or (`whole` false) begins it, in any case:
// netpbm's programs take -PLAIN for -plain.
bool names(const std::string& word, const char* name, bool whole) {
  size_t i = 0;
  for (; i < word.size(); ++i) {
    // Only the typed word is lowered, so the names in the table must be in lower case to match.
    if (name[i] == '\0' || lower_case(word[i]) != name[i]) return false;
  }
  return !whole || name[i] == '\0';
}

// The option `word` (its dashes gone, no value) names: its index, or
// `count` when none does, or `count` + 1 when it is ambiguous.
size_t match_option(const std::string& word, const NetpbmOption* known,
                    size_t count) {
  size_t found = count;
  for (size_t i = 0; i < count; ++i) {
    if (names(word, known[i].name, true)) return i;
    if (!names(word, known[i].name, false)) continue;
    // Among plain, output, help and height, "he" begins help (found = 2) and then height, giving
    // 5; "hel" begins help alone, giving 2.
    if (found != count) return count + 1;
    found = i;
  }
  return found;
}

}  // namespace

bool is_netpbm_option(const char* argument) {
  return argument[0] == '-' && argument[1] != '\0';
}

bool parse_netpbm_arguments(int argc, const char* const* argv,
                            const NetpbmOption* known, size_t known_count,
                            size_t most_files, NetpbmArguments* arguments,
                            std::string* error) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    // Asked before the dash test, as a form like /? has no dash and would be taken for a file
    // name.
    if (!options_ended && is_system_help_option(argument)) {
      arguments->system_help = true;
      continue;
    }
    if (options_ended || !is_netpbm_option(argument)) {
      arguments->files.emplace_back(argument);
      continue;
    }
    if (strcmp(argument, "--") == 0) {
      options_ended = true;
      continue;
    }
    const char* word = argument + (argument[1] == '-' ? 2 : 1);
    const char* equals = strchr(word, '=');
    // The name ends at the first "=", so -output=a=b has the value a=b.
    const std::string name =
        equals != nullptr ? std::string(word, equals) : std::string(word);
    const size_t which = match_option(name, known, known_count);
    // An empty name, as in --=x, begins every known name and could match a table of one option, so
    // it is refused here.
    if (name.empty() || which >= known_count) {
      *error = std::string(!name.empty() && which == known_count + 1
                               ? "ambiguous option "
                               : "unknown option ") +
               name_as_shown(argument);
      return false;
    }
    std::string value;
    if (known[which].takes_value) {
      if (equals != nullptr) {
        value = equals + 1;
      } else if (i + 1 < argc) {
        // The next argument is taken whatever it looks like: -output -plain gives output the value
        // "-plain", and "--" is consumed likewise.
        value = argv[++i];
      }
      if (value.empty()) {
        *error = std::string("option -") + known[which].name + " needs a value";
        return false;
      }
    } else if (equals != nullptr) {
      *error = std::string("option -") + known[which].name + " takes no value";
      return false;
    }
    // A repeated option is added again, in order, so the caller settles which one counts.
    arguments->options.emplace_back(which, value);
  }
  // Counted after the pass, so a bad option is reported first; files[most_files] is the first name
  // too many.
  if (arguments->files.size() > most_files) {
    *error = "too many arguments: " +
             name_as_shown(arguments->files[most_files].c_str());
    return false;
  }
  return true;
}

void report_netpbm_error(const char* program, const std::string& message) {
  const std::string line = std::string(program) + ": " + message + "\n";
  write_message(kStandardError, line.data(), line.size());
}

int print_help_or_version(const char* program, const std::string& text) {
  if (write_message(kStandardOutput, text.data(), text.size())) return 0;
  // The reason is read from errno, so nothing that may change it can go between the failed write
  // and here.
  report_netpbm_error(
      program, std::string("cannot write standard output: ") + strerror(errno));
  return 1;
}
