// strace_support.cc - running the tools under strace and reading its trace.
#include "tests/strace_support.h"

#include <algorithm>
#include <sstream>

#include "tests/host_programs.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// What strace says when it runs this machine's `true` with `strace_args`:
// its own complaints begin with "strace: ".
std::string strace_on_true(const std::vector<std::string>& strace_args) {
  std::vector<std::string> all = strace_args;
  all.push_back("--");
  all.push_back(program_on_path("true"));
  Invocation invocation = invocation_for(strace_program(), "/", all);
  invocation.host_program = true;
  return run_program(invocation).standard_error;
}

// Why strace cannot trace here (ptrace not permitted, say); empty when it can.
const std::string& tracing_refusal() {
  static const std::string refusal = [] {
    const std::string said = strace_on_true({"-f", "-o", "/dev/null"});
    return starts_with(said, "strace: ") ? said : std::string();
  }();
  return refusal;
}

}  // namespace

const std::string& strace_program() {
  static const std::string program = program_on_path("strace");
  return program;
}

RunResult run_traced(const std::vector<std::string>& strace_args,
                     const std::string& dir, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::string& standard_input) {
  std::vector<std::string> all = strace_args;
  all.push_back("--");
  for (const std::string& word : tool_command(program)) all.push_back(word);
  all.insert(all.end(), args.begin(), args.end());
  Invocation invocation = invocation_for(strace_program(), dir, all);
  invocation.host_program = true;
  invocation.standard_input = standard_input;
  return run_program(invocation);
}

std::string strace_tracing_refusal() {
  if (strace_program().empty()) return "strace is not installed";
  return tracing_refusal();
}

std::string strace_refusal() {
  // Under an emulator strace sees the emulator's calls: its loading of the
  // tool and of the C library would be tampered with, not only the tool's.
  if (tools_run_under_emulator())
    return "strace would fail the emulator's own file calls too";
  return strace_tracing_refusal();
}

std::string strace_sweep_refusal() {
  if (kSanitizedBuild) return "the sanitizer runtime's own calls";
  return strace_refusal();
}

std::map<std::string, std::vector<std::string>> calls_in(
    const std::string& trace) {
  std::map<std::string, std::vector<std::string>> calls;
  std::stringstream lines(trace);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find_first_not_of("0123456789 ");
    if (at == std::string::npos) continue;
    const size_t end =
        line.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_", at);
    if (end == std::string::npos || end == at || line[end] != '(') continue;
    // The call as made, without its result, for the report of a fault.
    size_t result = line.rfind(" = ");
    if (result == std::string::npos || result < end) result = line.size();
    calls[line.substr(at, end - at)].push_back(
        line.substr(at, std::min<size_t>(result - at, 100)));
  }
  return calls;
}

bool strace_knows(const std::string& call) {
  static std::map<std::string, bool> known;
  if (!known.count(call)) {
    known[call] = !starts_with(
        strace_on_true({"-o", "/dev/null", "-e",
                        "inject=" + call + ":error=EIO:when=65535"}),
        "strace: ");
  }
  return known[call];
}
