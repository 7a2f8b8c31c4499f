// terminal_driver.cc - running the built programs at a pseudo-terminal and
// answering their questions there.
#include "tests/terminal_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gtest/gtest.h"

namespace {

constexpr char kQuestionEnd[] = "Overwrite? (y/else)";

// Wine gives a Windows program a console on the terminal only when its
// standard input is that terminal; with standard input redirected the
// program has no keyboard there. So the Windows programs get the terminal
// as standard input unless a test gives them one of its own.
#ifdef TOOLS_ON_WINDOWS
constexpr bool kTerminalAsStandardInput = true;
#else
constexpr bool kTerminalAsStandardInput = false;
#endif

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

// True while `signal_number` is pending for `child`, as /proc shows it (no
// /proc: never). A signal the program ignores is dropped when sent; one it
// handles stays pending while it is blocked.
bool signal_pending(pid_t child, int signal_number) {
  FILE* status =
      fopen(("/proc/" + std::to_string(child) + "/status").c_str(), "r");
  if (status == nullptr) return false;
  bool pending = false;
  char line[256];
  while (fgets(line, sizeof line, status) != nullptr) {
    if (strncmp(line, "SigPnd:", 7) != 0 && strncmp(line, "ShdPnd:", 7) != 0)
      continue;
    const unsigned long long mask = strtoull(line + 7, nullptr, 16);
    if ((mask >> (signal_number - 1)) & 1) pending = true;
  }
  fclose(status);
  return pending;
}

// Waits until a signal sent to the program has been taken, so that the keys
// typed next reach a program that has already met it: a key read in the
// same wake-up as the signal would otherwise let the program read the
// answer first and meet the signal only once the question is over.
void wait_until_taken(pid_t child, int signal_number, long deadline) {
  while (signal_pending(child, signal_number) && now_ms() < deadline) {
    usleep(1000);
  }
}

// True once the child has ended, which is left for wait_for() to reap.
bool has_ended(pid_t child) {
  siginfo_t info = {};
  return waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == child;
}

// Whatever `fd` holds now, without waiting for more.
void drain(int fd, std::string* bytes) {
  struct pollfd ready = {fd, POLLIN, 0};
  char chunk[4096];
  ssize_t got = 1;
  while (got > 0 && poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN)) {
    got = read(fd, chunk, sizeof chunk);
    if (got > 0) bytes->append(chunk, size_t(got));
  }
}

}  // namespace

bool gather(int error_pipe, int master, int wait_ms, std::string* error,
            std::string* screen) {
  struct pollfd fds[2] = {{error_pipe, POLLIN, 0}, {master, POLLIN, 0}};
  if (poll(fds, 2, wait_ms) <= 0) return true;
  char chunk[4096];
  if (fds[1].revents & POLLIN) {
    // Read so that the terminal never fills and blocks the program; kept
    // for a caller that looks at what the screen shows.
    const ssize_t drained = read(master, chunk, sizeof chunk);
    if (screen != nullptr && drained > 0)
      screen->append(chunk, size_t(drained));
  }
  if (fds[0].revents & (POLLIN | POLLHUP)) {
    const ssize_t got = read(error_pipe, chunk, sizeof chunk);
    if (got <= 0) return false;
    error->append(chunk, size_t(got));
  }
  return true;
}

bool wait_for_question(int error_pipe, int master, size_t asked, long deadline,
                       std::string* error, bool* open, std::string* screen) {
  const auto questions = [&] {
    return count_questions(*error) +
           (screen != nullptr ? count_questions(*screen) : 0);
  };
  while (*open && now_ms() < deadline &&
         (questions() < asked || !in_raw_mode(master))) {
    *open = gather(error_pipe, master, 5, error, screen);
  }
  return *open && now_ms() < deadline;
}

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

TerminalRun run_at_terminal(const Invocation& invocation,
                            const std::vector<TerminalStep>& steps,
                            ErrorTo error_to) {
  TerminalRun outcome;
  const int input = filled_pipe(invocation.standard_input);
  const int output = memfd_create("stdout", MFD_CLOEXEC);
  int error_pipe[2];
  if (pipe2(error_pipe, O_CLOEXEC) != 0) ADD_FAILURE() << "set-up: pipe";
  int master = -1;
  const pid_t child = fork_at_new_terminal(&master, &outcome.before);
  if (child == 0) {
    Invocation at_terminal = invocation;
    if (kTerminalAsStandardInput && invocation.standard_input.empty() &&
        invocation.standard_input_path.empty() &&
        invocation.standard_input_fd < 0) {
      at_terminal.standard_input_fd = 0;  // the terminal, since login_tty()
    }
    if (error_to == ErrorTo::kTerminal) {
      at_terminal.standard_error_fd = 2;  // the terminal, since login_tty()
      // The pipe stays open in the program, so that its end still tells
      // when the program is done.
      fcntl(error_pipe[1], F_SETFD, 0);
    }
    start_program(at_terminal, input, output, error_pipe[1]);
  }
  close(input);
  close(error_pipe[1]);

  const long deadline = now_ms() + kTimeoutMs;
  std::string error;
  bool open = true;
  for (const TerminalStep& step : steps) {
    if (!wait_for_question(error_pipe[0], master, size_t(outcome.keys_sent) + 1,
                           deadline, &error, &open, &outcome.screen)) {
      break;
    }
    if (step.action) step.action();
    if (step.signal != 0) {
      kill(child, step.signal);
      wait_until_taken(child, step.signal, deadline);
    }
    if (write(master, step.keys.data(), step.keys.size()) !=
        ssize_t(step.keys.size())) {
      break;
    }
    ++outcome.keys_sent;
  }
  // Once the program has ended, what it wrote is in the pipe: wine keeps a
  // console process of its own, which holds the program's standard error,
  // for a while after the program is gone.
  while (open && now_ms() < deadline && !has_ended(child)) {
    open = gather(error_pipe[0], master, 50, &error, &outcome.screen);
  }
  drain(error_pipe[0], &error);
  drain(master, &outcome.screen);
  wait_for(child, deadline, &outcome.run);
  tcgetattr(master, &outcome.after);
  close(master);
  close(error_pipe[0]);
  outcome.run.standard_output = read_all(output);
  outcome.run.standard_error = without_emulator_report(error);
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
