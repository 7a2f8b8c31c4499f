// interrupts.h - the signals and console events that would end the tool:
// the tool's own way with them, and their wait while a temporary file
// exists, so that it is renamed or removed first.
#ifndef PIXTOOLS_SYS_INTERRUPTS_H_
#define PIXTOOLS_SYS_INTERRUPTS_H_

// Makes Ctrl-C and Ctrl-Break end the tool at once, as they end any program
// of the system: on Windows with STATUS_CONTROL_C_EXIT, through a console
// handler of the tool's own (wine's default one exits with 0); on Linux the
// default actions of the signals do so already. Called first thing in main.
void take_over_interrupts();

// From hold_interrupts() to release_interrupts() whatever would end the
// tool from outside waits (on Linux every signal but the faults the tool
// itself would raise; on Windows Ctrl-C, Ctrl-Break and the closing of the
// console), and takes effect at the release. The two come in pairs, never
// nested.
void hold_interrupts();
void release_interrupts();

#endif  // PIXTOOLS_SYS_INTERRUPTS_H_
