// question.h - the question before an existing file is replaced, answered
// by one key at the keyboard itself.
#ifndef PIXTOOLS_CLI_QUESTION_H_
#define PIXTOOLS_CLI_QUESTION_H_

// Asks whether the file `name` may be replaced, unless `overwrite` is in
// force or the name is not `present` (the existence test, which the caller
// makes in the same look that tells which file the name leads to). Writes the
// question with `label` ("Output file", "Icon file") to standard error,
// reads one key at the keyboard and echoes it. True to go on: the answer was
// y or Y, or no question was due. A question that cannot be written is not
// waited for: no.
bool confirm_overwrite(const char* label, const char* name, bool overwrite,
                       bool present);

#endif  // PIXTOOLS_CLI_QUESTION_H_
