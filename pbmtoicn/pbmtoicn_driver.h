// pbmtoicn_driver.h - the command line of pbmtoicn.
#ifndef PIXTOOLS_PBMTOICN_PBMTOICN_DRIVER_H_
#define PIXTOOLS_PBMTOICN_PBMTOICN_DRIVER_H_

// Runs pbmtoicn over its arguments (argv[0] is the program): yields the exit
// status, 0 or 1.
int run_pbmtoicn(int argc, const char* const* argv);

#endif  // PIXTOOLS_PBMTOICN_PBMTOICN_DRIVER_H_
