// process.cc - running the built programs without a terminal, and the
// pieces of a run that the pseudo-terminal driver and the job shell share.
#include "tests/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "gtest/gtest.h"

namespace {

// The words of the emulator that a cross build starts its tools with, from
// TOOL_EMULATOR (separated by blanks); none for a native build.
const std::vector<std::string>& emulator_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> split;
#ifdef TOOL_EMULATOR
    const std::string command = TOOL_EMULATOR;
    for (size_t at = 0; at < command.size();) {
      // After the last blank find yields npos, which min turns into the string's size: "qemu-arm
      // -L" gives the words at 0 to 8 and 9 to 11, then `at` is 12 and the loop ends. Blanks in a
      // row give end == at and no empty word.
      const size_t end = std::min(command.find(' ', at), command.size());
      if (end > at) split.push_back(command.substr(at, end - at));
      at = end + 1;
    }
#endif
    return split;
  }();
  return words;
}

}  // namespace

long now_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

int filled_pipe(const std::string& bytes) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  // Everything is written before any reader starts, and a write to a full pipe would block for
  // good, so the pipe must hold it all. Linux gives a pipe 65536 bytes by default; only longer
  // input needs more.
  if (bytes.size() > 65536) fcntl(ends[1], F_SETPIPE_SZ, int(bytes.size()));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put =
        write(ends[1], bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      ADD_FAILURE() << "set-up: standard input too large for a pipe";
      break;
    }
    done += size_t(put);
  }
  close(ends[1]);
  return ends[0];
}

std::string without_emulator_report(std::string error) {
  if (emulator_words().empty()) return error;
  const size_t at = error.rfind("qemu: uncaught target signal ");
  // Cut only when the report is the last line, its newline the final character: "bad\n" followed
  // by the report becomes "bad\n" again. With more text after it, nothing is removed.
  if (at != std::string::npos && error.find('\n', at) == error.size() - 1)
    error.erase(at);
  return error;
}

std::string read_all(int fd) {
  std::string bytes;
  // The child's copies of a descriptor share its offset, which its writes leave at the end;
  // without the rewind nothing would be read.
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  return bytes;
}

// Exits 126 when a redirection, the directory or a limit fails, and 127 when execv does. It leaves
// by _exit, so the exit handlers and stdio buffers copied from the test process are not run or
// flushed twice.
[[noreturn]] void start_program(const Invocation& invocation, int input,
                                int output, int error) {
  if (invocation.standard_input_fd >= 0) {
    dup2(invocation.standard_input_fd, 0);
  } else if (!invocation.standard_input_path.empty()) {
    const int fd = open(invocation.standard_input_path.c_str(), O_RDONLY);
    if (fd < 0) _exit(126);
    dup2(fd, 0);
  } else {
    dup2(input, 0);
  }
  // The first choice that is set wins: closed, then a descriptor, then a path, then the caller's
  // `output`.
  if (invocation.close_standard_output) {
    close(1);
  } else if (invocation.standard_output_fd >= 0) {
    dup2(invocation.standard_output_fd, 1);
  } else if (!invocation.standard_output_path.empty()) {
    const int fd = open(invocation.standard_output_path.c_str(), O_WRONLY);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
  } else {
    dup2(output, 1);
  }
  dup2(invocation.standard_error_fd >= 0 ? invocation.standard_error_fd : error,
       2);
  // An ignored signal stays ignored across execv, unlike a handler, which is reset.
  for (const int signal_number : invocation.ignored_signals)
    signal(signal_number, SIG_IGN);
  if (invocation.creation_mask >= 0) umask(mode_t(invocation.creation_mask));
  // Comes after the redirections, so a relative stream path is taken from the caller's directory,
  // but a relative program path from `dir`.
  if (chdir(invocation.dir.c_str()) != 0) _exit(126);
  const struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const std::pair<int, long> limits[] = {
      {RLIMIT_NOFILE, invocation.max_open_files},
      {RLIMIT_FSIZE, invocation.max_file_bytes},
      {RLIMIT_STACK, invocation.max_stack_bytes},
      {RLIMIT_AS, invocation.max_memory_bytes}};
  for (const auto& [resource, value] : limits) {
    if (value <= 0) continue;
    const struct rlimit limit = {rlim_t(value), rlim_t(value)};
    if (setrlimit(resource, &limit) != 0) _exit(126);
  }
  // argv points into these strings, so `command` must live until execv.
  const std::vector<std::string> command =
      invocation.host_program ? std::vector<std::string>{invocation.program}
                              : tool_command(invocation.program);
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& arg : invocation.args)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void wait_for(pid_t child, long deadline, RunResult* result) {
  int status = 0;
  struct rusage usage = {};
  for (;;) {
    // Polled every 2 ms so that the deadline can be checked; wait4 also yields this child's own
    // resource usage.
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) {
      result->peak_memory_kb = usage.ru_maxrss;
      break;
    }
    if (now_ms() > deadline) {
      result->timed_out = true;
      kill(child, SIGKILL);
      // Blocks until the killed child is reaped, so a timed-out run normally reports SIGKILL in
      // `signal` too, with peak_memory_kb left at 0.
      waitpid(child, &status, 0);
      break;
    }
    usleep(2000);
  }
  if (WIFEXITED(status)) {
    result->exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result->signal = WTERMSIG(status);
  }
}

bool tools_run_under_emulator() { return !emulator_words().empty(); }

std::vector<std::string> tool_command(const std::string& tool) {
  std::vector<std::string> command = emulator_words();
  command.push_back(tool);
  return command;
}

Invocation invocation_for(const std::string& program, const std::string& dir,
                          const std::vector<std::string>& args) {
  Invocation invocation;
  invocation.program = program;
  invocation.dir = dir;
  invocation.args = args;
  return invocation;
}

RunResult run_program(const Invocation& invocation) {
  RunResult result;
  const int input = filled_pipe(invocation.standard_input);
  // Memory files, unlike pipes, do not fill up and stall the child, so the output can be read once
  // it has ended.
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  const int error = memfd_create("stderr", MFD_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    start_program(invocation, input, output, error);
  }
  close(input);
  wait_for(child, now_ms() + kTimeoutMs, &result);
  result.standard_output = read_all(output);
  result.standard_error = without_emulator_report(read_all(error));
  close(output);
  close(error);
  return result;
}
