// strict_picture.cc - text pictures read and checked row by row, their
// faults placed by the line of the text.
#include "text/strict_picture.h"

namespace {

constexpr size_t kMostCharacters = kLineBytes - 1;

bool ends_in_newline(const char* read, size_t length) {
  return length > 0 && read[length - 1] == '\n';
}

// Takes the next read into reading->read: the one held, or a new one. Its
// line is reading->line as it was before the call.
size_t take_read(TextReader* reader, StrictReading* reading) {
  size_t length = reading->held;
  reading->held = 0;
  if (length == 0) length = text_read_line(reader, reading->read);
  if (ends_in_newline(reading->read, length)) ++reading->line;
  return length;
}

// Holds the read just taken, of `length` characters, to be taken again.
void hold_read(StrictReading* reading, size_t length) {
  reading->held = length;
  if (ends_in_newline(reading->read, length)) --reading->line;
}

// Takes reads up to the next header line, and names the icon after it.
// False when the text ends first, or on the header line itself, as in the
// default reading: a header line without its newline names nothing.
bool find_header(TextReader* reader, StrictReading* reading,
                 std::string* icon_name) {
  for (;;) {
    const size_t length = take_read(reader, reading);
    if (length == 0) return false;
    if (is_header_line(reading->read)) break;
  }
  if (reader->at_end) return false;
  *icon_name = header_icon_name(reading->read + kHeaderPrefixLength);
  return true;
}

// A line taken as a row: its first read in reading->read.
struct RowLine {
  size_t length;  // its characters before the line end
  bool newline;   // a LF ended it, not the end of the text
  bool header;    // in header mode, a header line, held for the next search
};

// Takes the next line whole as a row. The rest of a line longer than one
// read is passed over and counted, so that a long row is one row of its
// real length and the lines after it keep their numbers.
RowLine take_row(TextReader* reader, StrictReading* reading) {
  const size_t first = take_read(reader, reading);
  if (reading->headers && first > 0 && is_header_line(reading->read)) {
    hold_read(reading, first);
    return {0, false, true};
  }
  RowLine row = {first, ends_in_newline(reading->read, first), false};
  size_t piece = first;
  while (!row.newline && piece == kMostCharacters) {
    char rest[kLineBytes];
    piece = text_read_line(reader, rest);
    row.length += piece;
    row.newline = ends_in_newline(rest, piece);
    if (row.newline) ++reading->line;
  }
  if (row.newline) --row.length;
  return row;
}

// A picture that ends after `rows` rows, the line concerned being `line`.
void end_early(PictureVerdict* verdict, PictureFault fault, int rows,
               size_t line) {
  verdict->fault = fault;
  verdict->row = rows;
  verdict->line = line;
}

// After the 32nd row: in plain mode nothing may follow but one empty last
// line (an editor may leave one); in header mode the line after it is a
// 33rd row when it would pass as one, and otherwise is held for the search
// for the next header line, being a note or that header line.
void check_after_last_row(TextReader* reader, StrictReading* reading,
                          const PictureChars& chars, PictureVerdict* verdict) {
  const size_t line = reading->line;
  const size_t length = take_read(reader, reading);
  if (length == 0) return;
  if (!reading->headers) {
    if (length == 1 && reading->read[0] == '\n' &&
        take_read(reader, reading) == 0) {
      return;
    }
    end_early(verdict, PictureFault::kExtraRow, kRowCount + 1, line);
    return;
  }
  const size_t characters =
      length - (ends_in_newline(reading->read, length) ? 1 : 0);
  PictureChars row_chars = chars;
  PictureVerdict row_verdict;
  if (check_picture_row(&row_chars, reading->read, characters, &row_verdict)) {
    end_early(verdict, PictureFault::kExtraRow, kRowCount + 1, line);
    return;
  }
  hold_read(reading, length);
}

// Reads the 32 rows of a picture into `icon`, checking each as it comes;
// the first fault ends the reading.
void read_checked_rows(TextReader* reader, StrictReading* reading,
                       IconRecord* icon, PictureVerdict* verdict) {
  set_icon_header(icon);
  PictureChars chars = {reading->on_char, '\0', false};
  // The line of the last row taken, or of the header line before the first.
  size_t last_line = reading->line - 1;
  for (int row = 1; row <= kRowCount; ++row) {
    const size_t line = reading->line;
    const RowLine taken = take_row(reader, reading);
    if (taken.header) {
      end_early(verdict, PictureFault::kEndsAtHeaderLine, row - 1, line);
      return;
    }
    if (!taken.newline && reader->ended_by_byte &&
        taken.length != static_cast<size_t>(kRowPixels)) {
      // A row cut by the byte is not a short row: the rest of the file is
      // there, but not for the reader.
      end_early(verdict, PictureFault::kEndsAtEndOfText, row - 1, line);
      return;
    }
    if (taken.length == 0 && !taken.newline) {
      end_early(verdict, PictureFault::kEndsAtTextEnd, row - 1, last_line);
      return;
    }
    if (!check_picture_row(&chars, reading->read, taken.length, verdict)) {
      verdict->row = row;
      verdict->line = line;
      return;
    }
    if (!taken.newline) {
      // The row packer takes a line without its newline for one whose last
      // character is the newline; this row is whole.
      reading->read[kRowPixels] = '\n';
      reading->read[kRowPixels + 1] = '\0';
    }
    set_icon_row(icon, row - 1, pack_row(reading->read, reading->on_char));
    last_line = line;
  }
  check_after_last_row(reader, reading, chars, verdict);
}

}  // namespace

void strict_reading_start(StrictReading* reading, char on_char,
                          bool on_char_several_bytes, bool headers) {
  reading->on_char = on_char;
  reading->on_char_several_bytes = on_char_several_bytes;
  reading->headers = headers;
  reading->started = false;
  reading->line = 1;
  reading->held = 0;
}

bool read_strict_picture(TextReader* reader, StrictReading* reading,
                         IconRecord* icon, std::string* icon_name,
                         PictureVerdict* verdict) {
  *verdict = PictureVerdict();
  if (!reading->started) {
    reading->started = true;
    const size_t length = take_read(reader, reading);
    if (length == 0) {
      verdict->fault = PictureFault::kEmptyText;
      return true;
    }
    hold_read(reading, length);
  }
  if (reading->headers && !find_header(reader, reading, icon_name)) {
    return false;
  }
  read_checked_rows(reader, reading, icon, verdict);
  if (reading->on_char_several_bytes) {
    *verdict = PictureVerdict();
    verdict->fault = PictureFault::kWideOnChar;
  }
  return true;
}
