// pbm_reader.cc - a PBM read a piece at a time, so that an input of any size
// costs a small buffer.
#include "input/pbm_reader.h"

#include "sys/files.h"

bool read_pbm(int fd, PbmReader* reader) {
  pbm_reader_start(reader);
  unsigned char piece[4096];
  for (;;) {
    const long got = read_some(fd, piece, sizeof piece);
    if (got < 0) return false;
    if (got == 0) {
      pbm_read_end(reader);
      return true;
    }
    if (pbm_read(reader, piece, static_cast<size_t>(got)) !=
        PbmVerdict::kReading) {
      return true;
    }
  }
}
