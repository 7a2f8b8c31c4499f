// job_shell.h - runs a built program as a job of a small job-control shell
// at a pseudo-terminal, stopped and continued as a script says.
#ifndef PIXTOOLS_TESTS_JOB_SHELL_H_
#define PIXTOOLS_TESTS_JOB_SHELL_H_

#include <string>

#include "tests/terminal_driver.h"

// What happens to a job of a small job-control shell at a pseudo-terminal.
struct JobScript {
  // Started in the background (as with &) rather than in the foreground.
  bool background = false;
  // Taken each time the program waits at its question in the foreground
  // while `at_stops` has commands left: Ctrl-Z typed, or a stop signal sent
  // to the foreground process group.
  TerminalStep stop = "\x1a";
  // What the shell does each time the job stops, in turn: 'F' brings it to
  // the foreground and continues it (fg), 'B' continues it in the background
  // (bg), 'K' sends SIGTERM, then SIGCONT (kill %1).
  std::string at_stops;
  // Typed when the program waits at its question in the foreground and no
  // commands are left.
  std::string answer;
};

struct JobRun {
  TerminalRun terminal;  // keys_sent counts the answer only
  int stops = 0;         // how often the job stopped
  // The terminal's settings were those of `terminal.before` whenever they
  // were looked at while the job was not in the foreground: while it ran in
  // the background and each time it had stopped.
  bool settings_kept = true;
  // Standard error as it stood when the job first stopped.
  std::string error_at_first_stop;
};

// Runs the program as a job of a small job-control shell at a
// pseudo-terminal, as `script` says.
JobRun run_as_job(const Invocation& invocation, const JobScript& script);

#endif  // PIXTOOLS_TESTS_JOB_SHELL_H_
