// text_reader.h - text read the way the tools read their text files: every
// CR is dropped wherever it stands, a byte 0x1A ends the text, and lines are
// delivered one at a time, at most 1023 characters to a read.
#ifndef PIXTOOLS_TEXT_TEXT_READER_H_
#define PIXTOOLS_TEXT_TEXT_READER_H_

#include <cstddef>

// A line as read: at most 1023 characters, its newline counted, and a NUL.
constexpr size_t kLineBytes = 1024;
// Reads of 256 KiB make a quarter of the system calls of 64 KiB ones; the
// buffer still fits a processor's second-level cache, where the header
// search finds it after the read (bench/README.md has the figures).
constexpr size_t kTextReaderBytes = 262144;

// A buffered text stream reading from a descriptor. Once the end of the text
// has been met (the end of the file, a byte 0x1A or a failed read) it stays
// at its end.
struct TextReader {
  int fd;
  bool at_end;         // the end was met: nothing more will be delivered
  bool failed;         // a read failed, which also ended the text
  bool ended_by_byte;  // the end was a byte 0x1A, not the end of the file
  size_t next;
  size_t filled;
  char buffer[kTextReaderBytes];
};

void text_reader_start(TextReader* reader, int fd);

// Makes the first read of the text, so that a source that cannot be read at
// all (a directory, a closed descriptor) shows before anything is converted.
// False when that read failed; an empty text is no failure.
bool text_reader_prime(TextReader* reader);

// Delivers the next line into `line`: the characters up to and including the
// next newline, but never more than 1023, then a NUL. A read that meets the
// end after at least one character delivers them without a newline. Yields
// the number of characters delivered, 0 when no line was left.
size_t text_read_line(TextReader* reader, char line[kLineBytes]);

// Delivers the next line that begins with the `prefix_length` characters
// of `prefix` (at least one, and no LF, CR or 0x1A among them) into `line`,
// as text_read_line() would deliver it, passing over every line before it;
// 0 when the end of the text comes first. Lines that cannot begin so are
// passed over without being copied, whole stretches of the buffer at a
// time, so that a search through a large text takes little more than
// reading it, whatever its lines hold.
size_t text_read_line_starting_with(TextReader* reader, const char* prefix,
                                    size_t prefix_length,
                                    char line[kLineBytes]);

#endif  // PIXTOOLS_TEXT_TEXT_READER_H_
