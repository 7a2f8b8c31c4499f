// icntopbm_conversion.h - one icon file as a PBM picture on standard output.
#ifndef PIXTOOLS_ICNTOPBM_ICNTOPBM_CONVERSION_H_
#define PIXTOOLS_ICNTOPBM_ICNTOPBM_CONVERSION_H_

// What convert_icon_to_pbm() yields; the driver turns each failure into its
// message.
enum class IcnToPbmResult {
  kDone,
  kRawToTerminal,  // raw PBM asked for a terminal: nothing read or written
  kCannotOpen,     // the icon file cannot be opened
  kCannotRead,     // it cannot be read (a directory, an I/O error)
  kIllegal,        // not 200 bytes, or a wrong header: nothing written
  kCannotWrite     // standard output could not be written
};

#include "icon/icon_reader.h"

// What convert_icon_to_pbm() yields: its result, the errno of the call that
// failed where one did, and the bytes read, which tell what an illegal icon
// file is instead.
struct IcnToPbmOutcome {
  IcnToPbmResult result;
  int error;
  IconFileBytes read;
};

// Reads the icon file `icon_name` (standard input when null), checks it as
// pixdump does, and writes its PBM of 44 x 32 to standard output: raw
// (P4), or plain (P1) with `plain`.
IcnToPbmOutcome convert_icon_to_pbm(const char* icon_name, bool plain);

#endif  // PIXTOOLS_ICNTOPBM_ICNTOPBM_CONVERSION_H_
