// job_shell.cc - running the built programs as jobs of a small job-control
// shell at a pseudo-terminal: stopped, continued, brought to the foreground.
#include "tests/job_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "gtest/gtest.h"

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

// True when `fd` has something to read now.
bool poll_ready(int fd) {
  struct pollfd waiting = {fd, POLLIN, 0};
  return poll(&waiting, 1, 0) > 0;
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
    if (++outcome->stops == 1) {
      // The stopped job writes nothing more: what it wrote is in the pipe.
      while (link->error_open &&
             gather(link->error_pipe, link->master, 0, &link->error) &&
             poll_ready(link->error_pipe)) {
      }
      outcome->error_at_first_stop = link->error;
    }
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
