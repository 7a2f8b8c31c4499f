// text_stream.h - text read and written the way the tools' text files are
// laid out. Written, every newline (0x0A) goes out as the pair CR LF (0x0D
// 0x0A) and every other byte as it is. Read, every CR is dropped wherever it
// stands, a byte 0x1A ends the text, and lines are delivered one at a time,
// at most 1023 characters to a read.
#ifndef PIXTOOLS_COMMON_TEXT_STREAM_H_
#define PIXTOOLS_COMMON_TEXT_STREAM_H_

#include <cstddef>
#include <string>

// Large enough for a whole headed picture with a short name, so that one
// conversion is normally one write.
constexpr size_t kTextWriterBytes = 4096;

// A buffered text stream writing to a descriptor. A failed write is
// remembered: nothing more is written, and text_flush() reports it.
struct TextWriter {
  int fd;
  bool failed;
  size_t used;
  char buffer[kTextWriterBytes];
};

void text_writer_start(TextWriter* writer, int fd);
void text_write(TextWriter* writer, const char* text, size_t length);
void text_write_string(TextWriter* writer, const char* text);
void text_write_char(TextWriter* writer, char c);

// Appends `text` to `out` as a text stream writes it, every newline as CR
// LF: for a text that is written out whole, once it is complete.
void text_append(std::string* out, const char* text, size_t length);

// Writes out what is buffered. False when this or any earlier write failed.
bool text_flush(TextWriter* writer);

// A line as read: at most 1023 characters, its newline counted, and a NUL.
constexpr size_t kLineBytes = 1024;
constexpr size_t kTextReaderBytes = 65536;

// A buffered text stream reading from a descriptor. Once the end of the text
// has been met (the end of the file, a byte 0x1A or a failed read) it stays
// at its end.
struct TextReader {
  int fd;
  bool at_end;  // the end was met: nothing more will be delivered
  bool failed;  // a read failed, which also ended the text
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

// Skips the next line without delivering it, when the buffer alone shows
// that the line does not begin with `prefix` and that reading it would not
// meet the end of the text. False when nothing was skipped: the line must be
// read to be judged. A fast way past the many lines that a search for one
// kind of line passes over.
bool text_skip_line_not_starting_with(TextReader* reader, const char* prefix,
                                      size_t prefix_length);

// Skips, in one step, all that the buffer shows cannot begin a read that
// starts with `prefix`: every whole line before the first byte where such a
// read may begin (or the end-of-text byte), and, within a line longer than
// one read, whole reads with no CR. Call it only where a read begins. False
// when nothing was skipped. The search for header lines passes over a large
// text at close to the speed of reading it with this.
bool text_skip_lines_not_starting_with(TextReader* reader, const char* prefix,
                                       size_t prefix_length);

#endif  // PIXTOOLS_COMMON_TEXT_STREAM_H_
