// picture_reader.h - the pictures of a text source, read as pixpack reads
// them: in plain mode its first 32 lines, in header mode each header line
// and the 32 lines after it.
#ifndef PIXTOOLS_TEXT_PICTURE_READER_H_
#define PIXTOOLS_TEXT_PICTURE_READER_H_

#include <string>

#include "icon/icon_format.h"
#include "text/text_reader.h"

// Reads the next picture of a text source into `icon`. In header mode it
// first skips to the next header line and names the icon after it in
// `icon_name`. Rows for which no line is left are off. False when no
// picture is left: in header mode, when the end of the text was met before
// or on a header line.
bool read_next_picture(TextReader* reader, bool headers, char on_char,
                       IconRecord* icon, std::string* icon_name);

#endif  // PIXTOOLS_TEXT_PICTURE_READER_H_
