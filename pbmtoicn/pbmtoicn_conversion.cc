// pbmtoicn_conversion.cc - a PBM into an icon file.
#include "pbmtoicn/pbmtoicn_conversion.h"

#include <errno.h>

#include "output/output_file.h"
#include "pbm/pbm.h"
#include "sys/file_attributes.h"
#include "sys/files.h"
#include "sys/terminal.h"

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
    outcome.error = errno;
    return outcome;
  }
  const FileIdentity input = describe_open_file(fd).identity;
  const bool read = read_pbm(fd, &outcome.reading);
  outcome.error = read ? 0 : errno;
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
    if (!write_all(kStandardOutput, icon.bytes, kIconBytes)) {
      outcome.result = PbmToIcnResult::kCannotWriteOutput;
      outcome.error = errno;
    }
    return outcome;
  }
  outcome.written = write_output_file("Icon file", icon_name, true, input,
                                      icon.bytes, kIconBytes);
  if (outcome.written.result != WriteResult::kWritten) {
    outcome.result = PbmToIcnResult::kIconFile;
  }
  return outcome;
}
