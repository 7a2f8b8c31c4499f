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
#include <utmp.h>

#include <algorithm>
#include <cerrno>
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

// The words of the emulator that a cross build starts its tools with, from
// TOOL_EMULATOR (separated by blanks); none for a native build.
const std::vector<std::string>& emulator_words() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> split;
#ifdef TOOL_EMULATOR
    const std::string command = TOOL_EMULATOR;
    for (size_t at = 0; at < command.size();) {
      const size_t end = std::min(command.find(' ', at), command.size());
      if (end > at) split.push_back(command.substr(at, end - at));
      at = end + 1;
    }
#endif
    return split;
  }();
  return words;
}

// Standard error as the tool wrote it. When a signal whose default action
// dumps core ends the program it runs, qemu-user adds a line of its own.
std::string without_emulator_report(std::string error) {
  if (emulator_words().empty()) return error;
  const size_t at = error.rfind("qemu: uncaught target signal ");
  if (at != std::string::npos && error.find('\n', at) == error.size() - 1)
    error.erase(at);
  return error;
}

std::string read_all(int fd) {
  std::string bytes;
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  return bytes;
}

// In the child: the standard streams, the working directory and the limits,
// then the program. Never returns.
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
  for (const int signal_number : invocation.ignored_signals)
    signal(signal_number, SIG_IGN);
  if (chdir(invocation.dir.c_str()) != 0) _exit(126);
  const struct rlimit no_core = {0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  const std::pair<int, long> limits[] = {
      {RLIMIT_NOFILE, invocation.max_open_files},
      {RLIMIT_FSIZE, invocation.max_file_bytes},
      {RLIMIT_STACK, invocation.max_stack_bytes}};
  for (const auto& [resource, value] : limits) {
    if (value <= 0) continue;
    const struct rlimit limit = {rlim_t(value), rlim_t(value)};
    if (setrlimit(resource, &limit) != 0) _exit(126);
  }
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

// Waits for the child until the deadline; kills it when the deadline passes.
void wait_for(pid_t child, long deadline, RunResult* result) {
  int status = 0;
  struct rusage usage = {};
  for (;;) {
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) {
      result->peak_memory_kb = usage.ru_maxrss;
      break;
    }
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

// Gathers standard error until the program has asked its `asked`-th question
// and put the terminal into raw mode. False when the program ended first or
// the deadline passed.
bool wait_for_question(int error_pipe, int master, size_t asked, long deadline,
                       std::string* error, bool* open) {
  while (*open && now_ms() < deadline &&
         (count_questions(*error) < asked || !in_raw_mode(master))) {
    *open = gather(error_pipe, master, 5, error);
  }
  return *open && now_ms() < deadline;
}

// Forks a child whose controlling terminal is a new pseudo-terminal, as
// forkpty() does, but reads the terminal's settings into `before` while the
// child does not exist yet: a child that puts the terminal into raw mode at
// once cannot spoil the picture. Yields the child's pid, 0 in the child.
pid_t fork_at_new_terminal(int* master, struct termios* before) {
  int slave = -1;
  if (openpty(master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "set-up: openpty";
    return -1;
  }
  fcntl(*master, F_SETFD, FD_CLOEXEC);
  tcgetattr(*master, before);
  const pid_t child = fork();
  if (child == 0) {
    close(*master);
    if (login_tty(slave) != 0) _exit(126);
    return 0;
  }
  close(slave);
  if (child < 0) ADD_FAILURE() << "set-up: fork";
  return child;
}

}  // namespace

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

int generated_input(const std::string& chunk, size_t repeats,
                    const std::string& tail, pid_t* writer) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) ADD_FAILURE() << "set-up: pipe";
  *writer = fork();
  if (*writer == 0) {
    signal(SIGPIPE, SIG_DFL);
    close(ends[0]);
    const std::string block = [&] {
      std::string b;
      while (b.size() < 65536 && b.size() < chunk.size() * repeats) b += chunk;
      return b;
    }();
    const size_t per_block = chunk.empty() ? 0 : block.size() / chunk.size();
    for (size_t left = repeats; left > 0;) {
      const size_t n = std::min(left, per_block);
      if (write(ends[1], block.data(), n * chunk.size()) < 0) _exit(0);
      left -= n;
    }
    if (!tail.empty() && write(ends[1], tail.data(), tail.size()) < 0) _exit(0);
    _exit(0);
  }
  close(ends[1]);
  return ends[0];
}

RunResult run_program(const Invocation& invocation) {
  RunResult result;
  const int input = filled_pipe(invocation.standard_input);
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

TerminalRun run_at_terminal(const Invocation& invocation,
                            const std::vector<TerminalStep>& steps) {
  TerminalRun outcome;
  const int input = filled_pipe(invocation.standard_input);
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "set-up: pipe";
  int master = -1;
  const pid_t child = fork_at_new_terminal(&master, &outcome.before);
  if (child == 0) start_program(invocation, input, output, error_pipe[1]);
  close(input);
  close(error_pipe[1]);

  const long deadline = now_ms() + kTimeoutMs;
  std::string error;
  bool open = true;
  for (const TerminalStep& step : steps) {
    if (!wait_for_question(error_pipe[0], master, size_t(outcome.keys_sent) + 1,
                           deadline, &error, &open)) {
      break;
    }
    if (step.action) step.action();
    if (step.signal != 0) kill(child, step.signal);
    if (write(master, step.keys.data(), step.keys.size()) !=
        ssize_t(step.keys.size())) {
      break;
    }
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
  outcome.run.standard_error = without_emulator_report(error);
  close(output);
  return outcome;
}

namespace {

// The shell side of run_as_job(): runs the program as a job of its own
// process group, in the foreground unless `background`, reports the job's
// pid to the test on `report`, then each time the job stops ('S') or ends
// ('E' and its wait status). At each stop it takes a command from `control`,
// as JobScript::at_stops describes; at the end of `control` it kills the job.
[[noreturn]] void job_control_shell(const Invocation& invocation,
                                    bool background, int input, int output,
                                    int error, int report, int control) {
  signal(SIGTTOU, SIG_IGN);  // a shell may hand the terminal around
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    if (!background) tcsetpgrp(0, getpid());
    signal(SIGTTOU, SIG_DFL);
    start_program(invocation, input, output, error);
  }
  setpgid(job, job);
  if (write(report, &job, sizeof job) != ssize_t(sizeof job)) _exit(1);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, WUNTRACED) != job) _exit(1);
    if (WIFSTOPPED(status)) {
      tcsetpgrp(0, getpgrp());
      if (write(report, "S", 1) != 1) _exit(1);
      char command = 0;
      if (read(control, &command, 1) != 1) {
        kill(-job, SIGKILL);
        _exit(1);
      }
      if (command == 'F') tcsetpgrp(0, job);
      if (command == 'K') kill(-job, SIGTERM);
      kill(-job, SIGCONT);
      continue;
    }
    char message[1 + sizeof status] = {'E'};
    memcpy(message + 1, &status, sizeof status);
    if (write(report, message, sizeof message) != ssize_t(sizeof message))
      _exit(1);
    _exit(0);
  }
}

// The test's end of a job-control shell.
struct ShellLink {
  int report = -1;
  int control = -1;
  int error_pipe = -1;
  int master = -1;
  long deadline = 0;
  std::string error;  // standard error so far
  bool error_open = true;
};

// Reads `size` bytes of the shell's report, gathering standard error
// meanwhile. When `before` is given, the job is not in the foreground: the
// terminal's settings are compared with it all the while, and a change ends
// the wait with `*kept` false.
bool read_report(ShellLink* link, void* bytes, size_t size,
                 const struct termios* before, bool* kept) {
  char* into = static_cast<char*>(bytes);
  while (size > 0) {
    if (before != nullptr) {
      struct termios now;
      if (tcgetattr(link->master, &now) != 0 ||
          !same_terminal_settings(*before, now)) {
        *kept = false;
        return false;
      }
    }
    if (now_ms() > link->deadline) return false;
    struct pollfd waiting = {link->report, POLLIN, 0};
    if (poll(&waiting, 1, 5) > 0) {
      const ssize_t got = read(link->report, into, size);
      if (got <= 0) return false;
      into += got;
      size -= size_t(got);
    } else if (link->error_open) {
      link->error_open =
          gather(link->error_pipe, link->master, 0, &link->error);
    }
  }
  return true;
}

// Waits until the job waits at its question in the foreground, then takes
// `step`.
bool step_at_question(ShellLink* link, pid_t job, const TerminalStep& step) {
  if (!wait_for_question(link->error_pipe, link->master, 1, link->deadline,
                         &link->error, &link->error_open)) {
    return false;
  }
  if (step.signal != 0) kill(-job, step.signal);
  return write(link->master, step.keys.data(), step.keys.size()) ==
         ssize_t(step.keys.size());
}

// Follows `script` until the job ends, or until something else happens.
// True when the job ended, its wait status in `status`.
bool follow_script(ShellLink* link, pid_t job, const JobScript& script,
                   JobRun* outcome, int* status) {
  size_t next = 0;
  bool in_foreground = !script.background;
  if (in_foreground) {
    if (script.at_stops.empty()) {
      if (!step_at_question(link, job, script.answer)) return false;
      outcome->terminal.keys_sent = 1;
    } else if (!step_at_question(link, job, script.stop)) {
      return false;
    }
  }
  for (;;) {
    const struct termios* before =
        in_foreground ? nullptr : &outcome->terminal.before;
    char byte = 0;
    if (!read_report(link, &byte, 1, before, &outcome->settings_kept))
      return false;
    if (byte == 'E')
      return read_report(link, status, sizeof *status, nullptr, nullptr);
    ++outcome->stops;
    struct termios now;
    if (tcgetattr(link->master, &now) != 0 ||
        !same_terminal_settings(outcome->terminal.before, now)) {
      outcome->settings_kept = false;
    }
    if (next == script.at_stops.size()) return false;  // an unexpected stop
    const char command = script.at_stops[next++];
    if (write(link->control, &command, 1) != 1) return false;
    in_foreground = command == 'F';
    if (!in_foreground) continue;
    if (next < script.at_stops.size()) {
      if (!step_at_question(link, job, script.stop)) return false;
    } else {
      if (!step_at_question(link, job, script.answer)) return false;
      outcome->terminal.keys_sent = 1;
    }
  }
}

}  // namespace

JobRun run_as_job(const Invocation& invocation, const JobScript& script) {
  JobRun outcome;
  TerminalRun& terminal = outcome.terminal;
  const int input = filled_pipe(invocation.standard_input);
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  int error_pipe[2], report[2], control[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0 ||
      pipe2(control, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "set-up: pipe";
  }
  ShellLink link;
  const pid_t shell = fork_at_new_terminal(&link.master, &terminal.before);
  if (shell == 0) {
    // The shell must see the end of `control` when the test goes away.
    close(control[1]);
    close(report[0]);
    close(error_pipe[0]);
    job_control_shell(invocation, script.background, input, output,
                      error_pipe[1], report[1], control[0]);
  }
  close(input);
  close(error_pipe[1]);
  close(report[1]);
  close(control[0]);
  link.report = report[0];
  link.control = control[1];
  link.error_pipe = error_pipe[0];
  link.deadline = now_ms() + kTimeoutMs;

  pid_t job = 0;
  int status = 0;
  if (!read_report(&link, &job, sizeof job, nullptr, nullptr)) {
    ADD_FAILURE() << "set-up: the job-control shell did not start the job";
  } else if (follow_script(&link, job, script, &outcome, &status)) {
    if (WIFEXITED(status)) terminal.run.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) terminal.run.signal = WTERMSIG(status);
  } else {
    // Whatever kept the job from ending as the script says, it ends now.
    terminal.run.timed_out = now_ms() > link.deadline;
    kill(-job, SIGKILL);
  }
  close(link.control);
  while (link.error_open && now_ms() < link.deadline)
    link.error_open = gather(link.error_pipe, link.master, 50, &link.error);
  RunResult shell_result;
  wait_for(shell, link.deadline, &shell_result);
  tcgetattr(link.master, &terminal.after);
  close(link.master);
  close(link.error_pipe);
  close(link.report);
  terminal.run.standard_output = read_all(output);
  terminal.run.standard_error = without_emulator_report(link.error);
  close(output);
  return outcome;
}

std::string pseudo_terminal_refusal() {
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    return std::string("no pseudo-terminal: ") + strerror(errno);
  }
  close(master);
  close(slave);
  return "";
}

bool same_terminal_settings(const struct termios& a, const struct termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
         memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
