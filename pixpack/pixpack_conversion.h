// pixpack_conversion.h - the conversion of one text source into icon files.
#ifndef PIXTOOLS_PIXPACK_PIXPACK_CONVERSION_H_
#define PIXTOOLS_PIXPACK_PIXPACK_CONVERSION_H_

#include <string>

#include "icon/icon_format.h"
#include "sys/replace_file.h"
#include "text/text_picture.h"
#include "text/text_reader.h"

// The options of pixpack as they stand at one text source: the driver keeps
// one record and hands it to each conversion.
struct PackOptions {
  bool overwrite = false;   // replace an existing icon file without asking
  std::string output_name;  // the icon file in plain mode
  char on_char = '1';
  // -n gave a character of several bytes, of which on_char is the first.
  bool on_char_several_bytes = false;
  bool headers = false;  // every picture is named by its own header line
  bool strict = false;   // --strict: a picture not drawn as meant is refused
  bool view = false;  // --view: each icon drawn at the terminal, none written
};

// What convert_text_source() yields; the driver turns each failure into its
// error line.
enum PackResult {
  kPackDone = 0,            // every icon due was written, or the user refused
  kPackIconFile = 1,        // an icon file failed: `written` says how
  kPackCannotOpenText = 2,  // the text source cannot be opened or read
  kPackCannotReadText = 3,  // a read failed in the middle of the source
  kPackCannotWriteStandardOutput = 4,  // a view could not be written
  kPackReaderGone = 5                  // standard output has no reader left
};

// The result of a text source and, for a failure to do with an icon file,
// the icon it names and how writing it ended.
struct PackOutcome {
  PackResult result = kPackDone;
  std::string icon_name;
  WriteResult written = WriteResult::kWritten;
  int refused = 0;  // pictures --strict refused, each reported as it came
};

// How the conversion hands the driver each picture that --strict refuses,
// at the moment it refuses it, so that its error line stands before the
// question of any later picture. `text_name` is null for standard input.
using PictureRefusal = void (*)(const char* text_name,
                                const PictureVerdict& verdict);

// Packs the pictures of one text source into icon files. In plain mode the
// first 32 lines make one icon named `output_name`, and nothing after them is
// read; in header mode every header line names an icon made of the 32 lines
// after it. An icon file that would be the source itself is skipped. A
// refusal at the question ends the source, and so does a failed read: the
// picture being read is not written. The source's one failure is the first
// of: an icon file left damaged, one that is the source, one that cannot be
// opened, one that cannot be written, a failed read, and it names the last
// icon that failed that way. A null `text_name` reads standard
// input. The source is closed, standard input included.
//
// With `options.strict`, every picture is read and checked as
// read_strict_picture() does: one it refuses is handed to `report_refusal`
// and counted in the outcome's `refused`, and is neither asked about nor
// written; in header mode the later pictures go on.
//
// With `options.view`, each icon that would be written is drawn on
// standard output under the name of its icon file instead, and no file is
// looked at or written but the source read.
PackOutcome convert_text_source(const char* text_name,
                                const PackOptions& options,
                                PictureRefusal report_refusal);

#endif  // PIXTOOLS_PIXPACK_PIXPACK_CONVERSION_H_
