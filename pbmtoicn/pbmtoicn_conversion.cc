// pbmtoicn_conversion.cc - a PBM into an icon file.
#include "pbmtoicn/pbmtoicn_conversion.h"

#include <errno.h>

#include "output/output_file.h"
#include "pbm/pbm.h"
#include "sys/files.h"
#include "sys/input_file.h"
#include "sys/terminal.h"

// The picture is read and judged in full before anything is written, so an input that fails or
// holds no icon leaves an existing icon file as it was. Each failing step records its result and
// returns at once; success sets none and keeps the zero value `outcome` starts with.
PbmToIcnOutcome convert_pbm_to_icon(const char* pbm_name,
                                    const char* icon_name) {
  PbmToIcnOutcome outcome = {};
  // An icon's bytes would only garble the screen.
  if (icon_name == nullptr && is_terminal(kStandardOutput)) {
    outcome.result = PbmToIcnResult::kIconToTerminal;
    return outcome;
  }
  // The input's identity tells it from the icon file written.
  InputFile input;
  if (!open_input(pbm_name, icon_name != nullptr ? Look::kYes : Look::kNo,
                  &input)) {
    outcome.result = PbmToIcnResult::kCannotOpen;
    outcome.error = errno;
    return outcome;
  }
  const bool read = read_pbm(input.fd, &outcome.reading);
  // Taken before the input is closed, since closing may change errno.
  outcome.error = read ? 0 : errno;
  close_input(input);
  if (!read) {
    outcome.result = PbmToIcnResult::kCannotRead;
    return outcome;
  }
  if (outcome.reading.verdict != PbmVerdict::kIcon) {
    // The verdict and any size read stay in `outcome.reading` for the caller.
    outcome.result = PbmToIcnResult::kNoIcon;
    return outcome;
  }
  const IconRecord& icon = outcome.reading.icon;
  if (icon_name == nullptr) {
    if (!write_all(kStandardOutput, icon.bytes, kIconBytes)) {
      outcome.result = PbmToIcnResult::kCannotWriteOutput;
      outcome.error = errno;
    }
    return outcome;
  }
  // With `overwrite` true no question is asked, but a name that leads to the input is still
  // refused.
  outcome.written =
      write_output_file("Icon file", icon_name, true, input.status.identity,
                        icon.bytes, kIconBytes);
  if (outcome.written.result != WriteResult::kWritten) {
    outcome.result = PbmToIcnResult::kIconFile;
  }
  return outcome;
}
