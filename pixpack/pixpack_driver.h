// pixpack_driver.h - the command line of pixpack, taken left to right.
#ifndef PIXTOOLS_PIXPACK_PIXPACK_DRIVER_H_
#define PIXTOOLS_PIXPACK_PIXPACK_DRIVER_H_

#include <string>

#include "pixpack/pixpack_conversion.h"

// The conversion the driver hands each text source to: convert_text_source()
// in the program, a stand-in where the driver alone is under test.
using TextSourceConversion = PackOutcome (*)(const char* text_name,
                                             const PackOptions& options,
                                             PictureRefusal report_refusal);

// Runs pixpack over its arguments (argv[0] is the program) and yields the
// number of errors counted. With no arguments it shows the usage screen and
// counts one; an illegal option ends the run at once. Standard input is
// converted after the last argument when -s was not followed by a file name.
// A text counts one error for its failures with icon files and reads, and
// one more for every picture --strict refuses.
int run_pixpack(int argc, const char* const* argv,
                TextSourceConversion convert);

#endif  // PIXTOOLS_PIXPACK_PIXPACK_DRIVER_H_
