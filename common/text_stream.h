// text_stream.h - text written the way the tools' text files are laid out:
// every newline (0x0A) goes out as the pair CR LF (0x0D 0x0A), every other
// byte as it is.
#ifndef PIXTOOLS_COMMON_TEXT_STREAM_H_
#define PIXTOOLS_COMMON_TEXT_STREAM_H_

#include <cstddef>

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

// Writes out what is buffered. False when this or any earlier write failed.
bool text_flush(TextWriter* writer);

#endif  // PIXTOOLS_COMMON_TEXT_STREAM_H_
