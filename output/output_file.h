// output_file.h - an output file written as a user can trust: never over the
// tool's own input, never replaced unasked, never left half-written.
#ifndef PIXTOOLS_OUTPUT_OUTPUT_FILE_H_
#define PIXTOOLS_OUTPUT_OUTPUT_FILE_H_

#include <cstddef>

#include "sys/file_status.h"
#include "sys/replace_file.h"

// Writes `size` bytes at `data` as the whole file `name`. Unless `overwrite`
// is in force, a file that is present is replaced only after the question,
// asked with `label` ("Output file", "Icon file"); a file that appears under
// the name after it was looked at gets the question too. A name that leads
// to `input`, through any link, is never written. Never kLookAgain: a
// change under the name is looked at again here.
WriteOutcome write_output_file(const char* label, const char* name,
                               bool overwrite, const FileIdentity& input,
                               const void* data, size_t size);

#endif  // PIXTOOLS_OUTPUT_OUTPUT_FILE_H_
