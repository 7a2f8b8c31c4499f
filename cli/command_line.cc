// command_line.cc - the argument syntax, --help and --version, the exit
// status.
#include "cli/command_line.h"

#include <cstring>

#include "sys/arguments.h"
#include "sys/files.h"

// Reads option strings in place: byte 0 is the marker, byte 1 the letter and the rest the value,
// so returned pointers live only as long as the argument. option_name() and the option_char
// functions find the value through option_text(). These and option_letter() read byte 1 unchecked,
// so the argument must not be empty, which is_option() settles. The long options are matched as
// whole words over argv instead, from index 1.
bool is_option(const char* argument) {
  if (argument[0] == '-') return true;
  return argument[0] == '/' && strchr(argument + 1, '/') == nullptr;
}

char option_letter(const char* option) {
  // ASCII only, whatever the locale: the letters are the tools' own.
  const char letter = option[1];
  return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a')
                                        : letter;
}

const char* option_text(const char* option) {
  // A lone marker has no letter to skip: its terminator serves as the empty text, where option + 2
  // would point past the string.
  return option[1] == '\0' ? option + 1 : option + 2;
}

const char* option_name(const char* option) {
  const char* name = option_text(option);
  return name[0] != '\0' ? name : nullptr;
}

char option_char(const char* option) {
  const char* text = option_text(option);
  return text[0] == '\0' ? ' ' : text[0];
}

bool option_char_is_several_bytes(const char* option) {
  const auto* text =
      reinterpret_cast<const unsigned char*>(option_text(option));
  // text[1] is read only once text[0] is a lead byte and so not the terminator.
  return text[0] >= 0xC2 && text[0] <= 0xF4 && text[1] >= 0x80 &&
         text[1] <= 0xBF;
}

bool answer_help_or_version(int argc, const char* const* argv,
                            const ToolUsage& usage, int* errors) {
  *errors = 0;
  for (int i = 1; i < argc; ++i) {
    const bool help =
        strcmp(argv[i], "--help") == 0 || is_system_help_option(argv[i]);
    if (!help && strcmp(argv[i], "--version") != 0) continue;
    const bool written = help ? print_help(usage) : print_version(usage);
    if (!written) {
      report_error("cannot write text file:", "standard output");
      *errors = 1;
    }
    return true;
  }
  return false;
}

bool long_option_given(int argc, const char* const* argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], option) == 0) return true;
  }
  return false;
}

int exit_status_for(int error_count) {
  return error_count > 255 ? 255 : error_count;
}
