// host_programs.h - the programs of this machine that the tests run beside
// the tools (strace, setfacl, mount, ...): found by name, run without a
// terminal, their output captured.
#ifndef PIXTOOLS_TESTS_HOST_PROGRAMS_H_
#define PIXTOOLS_TESTS_HOST_PROGRAMS_H_

#include <string>
#include <vector>

#include "tests/process.h"

// The path of the program `name` as found on PATH, then in the system's own
// directories (/usr/sbin, /sbin), where mount and mkfs live; empty when it is
// not installed.
std::string program_on_path(const std::string& name);

// Runs `words` (a program found by program_on_path, then its arguments) in
// `dir`, the root directory when empty. A program that is not installed
// yields exit status 127 and says so on standard error.
RunResult run_host(const std::vector<std::string>& words,
                   const std::string& dir = "");

// True when `words` ran and exited with 0; otherwise adds a set-up failure
// that shows the command and what it said.
bool host_succeeds(const std::vector<std::string>& words,
                   const std::string& dir = "");

// The command and what it wrote to standard error, for a skip or a failure.
std::string describe_host_run(const std::vector<std::string>& words,
                              const RunResult& run);

#endif  // PIXTOOLS_TESTS_HOST_PROGRAMS_H_
