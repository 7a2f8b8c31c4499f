// input_file.h - the one input a tool reads at a time: a file it opens by
// name, or standard input, looked at once where the tool needs to know what
// it is, and closed unless it is standard input.
#ifndef PIXTOOLS_SYS_INPUT_FILE_H_
#define PIXTOOLS_SYS_INPUT_FILE_H_

#include "sys/file_status.h"

// Whether the tool needs to know what the input is: its identity, to tell it
// from an output file, and for a regular file its length. An input not
// looked at is measured by reading it (read_opened_file_up_to()), which
// costs no call of its own.
enum class Look { kNo, kYes };

struct InputFile {
  int fd;
  bool standard_input;
  // What it is, where it was looked at; unknown otherwise.
  OpenFileStatus status;
};

// Opens the input `name`, or takes standard input where `name` is null.
// False when a named input cannot be opened: errno says why.
bool open_input(const char* name, Look look, InputFile* input);

// Closes the input, unless it is standard input, which stays open for what
// follows.
void close_input(const InputFile& input);

#endif  // PIXTOOLS_SYS_INPUT_FILE_H_
