// pbm_reader.h - a PBM read from a descriptor until its verdict is known.
#ifndef PIXTOOLS_INPUT_PBM_READER_H_
#define PIXTOOLS_INPUT_PBM_READER_H_

#include "format/pbm.h"

// Reads from `fd` a piece at a time until `reader` has its verdict (and, for
// an input that is no netpbm picture, the first bytes that tell what it is
// instead), or to the end of the input. False when a read failed first.
bool read_pbm(int fd, PbmReader* reader);

#endif  // PIXTOOLS_INPUT_PBM_READER_H_
