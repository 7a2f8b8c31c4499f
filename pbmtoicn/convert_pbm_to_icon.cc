// convert_pbm_to_icon.cc - a PBM into an icon file.
#include "pbmtoicn/convert_pbm_to_icon.h"

#include "input/pbm_reader.h"
#include "output/output_file.h"
#include "sys/file_attributes.h"
#include "sys/files.h"
#include "sys/terminal.h"

// Turns one PBM into a 200-byte icon and hands back the outcome, with no message of its own. The
// input is opened, identified, read and judged before the output is touched, so a bad picture
// leaves an existing icon file alone. The identity taken while the input is open later lets
// write_output_file() see that both names lead to one file.
PbmToIcnOutcome convert_pbm_to_icon(const char* pbm_name,
                                    const char* icon_name) {
  PbmToIcnOutcome outcome = {};
  // An icon's bytes would only garble the screen.
  if (icon_name == nullptr && is_terminal(kStandardOutput)) {
    outcome.result = PbmToIcnResult::kIconToTerminal;
    return outcome;
  }
  const int fd =
      pbm_name == nullptr ? kStandardInput : open_for_reading(pbm_name);
  if (fd < 0) {
    outcome.result = PbmToIcnResult::kCannotOpen;
    return outcome;
  }
  const FileIdentity input = describe_open_file(fd).identity;
  // False means only that reading failed. A picture that was read but does not fit still gives
  // true and is told apart by its verdict below.
  const bool read = read_pbm(fd, &outcome.reading);
  // Standard input was not opened here, so it is left open.
  if (pbm_name != nullptr) close_file(fd);
  if (!read) {
    outcome.result = PbmToIcnResult::kCannotRead;
    return outcome;
  }
  if (outcome.reading.verdict != PbmVerdict::kIcon) {
    outcome.result = PbmToIcnResult::kNoIcon;
    return outcome;
  }
  const IconRecord& icon = outcome.reading.icon;
  if (icon_name == nullptr) {
    outcome.result = write_all(kStandardOutput, icon.bytes, kIconBytes)
                         ? PbmToIcnResult::kDone
                         : PbmToIcnResult::kCannotWrite;
    return outcome;
  }
  switch (write_output_file("Icon file", icon_name, true, input, icon.bytes,
                            kIconBytes)) {
    // With overwrite passed as true, confirm_overwrite() agrees without asking, so a refusal does
    // not arise here; it is listed to keep the switch complete.
    case OutputResult::kWritten:
    case OutputResult::kRefused:
      outcome.result = PbmToIcnResult::kDone;
      break;
    case OutputResult::kSameFile:
      outcome.result = PbmToIcnResult::kSameFile;
      break;
    case OutputResult::kCannotOpen:
      outcome.result = PbmToIcnResult::kCannotOpenIcon;
      break;
    case OutputResult::kCannotWrite:
      outcome.result = PbmToIcnResult::kCannotWrite;
      break;
    case OutputResult::kDamaged:
      outcome.result = PbmToIcnResult::kDamaged;
      break;
  }
  return outcome;
}
