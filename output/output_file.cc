// output_file.cc - the same-file test, the question and the safe replacement,
// in the order a careful user would take them.
#include "output/output_file.h"

#include "output/question.h"
#include "sys/file_attributes.h"
#include "sys/replace_file.h"

OutputResult write_output_file(const char* label, const char* name,
                               bool overwrite, const FileIdentity& input,
                               const void* data, size_t size) {
  // Each look after the first follows a change under the name meanwhile; a
  // name that keeps changing is given up.
  for (int look = 0; look < 100; ++look) {
    const FileAttributes before = query_attributes(name, !overwrite);
    if (same_file(before.file_identity, input)) return OutputResult::kSameFile;
    if (!confirm_overwrite(label, name, overwrite, before.present)) {
      return OutputResult::kRefused;
    }
    // The answer was given for what stood under the name when it was asked:
    // a file that another has taken the place of since is not written. One
    // that was removed is made anew, as nothing can be lost. What is kept
    // of the file is what stands there now.
    const bool asked = before.present && !overwrite;
    const FileAttributes now = asked ? query_attributes(name, true) : before;
    if (asked && now.present && !same_target(before, now)) {
      return OutputResult::kCannotOpen;
    }
    // A name that was absent is not taken from a file that appeared since.
    const bool only_if_absent = !overwrite && !now.in_directory;
    switch (replace_file(name, now, only_if_absent, data, size)) {
      case ReplaceResult::kReplaced:
        return OutputResult::kWritten;
      case ReplaceResult::kCannotOpen:
        return OutputResult::kCannotOpen;
      case ReplaceResult::kCannotWrite:
        return OutputResult::kCannotWrite;
      case ReplaceResult::kDamaged:
        return OutputResult::kDamaged;
      case ReplaceResult::kAppeared:  // now present: the question is due
      case ReplaceResult::kGone:      // now absent: a new file is made
        break;                        // look again
    }
  }
  return OutputResult::kCannotOpen;
}
