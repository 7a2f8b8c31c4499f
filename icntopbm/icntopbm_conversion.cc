// icntopbm_conversion.cc - an icon file into a PBM.
#include "icntopbm/icntopbm_conversion.h"

#include <errno.h>

#include "pbm/pbm.h"
#include "sys/files.h"
#include "sys/input_file.h"
#include "sys/terminal.h"

// Each step runs only when the one before it succeeded, and the first failure returns at once with
// its own result. The picture is built whole in memory before write_all() sends it.
IcnToPbmOutcome convert_icon_to_pbm(const char* icon_name, bool plain) {
  // Zeroed, so the result is kDone, the first enumerator, until a step below replaces it.
  IcnToPbmOutcome outcome = {};
  // Raw bytes would only garble the screen, as netpbm's writers refuse.
  if (!plain && is_terminal(kStandardOutput)) {
    outcome.result = IcnToPbmResult::kRawToTerminal;
    return outcome;
  }
  InputFile input;
  if (!open_input(icon_name, Look::kNo, &input)) {
    outcome.result = IcnToPbmResult::kCannotOpen;
    outcome.error = errno;
    return outcome;
  }
  IconRecord icon;
  const IconReadResult read = read_icon_file(input, &icon, &outcome.read);
  // Saved before close_input(), which may change errno. An illegal icon is no failed call, so its
  // error is 0.
  outcome.error = read == IconReadResult::kReadFailed ? errno : 0;
  close_input(input);
  if (read == IconReadResult::kReadFailed) {
    outcome.result = IcnToPbmResult::kCannotRead;
    return outcome;
  }
  if (read == IconReadResult::kIllegal) {
    outcome.result = IcnToPbmResult::kIllegal;
    return outcome;
  }
  char picture[kPbmMostBytes];
  const size_t size = render_pbm(icon, plain, picture);
  if (!write_all(kStandardOutput, picture, size)) {
    outcome.result = IcnToPbmResult::kCannotWrite;
    outcome.error = errno;
  }
  return outcome;
}
