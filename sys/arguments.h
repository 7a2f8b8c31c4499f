// arguments.h - a program's arguments as the system gives them, and the
// system's own way of asking for a program's usage.
#ifndef PIXTOOLS_SYS_ARGUMENTS_H_
#define PIXTOOLS_SYS_ARGUMENTS_H_

// Gives a tool its file names with their wildcards expanded, as a shell
// gives them on Linux (where this changes nothing): on Windows, where the
// command line reaches a program as typed, an argument whose own name
// holds '*' or '?' is replaced by the names in its directory that match
// it, in order, with its directory part; one that matches nothing, and
// every argument that `is_option` says is an option, stays as it is. Called
// first thing in main.
void expand_wildcards(int* argc, char*** argv,
                      bool (*is_option)(const char* argument));

// True for the system's own way of asking a program for its usage screen
// besides --help: "/?" on Windows; nothing on Linux.
bool is_system_help_option(const char* argument);

#endif  // PIXTOOLS_SYS_ARGUMENTS_H_
