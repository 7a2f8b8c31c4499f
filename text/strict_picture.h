// strict_picture.h - text pictures read as pixpack --strict reads them: each
// checked as it is read, so that a picture drawn by hand is packed only when
// it is what was meant, 32 rows of 44 characters, each the on-char or the
// off-char, and refused with the line of the text where it is not.
#ifndef PIXTOOLS_TEXT_STRICT_PICTURE_H_
#define PIXTOOLS_TEXT_STRICT_PICTURE_H_

#include <cstddef>
#include <string>

#include "icon/icon_format.h"
#include "text/text_picture.h"
#include "text/text_reader.h"

// What a text read under --strict keeps from one picture to the next: the
// line of the text that the next read begins on, and a read that was taken
// to be looked at but belongs to what follows a picture (the header line
// that ends a short picture, the line after a 32nd row), held to be taken
// again by the next search for a header line.
struct StrictReading {
  char on_char;
  bool on_char_several_bytes;  // -n gave a character of several bytes
  bool headers;
  bool started;  // the text was looked at for being empty
  size_t line;   // from 1
  size_t held;   // the length of the read held in `read`, 0 for none
  char read[kLineBytes];
};

void strict_reading_start(StrictReading* reading, char on_char,
                          bool on_char_several_bytes, bool headers);

// Reads the next picture of the text into `icon` and judges it in
// `verdict`. False when no picture is left, as read_next_picture() finds:
// in header mode the same header lines, read by read, name the pictures.
// The verdict is kNone for a picture of exactly 32 rows, each 44
// characters before its line end (LF, CRs being dropped), each the on-char
// or the off-char (the picture's first character that is not the
// on-char), none of them a NUL; the last row may lack its newline, and is
// packed whole all the same. A picture has too few rows when the text
// ends, or an end-of-text byte comes, within its 32 lines, and in header
// mode when a header line does: that line then names the next picture. It
// has too many when, in plain mode, anything but one empty last line
// follows its 32nd row, and in header mode when the line right after it is
// a row of 44 of its characters; other lines between pictures are notes.
// A text in which no read delivers a character is refused once, as empty,
// and yields no picture after that. With an on-char of several bytes,
// every picture is refused for it, and read as any other.
//
// A refused picture's icon is not to be used; the next search for a header
// line begins after the line at fault, or at the header line that ended it.
bool read_strict_picture(TextReader* reader, StrictReading* reading,
                         IconRecord* icon, std::string* icon_name,
                         PictureVerdict* verdict);

#endif  // PIXTOOLS_TEXT_STRICT_PICTURE_H_
