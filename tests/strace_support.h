// strace_support.h - the tools run under strace, their system calls listed,
// failed or turned into a signal one at a time.
#ifndef PIXTOOLS_TESTS_STRACE_SUPPORT_H_
#define PIXTOOLS_TESTS_STRACE_SUPPORT_H_

#include <map>
#include <string>
#include <vector>

#include "tests/process.h"

// The sanitizer runtime makes system calls of its own before main, and its
// leak check cannot run under a tracer: a fault injected into those would
// read as one of the tool's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif

// strace as found on PATH; empty when it is not installed.
const std::string& strace_program();

// `program` with `args` run under strace with `strace_args` in `dir`.
RunResult run_traced(const std::vector<std::string>& strace_args,
                     const std::string& dir, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::string& standard_input = "");

// Why strace cannot trace the tools here: it may be missing, or not allowed
// to trace (ptrace not permitted, say); empty when it can. Enough for a test
// that finds the one call it tampers with in a trace of the run, where an
// emulator's own calls do no harm.
std::string strace_tracing_refusal();

// Why the tools' calls cannot be traced and tampered with one by one here:
// under an emulator strace sees the emulator's calls, or strace cannot trace
// (strace_tracing_refusal); empty when they can.
std::string strace_refusal();

// The same, and a sanitizer build, whose runtime's own calls would be
// tampered with too: for a test that goes through every call a run makes.
std::string strace_sweep_refusal();

// Every call recorded in `trace`, by its name, in the order made, each as
// made without its result (at most 100 characters, for a report). A call
// that another process interrupts is recorded once: its resumed part has no
// name.
std::map<std::string, std::vector<std::string>> calls_in(
    const std::string& trace);

// False when strace does not know `call` on this system, so that a name it
// rejects cannot pass for a failure of the tool.
bool strace_knows(const std::string& call);

#endif  // PIXTOOLS_TESTS_STRACE_SUPPORT_H_
