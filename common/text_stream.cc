// text_stream.cc - text streams with CR LF line ends.
#include "common/text_stream.h"

#include <algorithm>
#include <cstring>

#include "common/file_io.h"

namespace {

constexpr char kEndOfText = 0x1A;

// The index of the first `c` among the `size` bytes at `from`; `size` when
// there is none.
size_t find_byte(const char* from, size_t size, char c) {
  const void* found = memchr(from, c, size);
  return found == nullptr
             ? size
             : static_cast<size_t>(static_cast<const char*>(found) - from);
}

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

// Copies `size` bytes to `to`, less every CR. Yields the number copied.
size_t copy_without_carriage_returns(char* to, const char* from, size_t size) {
  size_t copied = 0;
  for (;;) {
    const size_t run = find_byte(from, size, '\r');
    memcpy(to + copied, from, run);
    copied += run;
    if (run == size) return copied;
    from += run;
    size -= run;
    while (size > 0 && *from == '\r') {  // CRs often come in runs
      ++from;
      --size;
    }
  }
}

void put_bytes(TextWriter* writer, const char* bytes, size_t size) {
  while (size > 0) {
    if (writer->used == kTextWriterBytes) text_flush(writer);
    const size_t room = std::min(size, kTextWriterBytes - writer->used);
    memcpy(writer->buffer + writer->used, bytes, room);
    writer->used += room;
    bytes += room;
    size -= room;
  }
}

}  // namespace

void text_writer_start(TextWriter* writer, int fd) {
  writer->fd = fd;
  writer->failed = false;
  writer->used = 0;
}

void text_write(TextWriter* writer, const char* text, size_t length) {
  for (;;) {
    const size_t run = find_byte(text, length, '\n');
    put_bytes(writer, text, run);
    if (run == length) return;
    put_bytes(writer, "\r\n", 2);
    text += run + 1;
    length -= run + 1;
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
  constexpr size_t kMostCharacters = kLineBytes - 1;
  size_t length = 0;
  while (length < kMostCharacters) {
    if (reader->next == reader->filled && !refill(reader)) break;
    // A piece of the buffer that cannot hold more characters than the line
    // has room for, cut after its newline or before an end-of-text byte.
    const char* piece = reader->buffer + reader->next;
    size_t size =
        std::min(reader->filled - reader->next, kMostCharacters - length);
    const size_t newline = find_byte(piece, size, '\n');
    const bool line_ends = newline < size;
    if (line_ends) size = newline + 1;
    const size_t end_of_text = find_byte(piece, size, kEndOfText);
    const bool text_ends = end_of_text < size;
    if (text_ends) size = end_of_text;
    length += copy_without_carriage_returns(line + length, piece, size);
    reader->next += size;
    if (text_ends) {
      reader->at_end = true;
      reader->next = reader->filled;
      break;
    }
    if (line_ends) break;
  }
  line[length] = '\0';
  return length;
}
