// text_stream.cc - text streams with CR LF line ends.
#include "common/text_stream.h"

#include <cstring>

#include "common/file_io.h"

namespace {

constexpr char kEndOfText = 0x1A;

// Reads the next piece of the text into the buffer. False at the end.
bool refill(TextReader* reader) {
  if (reader->at_end) return false;
  reader->next = 0;
  reader->filled = 0;
  const long got = read_some(reader->fd, reader->buffer, kTextReaderBytes);
  if (got <= 0) {
    reader->at_end = true;
    reader->failed = got < 0;
    return false;
  }
  reader->filled = static_cast<size_t>(got);
  return true;
}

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

void text_reader_start(TextReader* reader, int fd) {
  reader->fd = fd;
  reader->at_end = false;
  reader->failed = false;
  reader->next = 0;
  reader->filled = 0;
}

bool text_reader_prime(TextReader* reader) {
  if (reader->next == reader->filled) refill(reader);
  return !reader->failed;
}

size_t text_read_line(TextReader* reader, char line[kLineBytes]) {
  size_t length = 0;
  while (length < kLineBytes - 1) {
    if (reader->next == reader->filled && !refill(reader)) break;
    const char c = reader->buffer[reader->next++];
    if (c == '\r') continue;
    if (c == kEndOfText) {
      reader->at_end = true;
      reader->next = reader->filled;
      break;
    }
    line[length++] = c;
    if (c == '\n') break;
  }
  line[length] = '\0';
  return length;
}
