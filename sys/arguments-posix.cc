// arguments-posix.cc - a program's arguments as a Unix shell gives them,
// wildcards expanded already.
#include "sys/arguments.h"

void expand_wildcards(int*, char***, bool (*)(const char*)) {}

bool is_system_help_option(const char*) { return false; }
