// host_programs.cc - finding and running the machine's own programs.
#include "tests/host_programs.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "gtest/gtest.h"
#include "tests/visible.h"

// Takes the first executable match in PATH order; an empty result is what run_host() reads as not
// installed.
std::string program_on_path(const std::string& name) {
  const char* path = getenv("PATH");
  // Appended last, so a match in PATH wins, yet searched even when PATH is unset or omits them.
  std::stringstream directories(std::string(path != nullptr ? path : "") +
                                ":/usr/sbin:/sbin");
  std::string directory;
  while (std::getline(directories, directory, ':')) {
    // An empty entry, as between the colons of "/bin::/usr/bin", means the current directory, as
    // in a shell.
    const std::string candidate =
        (directory.empty() ? "." : directory) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

RunResult run_host(const std::vector<std::string>& words,
                   const std::string& dir) {
  const std::string program =
      words.empty() ? std::string() : program_on_path(words[0]);
  if (program.empty()) {
    RunResult missing;
    // The status a shell gives for a command not found, so callers can treat a missing program
    // like any failed run.
    missing.exit_status = 127;
    missing.standard_error =
        (words.empty() ? std::string("nothing") : words[0]) +
        " is not installed";
    return missing;
  }
  // An empty words has already returned above, so begin() + 1 is valid here.
  Invocation invocation =
      invocation_for(program, dir.empty() ? "/" : dir,
                     std::vector<std::string>(words.begin() + 1, words.end()));
  invocation.host_program = true;
  return run_program(invocation);
}

std::string describe_host_run(const std::vector<std::string>& words,
                              const RunResult& run) {
  std::string command;
  for (const std::string& word : words)
    command += (command.empty() ? "" : " ") + word;
  return command + ": status " + std::to_string(run.exit_status) + ", " +
         visible(run.standard_error);
}

bool host_succeeds(const std::vector<std::string>& words,
                   const std::string& dir) {
  const RunResult run = run_host(words, dir);
  if (run.exit_status == 0) return true;
  // Does not end the test, so the caller must act on the false result.
  ADD_FAILURE() << "set-up: " << describe_host_run(words, run);
  return false;
}
