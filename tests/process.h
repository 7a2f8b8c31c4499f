// process.h - runs a built program the way a user would, and captures every
// byte it leaves: standard output, standard error, exit status. The
// pseudo-terminal driver (terminal_driver.h) and the job shell (job_shell.h)
// build on its pieces.
#ifndef PIXTOOLS_TESTS_PROCESS_H_
#define PIXTOOLS_TESTS_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

struct Invocation {
  std::string program;
  // True for a program of this machine's own, such as strace, that a cross
  // build's emulator must not start; false for the tools this build made.
  bool host_program = false;
  std::vector<std::string> args;  // after the program's name
  std::string dir;                // the working directory
  std::string standard_input;     // fed through a pipe
  // When set, opened as standard input instead, or standard input itself.
  std::string standard_input_path;
  int standard_input_fd = -1;
  // When set, standard output goes to this file (say /dev/full) instead of
  // being captured; when `close_standard_output`, it is closed (>&-).
  std::string standard_output_path;
  bool close_standard_output = false;
  int standard_output_fd = -1;       // when set, standard output instead
  int standard_error_fd = -1;        // when set, standard error instead
  int max_open_files = 0;            // ulimit -n, when not 0
  long max_file_bytes = 0;           // ulimit -f in bytes, when not 0
  long max_stack_bytes = 0;          // ulimit -s in bytes, when not 0
  long max_memory_bytes = 0;         // ulimit -v in bytes, when not 0
  std::vector<int> ignored_signals;  // ignored when the program starts
  int creation_mask = -1;            // the umask, when not -1
};

// True when the tools this build made run under an emulator (a cross build
// names one: qemu-user, with no binfmt_misc to start a foreign program).
bool tools_run_under_emulator();

// The words that start `tool`, one of the programs this build made: the
// emulator's command first when there is one. For a tool that a program of
// this machine starts, such as strace.
std::vector<std::string> tool_command(const std::string& tool);

// `program` run in `dir` with `args`, everything else as by default.
Invocation invocation_for(const std::string& program, const std::string& dir,
                          const std::vector<std::string>& args);

struct RunResult {
  std::string standard_output;
  std::string standard_error;
  int exit_status = -1;  // -1 when a signal ended the program
  int signal = 0;        // the signal that ended it
  bool timed_out = false;
  long peak_memory_kb = 0;  // the program's largest resident set
};

// Runs the program with no controlling terminal at all, as under cron or CI.
RunResult run_program(const Invocation& invocation);

// The pieces of a run that the pseudo-terminal driver and the job shell
// share.

// How long a run may take before its program is killed.
constexpr int kTimeoutMs = 20000;

// The monotonic clock, in milliseconds.
long now_ms();

// A pipe that already holds the whole of standard input, its writing end
// closed, so the program meets the end of its input like a user's pipe.
int filled_pipe(const std::string& bytes);

// Standard error as the tool wrote it. When a signal whose default action
// dumps core ends the program it runs, qemu-user adds a line of its own.
std::string without_emulator_report(std::string error);

// Everything `fd` holds, from its start.
std::string read_all(int fd);

// In the child: the standard streams, the working directory and the limits,
// then the program. Never returns.
[[noreturn]] void start_program(const Invocation& invocation, int input,
                                int output, int error);

// Waits for the child until the deadline; kills it when the deadline passes.
void wait_for(pid_t child, long deadline, RunResult* result);

#endif  // PIXTOOLS_TESTS_PROCESS_H_
