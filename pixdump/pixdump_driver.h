// pixdump_driver.h - the command line of pixdump, taken left to right.
#ifndef PIXTOOLS_PIXDUMP_PIXDUMP_DRIVER_H_
#define PIXTOOLS_PIXDUMP_PIXDUMP_DRIVER_H_

#include "pixdump/pixdump_conversion.h"

// The conversion the driver hands each icon file to: convert_icon_file() in
// the program, a stand-in where the driver alone is under test.
using IconFileConversion = DumpOutcome (*)(const char* icon_name,
                                           const DumpOptions& options);

// Runs pixdump over its arguments (argv[0] is the program) and yields the
// number of errors counted. With no arguments it shows the usage screen and
// counts one; an illegal option ends the run at once.
int run_pixdump(int argc, const char* const* argv, IconFileConversion convert);

#endif  // PIXTOOLS_PIXDUMP_PIXDUMP_DRIVER_H_
