// picture_reader.cc - a text source's pictures read line by line into
// icons.
#include "text/picture_reader.h"

#include "text/text_picture.h"

namespace {

// Reads lines up to the next header line and derives the icon's name from
// it. False when the end of the source was met during the search, also on
// the header line itself: a header without its newline names nothing.
bool find_header(TextReader* reader, char* line, std::string* icon_name) {
  const size_t length = text_read_line_starting_with(reader, kHeaderPrefix,
                                                     kHeaderPrefixLength, line);
  if (length == 0 || reader->at_end) return false;
  *icon_name = header_icon_name(line + kHeaderPrefixLength);
  return true;
}

// Packs the next 32 lines; rows for which no line is left are off.
void read_rows(TextReader* reader, char* line, char on_char, IconRecord* icon) {
  set_icon_header(icon);
  for (int row = 0; row < kRowCount; ++row) {
    text_read_line(reader, line);
    set_icon_row(icon, row, pack_row(line, on_char));
  }
}

}  // namespace

bool read_next_picture(TextReader* reader, bool headers, char on_char,
                       IconRecord* icon, std::string* icon_name) {
  char line[kLineBytes];
  if (headers && !find_header(reader, line, icon_name)) return false;
  read_rows(reader, line, on_char, icon);
  return true;
}
