// interrupts-win32.cc - Ctrl-C, Ctrl-Break and the closing of the console:
// they end the tool at once, but wait while a temporary file exists.
#include "sys/interrupts.h"

#include <windows.h>

namespace {

// Ctrl-C and Ctrl-Break end the tool at once, with the status Windows' own
// handler gives (STATUS_CONTROL_C_EXIT), so that a script sees an
// interrupted command; the tool's own handler gives it under wine too, whose
// default one exits with 0. While a temporary file exists they wait, so
// that it is renamed or removed first; so does the closing of the console
// window. The console runs its handlers on a thread of their own: a lock
// keeps the handler and the end of the wait from missing each other.
SRWLOCK hold_lock = SRWLOCK_INIT;
bool holding = false;
bool interrupted = false;

BOOL WINAPI on_interrupt(DWORD event) {
  AcquireSRWLockExclusive(&hold_lock);
  const bool held = holding;
  if (held) interrupted = true;
  ReleaseSRWLockExclusive(&hold_lock);
  if (held) {
    Sleep(INFINITE);  // release_interrupts() ends the tool
  }
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

void take_over_interrupts() { SetConsoleCtrlHandler(on_interrupt, TRUE); }

void hold_interrupts() {
  AcquireSRWLockExclusive(&hold_lock);
  holding = true;
  ReleaseSRWLockExclusive(&hold_lock);
}

// Ends the tool, had an interruption come while the temporary file existed.
void release_interrupts() {
  AcquireSRWLockExclusive(&hold_lock);
  holding = false;
  const bool ended = interrupted;
  ReleaseSRWLockExclusive(&hold_lock);
  if (ended) ExitProcess(STATUS_CONTROL_C_EXIT);
}
