// file_names.h - where a path's own file name begins, by the rules of the
// system the tools run on.
#ifndef PIXTOOLS_SYS_FILE_NAMES_H_
#define PIXTOOLS_SYS_FILE_NAMES_H_

#include <cstddef>

// The index in `path` of its last part, the file's own name: after the last
// character that ends a directory part ('/'; on Windows also '\' and the
// colon of a drive letter). 0 when there is none.
size_t file_name_start(const char* path);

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

#endif  // PIXTOOLS_SYS_FILE_NAMES_H_
