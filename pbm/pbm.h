// pbm.h - an icon as a netpbm portable bitmap (PBM) of 44 x 32 pixels, raw
// (P4) or plain (P1), black for an on pixel, and the reading of any PBM
// back into an icon, fed the input a piece at a time, from bytes or from a
// descriptor, so that an input of any size is judged in constant memory.
#ifndef PIXTOOLS_PBM_PBM_H_
#define PIXTOOLS_PBM_PBM_H_

#include <cstddef>

#include "icon/icon_format.h"

// The most bytes a picture written by render_pbm() takes.
constexpr size_t kPbmMostBytes = 2048;

// Writes the PBM of `icon` into `out`: "P4\n44 32\n" and the 32 rows of 6
// bytes each as the icon holds them, or with `plain` "P1\n44 32\n" and one
// line of 44 digits per row, as netpbm's own writers lay them out. The
// spare bits of the rows are written as 0. Yields the number of bytes.
size_t render_pbm(const IconRecord& icon, bool plain, char* out);

// What the reading of a PBM has found so far, or in the end.
enum class PbmVerdict {
  kReading,      // more input is needed
  kIcon,         // a PBM of 44 x 32 whose raster is whole: the icon
  kEmpty,        // no byte at all
  kNotNetpbm,    // no netpbm picture: not "P" and the digit of a type
  kOtherType,    // a PGM, PPM or PAM, whose magic digit `type` tells, and
                 // for a PGM or PPM its `width` and `height` where the
                 // header gives them
  kBadHeader,    // a PBM whose width or height is no decimal number
  kShortHeader,  // a PBM that ends before its width and height are whole
  kHugeSize,     // a PBM whose width or height is past the largest number
                 // a netpbm program reads, 2147483647
  kWrongSize,    // a PBM of `width` x `height`
  kShortRaster,  // the input ends after `rows` whole rows of the raster
  kBadRaster     // a plain raster holds something else than 0, 1, white
                 // space or a comment
};

// The reading of one PBM. A plain raster may hold white space (blanks, tabs,
// CRs, LFs) and comments anywhere, the header white space and comments
// between its fields (a comment runs from "#" to the end of its line); a raw raster follows the
// height after exactly one white-space byte. What follows the raster (a
// second picture, say) is not looked at.
// How many of the input's first bytes a reading keeps, so that an input
// that is no PBM can be told for what it is.
constexpr size_t kPbmStartBytes = 64;

struct PbmReader {
  PbmVerdict verdict;
  unsigned char start[kPbmStartBytes];  // the input's first bytes
  size_t start_length;
  char type;   // the digit after "P": '1' to '7'
  long width;  // as the header gives them; -1 until read
  long height;
  int rows;  // whole rows of the raster read
  IconRecord icon;
  // Where in the picture the reading stands.
  int state;
  bool in_comment;
  long number;   // of the field being read
  int row_bits;  // pixels of the row being read
};

void pbm_reader_start(PbmReader* reader);

// Reads the next `size` bytes of the input. Yields the verdict, kReading
// while more is needed; once it is not, the rest of the input is not
// needed and no byte more is looked at, but to keep the first bytes.
PbmVerdict pbm_read(PbmReader* reader, const unsigned char* bytes, size_t size);

// The verdict at the end of the input: what kReading comes to when nothing
// more comes.
PbmVerdict pbm_read_end(PbmReader* reader);

// Reads from `fd` a piece at a time until `reader` has its verdict (and, for
// an input that is no netpbm picture, the first bytes that tell what it is
// instead), or to the end of the input. False when a read failed first.
bool read_pbm(int fd, PbmReader* reader);

#endif  // PIXTOOLS_PBM_PBM_H_
