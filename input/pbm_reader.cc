// pbm_reader.cc - a PBM read a piece at a time, so that an input of any size
// costs a small buffer.
#include "input/pbm_reader.h"

#include "sys/files.h"

namespace {

// True once the reading needs no more of the input: its verdict is known,
// and for an input that is no netpbm picture enough of its start is kept to
// tell what it is instead.
bool read_enough(const PbmReader& reader) {
  return reader.verdict != PbmVerdict::kReading &&
         (reader.verdict != PbmVerdict::kNotNetpbm ||
          reader.start_length == kPbmStartBytes);
}

}  // namespace

bool read_pbm(int fd, PbmReader* reader) {
  pbm_reader_start(reader);
  unsigned char piece[4096];
  while (!read_enough(*reader)) {
    const long got = read_some(fd, piece, sizeof piece);
    if (got < 0) return false;
    if (got == 0) {
      pbm_read_end(reader);
      return true;
    }
    pbm_read(reader, piece, static_cast<size_t>(got));
  }
  return true;
}
