// descriptors.h - descriptors that hold given bytes, for the tests of the
// code that reads and writes them, on any system.
#ifndef PIXTOOLS_TESTS_DESCRIPTORS_H_
#define PIXTOOLS_TESTS_DESCRIPTORS_H_

#include <string>

// A file of no name that the test can see, open for reading and writing,
// holding `bytes` and positioned at their start; it goes when it is closed.
int memory_file(const std::string& bytes = "");

// Puts `fd` back at the start of its file.
void rewind_file(int fd);

// Everything the file `fd` holds, read from its start.
std::string file_bytes(int fd);

// The reading end of a pipe that holds `bytes` (up to 1 MiB), its writing
// end closed: what a tool reads from a pipe on its standard input.
int pipe_holding(const std::string& bytes);

#endif  // PIXTOOLS_TESTS_DESCRIPTORS_H_
