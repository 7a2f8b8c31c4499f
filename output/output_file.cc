// output_file.cc - the same-file test, the question and the safe replacement,
// in the order a careful user would take them.
#include "output/output_file.h"

#include "cli/question.h"
#include "sys/file_status.h"
#include "sys/replace_file.h"

WriteOutcome write_output_file(const char* label, const char* name,
                               bool overwrite, const FileIdentity& input,
                               const void* data, size_t size) {
  // What the user said yes to, so that a new look that finds the same
  // thing there does not ask again.
  NameStatus approved = {};
  bool asked_before = false;
  // Each look after the first follows a change under the name meanwhile; a
  // name that keeps changing is given up.
  for (int look = 0; look < 100; ++look) {
    const NameStatus before = look_at_name(name, !overwrite);
    if (same_file(before.file_identity, input))
      return {WriteResult::kSameFile, 0};
    const bool asked = before.present && !overwrite &&
                       !(asked_before && same_target(approved, before));
    if (asked) {
      const bool yes = confirm_overwrite(label, name, overwrite, true);
      // The wait gave anyone time to change the path.
      forget_kept_directory();
      if (!yes) return {WriteResult::kRefused, 0};
    }
    // The answer was given for what stood under the name when it was asked:
    // a file that another has taken the place of since is not written. One
    // that was removed is made anew, as nothing can be lost. What is kept
    // of the file is what stands there now.
    const NameStatus now = asked ? look_at_name(name, true) : before;
    if (asked && now.present && !same_target(before, now)) {
      return {WriteResult::kCannotOpen, 0};
    }
    if (asked) {
      approved = now;
      asked_before = true;
    }
    const WriteOutcome replaced = replace_file(name, now, data, size);
    // A file appeared, or went: look again.
    if (replaced.result != WriteResult::kLookAgain) return replaced;
  }
  return {WriteResult::kCannotOpen, 0};
}
