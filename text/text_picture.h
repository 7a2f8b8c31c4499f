// text_picture.h - the text picture, as the tools write and name it: an
// optional header line, "ICON=" and the icon's name, then 32 lines of 44
// characters, one per pixel; every line written ends in CR LF. The rules by
// which an icon file and a text file are named after each other, and the
// check of a picture's rows that pixpack --strict makes.
#ifndef PIXTOOLS_TEXT_TEXT_PICTURE_H_
#define PIXTOOLS_TEXT_TEXT_PICTURE_H_

#include <cstddef>
#include <string>

#include "icon/icon_format.h"

// A header line begins with these five characters, followed directly by
// the icon's name.
constexpr char kHeaderPrefix[] = "ICON=";
constexpr size_t kHeaderPrefixLength = sizeof kHeaderPrefix - 1;

// True when `line` begins with "ICON=" exactly (upper case, byte for byte).
bool is_header_line(const char* line);

// True when the first `length` bytes of a file look like a text picture
// rather than anything else: they begin with a header line, or their first
// line holds 44 characters, CRs aside, before its newline.
bool looks_like_text_picture(const unsigned char* bytes, size_t length);

// Appends `length` bytes of `text` to `out` as the tools write text: every
// newline (0x0A) as CR LF, every other byte as it is.
void append_with_line_ends(std::string* out, const char* text, size_t length);

// The text picture of `icon`, CR LF line ends included: with a header line
// naming `header_name` when it is not null, then the 32 rows, on_char for
// every pixel that is on and off_char for every one that is off. The text
// lives in a buffer that the next call overwrites.
struct PictureText {
  const char* data;
  size_t size;
};
PictureText render_picture(const IconRecord& icon, char on_char, char off_char,
                           const char* header_name);

// What pixpack --strict finds wrong with a picture, so that a picture drawn
// by hand packs only when it is what was meant; the default reading, by
// which every text is some picture, never refuses one.
enum class PictureFault {
  kNone,
  kEmptyText,         // the text holds nothing before its end
  kWideOnChar,        // -n was given a character of several bytes
  kRowLength,         // a row is not 44 characters before its line end
  kStrayCharacter,    // a character neither the on-char nor the off-char
  kNulCharacter,      // a NUL, which ends a line for the row packer
  kEndsAtTextEnd,     // the text ends within the 32 rows
  kEndsAtEndOfText,   // an end-of-text byte 0x1A ends it within them
  kEndsAtHeaderLine,  // a header line comes within them
  kExtraRow,          // a row follows the 32nd
};

// A picture's verdict, with what its error line names: the line of the text
// where the fault shows (from 1), the row at fault (from 1) or, when the
// picture ends early, the rows it has; a row's length; a stray character,
// its column (from 1) and the two characters it is neither of.
struct PictureVerdict {
  PictureFault fault = PictureFault::kNone;
  size_t line = 0;
  int row = 0;
  size_t length = 0;
  size_t column = 0;
  char character = 0;
  char on_char = 0;
  char off_char = 0;
};

// The two characters a picture may hold under --strict. pixpack is given no
// off-char, so it is the picture's first character that is not the
// on-char; until then it is not known, and a picture of one character only
// is all on or all off.
struct PictureChars {
  char on_char;
  char off_char;
  bool off_char_known;
};

// Checks one row, the `length` characters before its line end, and takes
// the off-char from it when it is not yet known. False when the row is not
// 44 characters, or holds a character that is neither the on-char nor the
// off-char, or a NUL (which cannot stand for a pixel: a line is packed up
// to its first NUL); `verdict` then says which, and where in the row.
bool check_picture_row(PictureChars* chars, const char* row, size_t length,
                       PictureVerdict* verdict);

// The default text file name: the icon file name as typed, with everything
// after the first dot of its own name replaced by "txt" (a dot is added
// when there is none). FACE.ICN gives FACE.txt, a.b.icn gives a.txt,
// icons.d/face.icn gives icons.d/face.txt.
std::string derive_text_name(const char* icon_name);

// The icon file named after the text file `text_name`: its own name (after
// the directory part, which stays whole) cut at its first white-space
// character (0x09 to 0x0D, blank) or dot, then ".icn". face.txt gives
// face.icn, my face.txt gives my.icn, a.b.txt gives a.icn, my icons/face.txt
// gives my icons/face.icn.
std::string derive_icon_name(const char* text_name);

// The icon file a header line names, from `text`, the rest of the line after
// "ICON=": that text without its trailing white space, exactly as it
// stands when it ends in ".icn" in any case, so that every name pixdump
// writes comes back (my face.icn, v1.2.icn, FACE.ICN). Otherwise it is cut
// at its first white-space character and at the first dot of its own name,
// and ".icn" added: "face" gives face.icn, "my face" gives my.icn,
// "face.icn  a note" gives face.icn, an empty text gives .icn.
std::string header_icon_name(const char* text);

#endif  // PIXTOOLS_TEXT_TEXT_PICTURE_H_
