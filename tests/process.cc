// process.cc - running the built programs, with or without a terminal.
#include "tests/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

#include "gtest/gtest.h"

namespace {

constexpr int kTimeoutMs = 20000;
constexpr char kQuestionEnd[] = "Overwrite? (y/else)";

long now_ms() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

// A pipe that already holds the whole of standard input, its writing end
// closed, so the program meets the end of its input like a user's pipe.
int filled_pipe(const std::string& bytes) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return -1;
  if (bytes.size() > 65536) fcntl(ends[1], F_SETPIPE_SZ, int(bytes.size()));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(ends[1], bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      ADD_FAILURE() << "set-up: standard input too large for a pipe";
      break;
    }
    done += size_t(put);
  }
  close(ends[1]);
  return ends[0];
}

std::string read_all(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, size_t(got));
  return bytes;
}

// In the child: the standard streams, the working directory and the limits,
// then the program. Never returns.
[[noreturn]] void start_program(const RunSpec& spec, int input, int output,
                                int error) {
  if (!spec.standard_input_path.empty()) {
    const int fd = open(spec.standard_input_path.c_str(), O_RDONLY);
    if (fd < 0) _exit(126);
    dup2(fd, 0);
  } else {
    dup2(input, 0);
  }
  if (spec.close_standard_output) {
    close(1);
  } else if (!spec.standard_output_path.empty()) {
    const int fd = open(spec.standard_output_path.c_str(), O_WRONLY);
    if (fd < 0) _exit(126);
    dup2(fd, 1);
  } else {
    dup2(output, 1);
  }
  dup2(error, 2);
  if (chdir(spec.dir.c_str()) != 0) _exit(126);
  if (spec.max_open_files > 0) {
    const struct rlimit limit = {rlim_t(spec.max_open_files),
                                 rlim_t(spec.max_open_files)};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(spec.program.c_str()));
  for (const std::string& arg : spec.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(spec.program.c_str(), argv.data());
  _exit(127);
}

// Waits for the child until the deadline; kills it when the deadline passes.
void wait_for(pid_t child, long deadline, RunResult* result) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (now_ms() > deadline) {
      result->timed_out = true;
      kill(child, SIGKILL);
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

size_t count_questions(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find(kQuestionEnd); at != std::string::npos;
       at = text.find(kQuestionEnd, at + 1)) {
    ++count;
  }
  return count;
}

bool in_raw_mode(int master) {
  struct termios now;
  return tcgetattr(master, &now) == 0 && (now.c_lflag & ICANON) == 0;
}

// Reads whatever the program has written to standard error so far; false once
// the pipe is at its end. Also drains the terminal, which nobody else reads.
bool gather(int error_pipe, int master, int wait_ms, std::string* error) {
  struct pollfd fds[2] = {{error_pipe, POLLIN, 0}, {master, POLLIN, 0}};
  if (poll(fds, 2, wait_ms) <= 0) return true;
  char chunk[4096];
  if (fds[1].revents & POLLIN) {
    if (read(master, chunk, sizeof chunk) < 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP)) {
    const ssize_t got = read(error_pipe, chunk, sizeof chunk);
    if (got <= 0) return false;
    error->append(chunk, size_t(got));
  }
  return true;
}

}  // namespace

RunResult run_program(const RunSpec& spec) {
  RunResult result;
  const int input = filled_pipe(spec.standard_input);
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  const int error = memfd_create("stderr", MFD_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    setsid();  // no controlling terminal: /dev/tty cannot be opened
    start_program(spec, input, output, error);
  }
  close(input);
  wait_for(child, now_ms() + kTimeoutMs, &result);
  result.standard_output = read_all(output);
  result.standard_error = read_all(error);
  close(output);
  close(error);
  return result;
}

TerminalRun run_at_terminal(const RunSpec& spec,
                            const std::vector<std::string>& keys) {
  TerminalRun outcome;
  const int input = filled_pipe(spec.standard_input);
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "set-up: pipe";
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) start_program(spec, input, output, error_pipe[1]);
  if (child < 0) ADD_FAILURE() << "set-up: forkpty";
  close(input);
  close(error_pipe[1]);
  tcgetattr(master, &outcome.before);

  const long deadline = now_ms() + kTimeoutMs;
  std::string error;
  bool open = true;
  for (const std::string& key : keys) {
    const size_t asked = size_t(outcome.keys_sent) + 1;
    while (open && now_ms() < deadline &&
           (count_questions(error) < asked || !in_raw_mode(master))) {
      open = gather(error_pipe[0], master, 5, &error);
    }
    if (!open || now_ms() >= deadline) break;
    if (write(master, key.data(), key.size()) != ssize_t(key.size())) break;
    ++outcome.keys_sent;
  }
  while (open && now_ms() < deadline) {
    open = gather(error_pipe[0], master, 50, &error);
  }
  wait_for(child, deadline, &outcome.run);
  tcgetattr(master, &outcome.after);
  close(master);
  close(error_pipe[0]);
  outcome.run.standard_output = read_all(output);
  outcome.run.standard_error = error;
  close(output);
  return outcome;
}

bool same_terminal_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
