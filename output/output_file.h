// output_file.h - an output file written as a user can trust: never over the
// tool's own input, never replaced unasked, never left half-written.
#ifndef PIXTOOLS_OUTPUT_OUTPUT_FILE_H_
#define PIXTOOLS_OUTPUT_OUTPUT_FILE_H_

#include <cstddef>

#include "sys/file_attributes.h"

enum class OutputResult {
  kWritten,      // the file holds the new content
  kRefused,      // the user said no at the question: nothing written
  kSameFile,     // the name leads to the input itself: nothing asked or written
  kCannotOpen,   // the file cannot be made or opened, or the name was changed
                 // to lead elsewhere while the question waited
  kCannotWrite,  // writing failed; the file that was there is as it was
  kDamaged       // writing in place failed after the old content began to
                 // change: the file holds neither the old nor the new
};

// How writing an output file ended, and why where it failed.
struct OutputOutcome {
  OutputResult result;
  // The errno of the call that failed; 0 where none did (a refusal, the
  // input itself, another file that took the name).
  int error;
};

// Writes `size` bytes at `data` as the whole file `name`. Unless `overwrite`
// is in force, a file that is present is replaced only after the question,
// asked with `label` ("Output file", "Icon file"); a file that appears under
// the name after it was looked at gets the question too. A name that leads
// to `input`, through any link, is never written.
OutputOutcome write_output_file(const char* label, const char* name,
                                bool overwrite, const FileIdentity& input,
                                const void* data, size_t size);

#endif  // PIXTOOLS_OUTPUT_OUTPUT_FILE_H_
