// pixdump_conversion.h - the conversion of one icon file into a text picture.
#ifndef PIXTOOLS_PIXDUMP_PIXDUMP_CONVERSION_H_
#define PIXTOOLS_PIXDUMP_PIXDUMP_CONVERSION_H_

#include <string>

#include "sys/replace_file.h"

// The options of pixdump as they stand at one file name: the driver keeps
// one record and hands it to each conversion.
struct DumpOptions {
  bool overwrite = false;           // replace an existing text file unasked
  bool to_standard_output = false;  // write the picture to standard output
  std::string output_name;  // the text file, when not to standard output
  char on_char = '1';
  char off_char = '0';
  bool headers = false;  // begin the picture with "ICON=" and the name
  bool view = false;     // --view: the icon drawn at the terminal, no file
};

// What convert_icon_file() yields; the driver turns each failure into its
// error line.
enum DumpResult {
  kDumpDone = 0,            // converted, or the user refused the question
  kDumpIllegalIcon = 1,     // not 200 bytes, or a wrong header
  kDumpCannotOpenIcon = 2,  // the icon file cannot be opened or read
  kDumpTextFile = 3,        // writing the text file failed: `written` says how
  kDumpCannotWriteStandardOutput = 4,
  kDumpReaderGone = 5  // standard output has no reader left
};

struct DumpOutcome {
  DumpResult result;
  WriteOutcome written;  // how writing the text file ended
};

// Checks the icon file `icon_name` completely, then writes its text picture.
// An illegal or unreadable icon file never leads to the question and never
// touches the output, and an output that is the icon file itself is never
// written. A text file is replaced whole or not at all. Standard output is
// written but never closed. With `options.view` the icon's view goes to
// standard output under its name, and no other option counts.
DumpOutcome convert_icon_file(const char* icon_name,
                              const DumpOptions& options);

#endif  // PIXTOOLS_PIXDUMP_PIXDUMP_CONVERSION_H_
