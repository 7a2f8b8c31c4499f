// text_stream.cc - text streams with CR LF line ends.
#include "common/text_stream.h"

#include <cstring>

#include "common/file_io.h"

namespace {

void put_byte(TextWriter* writer, char c) {
  if (writer->used == kTextWriterBytes) text_flush(writer);
  writer->buffer[writer->used++] = c;
}

}  // namespace

void text_writer_start(TextWriter* writer, int fd) {
  writer->fd = fd;
  writer->failed = false;
  writer->used = 0;
}

void text_write(TextWriter* writer, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') put_byte(writer, '\r');
    put_byte(writer, text[i]);
  }
}

void text_write_string(TextWriter* writer, const char* text) {
  text_write(writer, text, strlen(text));
}

void text_write_char(TextWriter* writer, char c) { text_write(writer, &c, 1); }

bool text_flush(TextWriter* writer) {
  if (!writer->failed && writer->used > 0) {
    writer->failed = !write_all(writer->fd, writer->buffer, writer->used);
  }
  writer->used = 0;
  return !writer->failed;
}
