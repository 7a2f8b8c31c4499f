// arguments-win32.cc - a program's arguments as Windows gives them: its
// wildcards expanded by the program, as no shell does it, and /? for the
// usage.
#include "sys/arguments.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "sys/file_names.h"

// The runtime does not expand the wildcards of the command line: its
// expansion matches the short 8.3 names too, so that *.icn would take
// face.icn~ as well. expand_wildcards() does it instead.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name
int _dowildcard = 0;

namespace {

char lower_case(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the UTF-8 character that begins at `text`.
size_t character_length(const char* text) {
  size_t length = 1;
  while ((text[length] & 0xC0) == 0x80) ++length;
  return length;
}

// True when the long name `name` itself matches `pattern`: '*' any run of
// characters, '?' one character, letters in either case. The system's own
// search matches the short 8.3 names too, which this sets right.
bool matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* rest = name;; rest += character_length(rest)) {
      if (matches(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  if (*pattern == '?') {
    return matches(pattern + 1, name + character_length(name));
  }
  return lower_case(*pattern) == lower_case(*name) &&
         matches(pattern + 1, name + 1);
}

// As the system has it, "X.*" also matches a name without an extension.
bool long_name_matches(const std::string& pattern, const char* name) {
  if (matches(pattern.c_str(), name)) return true;
  const size_t size = pattern.size();
  return size >= 2 && pattern.compare(size - 2, 2, ".*") == 0 &&
         strchr(name, '.') == nullptr &&
         matches(pattern.substr(0, size - 2).c_str(), name);
}

bool before_in_listing(const std::string& a, const std::string& b) {
  return _stricmp(a.c_str(), b.c_str()) < 0;
}

// Adds the names that `argument` matches to `words`. False when none does.
bool add_matches(const char* argument, size_t name_start,
                 std::vector<std::string>* words) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileExA(argument, FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  const std::string pattern = argument + name_start;
  std::vector<std::string> names;
  do {
    const char* name = found.cFileName;
    if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0 &&
        long_name_matches(pattern, name)) {
      names.emplace_back(name);
    }
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end(), before_in_listing);
  for (const std::string& name : names) {
    words->push_back(std::string(argument, name_start) + name);
  }
  return !names.empty();
}

}  // namespace

void expand_wildcards(int* argc, char*** argv,
                      bool (*is_option)(const char* argument)) {
  // The new argument list lives as long as the program.
  static std::vector<std::string> words;
  static std::vector<char*> pointers;
  for (int i = 0; i < *argc; ++i) {
    const char* argument = (*argv)[i];
    const size_t name_start = file_name_start(argument);
    const bool pattern = strpbrk(argument + name_start, "*?") != nullptr;
    if (i == 0 || is_option(argument) || !pattern ||
        !add_matches(argument, name_start, &words)) {
      words.emplace_back(argument);
    }
  }
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(words.size());
  *argv = pointers.data();
}

bool is_system_help_option(const char* argument) {
  return strcmp(argument, "/?") == 0;
}
