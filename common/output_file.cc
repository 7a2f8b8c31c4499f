// output_file.cc - the same-file test, the question and the safe replacement,
// in the order a careful user would take them.
#include "common/output_file.h"

#include "common/console.h"
#include "common/file_io.h"

OutputResult write_output_file(const char* label, const char* name,
                               bool overwrite, const FileIdentity& input,
                               const void* data, size_t size) {
  for (;;) {
    const FileAttributes before = query_attributes(name, !overwrite);
    if (same_file(before.file_identity, input)) return OutputResult::kSameFile;
    if (!confirm_overwrite(label, name, overwrite, before.present)) {
      return OutputResult::kRefused;
    }
    // The answer was given for what stood under the name when it was asked.
    const bool asked = before.present && !overwrite;
    if (asked && !same_target(before, query_attributes(name, true))) {
      return OutputResult::kCannotOpen;
    }
    // A name that was absent is not taken from a file that appeared since.
    const bool only_if_absent = !overwrite && !before.exists;
    switch (replace_file(name, before, only_if_absent, data, size)) {
      case ReplaceResult::kReplaced:
        return OutputResult::kWritten;
      case ReplaceResult::kCannotOpen:
        return OutputResult::kCannotOpen;
      case ReplaceResult::kCannotWrite:
        return OutputResult::kCannotWrite;
      case ReplaceResult::kAppeared:
        break;  // look again: now it is present, and the question is due
    }
  }
}
