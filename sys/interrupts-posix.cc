// interrupts-posix.cc - the signals that would end the tool, held while a
// temporary file exists.
#include "sys/interrupts.h"

#include <signal.h>

#include <initializer_list>

namespace {

// Every signal that may come from outside while a temporary file exists;
// the faults that the tool itself would raise are left out, as blocking them
// only turns them into a kill.
sigset_t signals_to_hold() {
  sigset_t held;
  sigfillset(&held);
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) {
    sigdelset(&held, fault);
  }
  return held;
}

// The mask in force before hold_interrupts().
sigset_t g_previous;

}  // namespace

// The default actions of SIGINT and SIGTERM end the tool at once already.
void take_over_interrupts() {}

void hold_interrupts() {
  static const sigset_t kHeld = signals_to_hold();
  sigprocmask(SIG_BLOCK, &kHeld, &g_previous);
}

void release_interrupts() { sigprocmask(SIG_SETMASK, &g_previous, nullptr); }
