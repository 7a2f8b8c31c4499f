// pbmtoicn_conversion.h - one PBM picture as an icon file.
#ifndef PIXTOOLS_PBMTOICN_PBMTOICN_CONVERSION_H_
#define PIXTOOLS_PBMTOICN_PBMTOICN_CONVERSION_H_

#include "pbm/pbm.h"
#include "sys/replace_file.h"

// What convert_pbm_to_icon() yields; the driver turns each failure into its
// message.
enum class PbmToIcnResult {
  kDone,
  kIconToTerminal,     // the icon would go to a terminal: nothing read
  kCannotOpen,         // the PBM cannot be opened
  kCannotRead,         // a read failed
  kNoIcon,             // the input is no PBM of 44 x 32: `reading` tells why
  kCannotWriteOutput,  // standard output could not be written
  kIconFile            // writing the icon file failed: `written` tells how
};

struct PbmToIcnOutcome {
  PbmToIcnResult result;
  PbmReader reading;     // what the reading found
  int error;             // the errno of the call that failed, where one did
  WriteOutcome written;  // how writing the icon file ended
};

// Reads the PBM `pbm_name` (standard input when null) and writes its icon
// to the file `icon_name` through the tools' safe replacement, with no
// question (as any filter's output replaces what it is sent to), or to
// standard output when `icon_name` is null.
PbmToIcnOutcome convert_pbm_to_icon(const char* pbm_name,
                                    const char* icon_name);

#endif  // PIXTOOLS_PBMTOICN_PBMTOICN_CONVERSION_H_
