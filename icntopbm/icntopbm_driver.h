// icntopbm_driver.h - the command line of icntopbm.
#ifndef PIXTOOLS_ICNTOPBM_ICNTOPBM_DRIVER_H_
#define PIXTOOLS_ICNTOPBM_ICNTOPBM_DRIVER_H_

// Runs icntopbm over its arguments (argv[0] is the program): yields the exit
// status, 0 or 1.
int run_icntopbm(int argc, const char* const* argv);

#endif  // PIXTOOLS_ICNTOPBM_ICNTOPBM_DRIVER_H_
