// pbm.cc - the PBM of an icon written, and any PBM read back into one, a
// piece at a time, so that an input of any size costs a small buffer.
#include "pbm/pbm.h"

#include <algorithm>
#include <cstring>

#include "sys/files.h"

namespace {

// Where a reading stands.
enum State {
  kMagic,         // before the "P"
  kMagicDigit,    // before the digit of the type
  kBeforeWidth,   // white space and comments
  kWidth,         // its digits
  kBeforeHeight,  // white space and comments
  kHeight,        // its digits
  kRawRaster,     // bytes of rows
  kPlainRaster    // digits, white space and comments
};

// The largest width or height taken as a number; a longer one is no header
// a netpbm program would read either.
constexpr long kLargestField = 2147483647;

constexpr char kRawHeader[] = "P4\n44 32\n";
constexpr char kPlainHeader[] = "P1\n44 32\n";
static_assert(sizeof kRawHeader == sizeof kPlainHeader, "one header size");

// White space as the format names it: blanks, tabs, CRs and LFs (netpbm's
// readers refuse a vertical tab or a form feed there too).
bool is_white_space(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

PbmVerdict settle(PbmReader* reader, PbmVerdict verdict) {
  reader->verdict = verdict;
  return verdict;
}

// Adds a digit to the field being read. False when it would grow too
// large: judged before it grows, since a long of 32 bits (Windows') cannot
// hold ten times the largest field.
bool add_digit(PbmReader* reader, unsigned char c) {
  const long digit = c - '0';
  if (reader->number > (kLargestField - digit) / 10) return false;
  reader->number = reader->number * 10 + digit;
  return true;
}

// True for the types whose header gives the width and the height as a
// PBM's does: a PGM or a PPM, raw or plain.
bool is_pgm_or_ppm(char type) {
  return type == '2' || type == '3' || type == '5' || type == '6';
}

// A field that is no number a netpbm program reads: a PBM's header is
// judged, another type's is the type it is.
PbmVerdict bad_field(PbmReader* reader, PbmVerdict verdict) {
  return settle(reader,
                is_pgm_or_ppm(reader->type) ? PbmVerdict::kOtherType : verdict);
}

// Takes the height just read: a picture of the wrong size is judged at
// once, whatever its raster holds, and another type once its size is known.
bool take_height(PbmReader* reader) {
  reader->height = reader->number;
  if (is_pgm_or_ppm(reader->type)) {
    settle(reader, PbmVerdict::kOtherType);
    return false;
  }
  if (reader->width != kRowPixels || reader->height != kRowCount) {
    settle(reader, PbmVerdict::kWrongSize);
    return false;
  }
  set_icon_header(&reader->icon);
  return true;
}

// One byte of a raw raster: a row is its 6 bytes, the last four bits of
// the last one spare.
void take_raw_byte(PbmReader* reader, unsigned char c) {
  const int at = reader->row_bits / 8;
  unsigned char* row = reader->icon.bytes + kHeaderBytes +
                       static_cast<size_t>(reader->rows) * kRowBytes;
  row[at] = at == static_cast<int>(kRowBytes) - 1
                ? static_cast<unsigned char>(c & 0xF0)
                : c;
  reader->row_bits += 8;
  if (reader->row_bits == static_cast<int>(kRowBytes) * 8) {
    reader->row_bits = 0;
    ++reader->rows;
  }
}

// One pixel of a plain raster, '1' for black.
void take_plain_pixel(PbmReader* reader, unsigned char c) {
  unsigned char* row = reader->icon.bytes + kHeaderBytes +
                       static_cast<size_t>(reader->rows) * kRowBytes;
  const int x = reader->row_bits;
  if (x % 8 == 0) row[x / 8] = 0;
  if (c == '1')
    row[x / 8] = static_cast<unsigned char>(row[x / 8] | (0x80 >> (x % 8)));
  if (++reader->row_bits == kRowPixels) {
    row[kRowBytes - 1] &= 0xF0;
    reader->row_bits = 0;
    ++reader->rows;
  }
}

// One byte of the input; the verdict once it is known.
PbmVerdict take_byte(PbmReader* reader, unsigned char c) {
  if (reader->in_comment) {
    if (c == '\n' || c == '\r') reader->in_comment = false;
    // A comment right after the height is its one white-space byte.
    if (!reader->in_comment && reader->state == kHeight) {
      reader->state = kRawRaster;
    }
    return PbmVerdict::kReading;
  }
  switch (reader->state) {
    case kMagic:
      if (c != 'P') return settle(reader, PbmVerdict::kNotNetpbm);
      reader->state = kMagicDigit;
      return PbmVerdict::kReading;
    case kMagicDigit:
      reader->type = static_cast<char>(c);
      if (c == '1' || c == '4' || is_pgm_or_ppm(reader->type)) {
        reader->state = kBeforeWidth;
        return PbmVerdict::kReading;
      }
      return settle(reader, c >= '2' && c <= '7' ? PbmVerdict::kOtherType
                                                 : PbmVerdict::kNotNetpbm);
    case kBeforeWidth:
    case kBeforeHeight:
      if (is_white_space(c)) return PbmVerdict::kReading;
      if (c == '#') {
        reader->in_comment = true;
        return PbmVerdict::kReading;
      }
      if (!is_digit(c)) return bad_field(reader, PbmVerdict::kBadHeader);
      reader->number = 0;
      add_digit(reader, c);
      reader->state = reader->state == kBeforeWidth ? kWidth : kHeight;
      return PbmVerdict::kReading;
    case kWidth:
      if (is_digit(c)) {
        return add_digit(reader, c) ? PbmVerdict::kReading
                                    : bad_field(reader, PbmVerdict::kHugeSize);
      }
      if (!is_white_space(c) && c != '#') {
        return bad_field(reader, PbmVerdict::kBadHeader);
      }
      reader->width = reader->number;
      reader->state = kBeforeHeight;
      reader->in_comment = c == '#';
      return PbmVerdict::kReading;
    case kHeight:
      if (is_digit(c)) {
        return add_digit(reader, c) ? PbmVerdict::kReading
                                    : bad_field(reader, PbmVerdict::kHugeSize);
      }
      if (!is_white_space(c) && c != '#') {
        return bad_field(reader, PbmVerdict::kBadHeader);
      }
      if (!take_height(reader)) return reader->verdict;
      if (reader->type == '1') {
        reader->state = kPlainRaster;
        reader->in_comment = c == '#';
      } else if (c == '#') {
        reader->in_comment = true;  // the state moves on at its end
      } else {
        reader->state = kRawRaster;
      }
      return PbmVerdict::kReading;
    case kRawRaster:
      take_raw_byte(reader, c);
      break;
    case kPlainRaster:
      if (is_white_space(c)) return PbmVerdict::kReading;
      if (c == '#') {
        reader->in_comment = true;
        return PbmVerdict::kReading;
      }
      if (c != '0' && c != '1') return settle(reader, PbmVerdict::kBadRaster);
      take_plain_pixel(reader, c);
      break;
  }
  return reader->rows == kRowCount ? settle(reader, PbmVerdict::kIcon)
                                   : PbmVerdict::kReading;
}

}  // namespace

size_t render_pbm(const IconRecord& icon, bool plain, char* out) {
  // Both headers are 9 bytes, their terminators not written.
  char* at = std::copy_n(plain ? kPlainHeader : kRawHeader,
                         sizeof kRawHeader - 1, out);
  for (int row = 0; row < kRowCount; ++row) {
    const unsigned char* bits = icon_row(icon, row);
    if (!plain) {
      memcpy(at, bits, kRowBytes);
      at[kRowBytes - 1] = static_cast<char>(bits[kRowBytes - 1] & 0xF0);
      at += kRowBytes;
      continue;
    }
    // The icon's own rendering of a row, black as 1 and white as 0.
    memcpy(at, render_row(bits, '1', '0').chars, kRowPixels);
    at += kRowPixels;
    *at++ = '\n';
  }
  return static_cast<size_t>(at - out);
}

void pbm_reader_start(PbmReader* reader) {
  memset(reader, 0, sizeof *reader);
  reader->verdict = PbmVerdict::kReading;
  reader->width = -1;
  reader->height = -1;
  reader->state = kMagic;
}

PbmVerdict pbm_read(PbmReader* reader, const unsigned char* bytes,
                    size_t size) {
  const size_t kept = std::min(size, kPbmStartBytes - reader->start_length);
  memcpy(reader->start + reader->start_length, bytes, kept);
  reader->start_length += kept;
  for (size_t i = 0; i < size && reader->verdict == PbmVerdict::kReading; ++i) {
    take_byte(reader, bytes[i]);
  }
  return reader->verdict;
}

PbmVerdict pbm_read_end(PbmReader* reader) {
  if (reader->verdict != PbmVerdict::kReading) return reader->verdict;
  switch (reader->state) {
    case kMagic:
      return settle(reader, PbmVerdict::kEmpty);
    case kMagicDigit:
      return settle(reader, PbmVerdict::kNotNetpbm);
    case kHeight:
      // The height is whole at the end of the input, but no raster follows.
      if (!reader->in_comment && !take_height(reader)) return reader->verdict;
      return settle(reader, PbmVerdict::kShortRaster);
    case kRawRaster:
    case kPlainRaster:
      return settle(reader, PbmVerdict::kShortRaster);
    default:  // before the width, in it, or before the height
      return bad_field(reader, PbmVerdict::kShortHeader);
  }
}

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
