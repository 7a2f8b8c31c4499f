// text_reader.cc - text read a line at a time, CRs dropped, up to the
// end-of-text byte.
#include "text/text_reader.h"

#include <algorithm>
#include <cstring>

#include "text/text_scan.h"
#include "sys/files.h"

namespace {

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

// Where the read begins that holds the byte at `stop`, or that begins
// there: `from` is where a read begins, and no end-of-text byte stands
// before `stop`. That is after the last LF before it, or in a line longer
// than one read, after its last whole read.
size_t start_of_read(const char* from, size_t stop) {
  constexpr size_t kMostCharacters = kLineBytes - 1;
  const size_t newline = find_last_newline(from, stop);
  size_t start = newline == stop ? 0 : newline + 1;
  while (stop - start >= kMostCharacters) {
    size_t count = kMostCharacters;
    const size_t read = pass_characters(from + start, stop - start, &count);
    if (count > 0) break;
    start += read;
  }
  return start;
}

// The number of characters (bytes that are not CRs) among the `size` at
// `from`.
size_t count_characters(const char* from, size_t size) {
  size_t lacking = size;
  pass_characters(from, size, &lacking);
  return size - lacking;
}

// Where the rest of a read ends in the buffer, `*carried` of its characters
// having been in the one before: past its LF, at the end-of-text byte, or
// past its 1023rd character, with `*carried` then 0; or at the buffer's
// end, with `*carried` counting what it held too.
size_t end_of_read(const char* from, size_t size, size_t* carried) {
  constexpr size_t kMostCharacters = kLineBytes - 1;
  size_t left = kMostCharacters - *carried;
  // Most often a line end comes within `left` bytes, which hold no more
  // characters than that; otherwise it may come before the read's last
  // character.
  const size_t bound = std::min(size, left);
  size_t end = find_line_end(from, bound);
  if (end == bound) {
    const size_t last = pass_characters(from, size, &left);
    end = bound + find_line_end(from + bound, last - bound);
    if (end == last) {
      // The read's last character, or the buffer's end first.
      *carried = left == 0 ? 0 : kMostCharacters - left;
      return last;
    }
  }
  *carried = 0;
  return from[end] == '\n' ? end + 1 : end;
}

// Passes over the whole reads in the buffer that cannot begin with the
// prefix, up to the read that may, or where the text ends; the caller reads
// that one. The last read, which the buffer's end cuts, is passed over too
// when the buffer shows enough of it to tell, and `*carried` counts its
// characters for the next call, which passes over the rest: reading it
// instead, a CR at a time, kept bench/run's scan of rows with a CR before
// every byte short of its target. False when it passed over nothing.
bool pass_over_reads(TextReader* reader, const char* prefix,
                     size_t prefix_length, size_t* carried) {
  constexpr size_t kMostCharacters = kLineBytes - 1;
  if (reader->next == reader->filled && !refill(reader)) return false;
  const char* from = reader->buffer + reader->next;
  const size_t size = reader->filled - reader->next;
  size_t passed = 0;
  if (*carried > 0) {
    passed = end_of_read(from, size, carried);
  } else if (const size_t special = find_special_byte(from, size);
             special == size || from[special] == kEndOfText) {
    // No line end and no CR before the end of the buffer or of the text:
    // each read takes the next 1023 bytes, and only where a read begins can
    // the prefix stand. One pass over the buffer finds that end, where a
    // search for the prefix and for the last LF would make two.
    while (passed + kMostCharacters <= special &&
           memcmp(from + passed, prefix, prefix_length) != 0) {
      passed += kMostCharacters;
    }
    if (special == size && size - passed >= prefix_length &&
        memcmp(from + passed, prefix, prefix_length) != 0) {
      *carried = size - passed;
      passed = size;
    }
  } else {
    // Every whole read before the first place where the prefix may begin,
    // or where the text ends: one pass over the buffer in a text without
    // headers. Where none begins in the buffer, the last read does not
    // begin so if the buffer holds as many of its characters as the prefix
    // has.
    const size_t stop = find_prefix_or_end(from, size, prefix, prefix_length);
    passed = start_of_read(from, stop);
    if (stop == size && passed < size) {
      const size_t characters = count_characters(from + passed, size - passed);
      if (characters >= prefix_length) {
        *carried = characters;
        passed = size;
      }
    }
  }
  reader->next += passed;
  return passed > 0;
}

}  // namespace

void text_reader_start(TextReader* reader, int fd) {
  reader->fd = fd;
  reader->at_end = false;
  reader->failed = false;
  reader->ended_by_byte = false;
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
    // The characters up to the next byte that needs a look, but no more than
    // the line has room for.
    const char* piece = reader->buffer + reader->next;
    const size_t available = reader->filled - reader->next;
    const size_t size = std::min(available, kMostCharacters - length);
    const size_t plain = copy_plain_bytes(line + length, piece, size);
    length += plain;
    reader->next += plain;
    if (plain == size) continue;
    const char special = piece[plain];
    if (special == '\r') {  // dropped wherever it stands, often in runs
      reader->next += count_carriage_returns(piece + plain, available - plain);
      continue;
    }
    if (special == kEndOfText) {
      reader->at_end = true;
      reader->ended_by_byte = true;
      reader->next = reader->filled;
      break;
    }
    ++reader->next;
    line[length++] = '\n';
    break;
  }
  line[length] = '\0';
  return length;
}

size_t text_read_line_starting_with(TextReader* reader, const char* prefix,
                                    size_t prefix_length,
                                    char line[kLineBytes]) {
  size_t carried = 0;
  for (;;) {
    // The reads that cannot begin with the prefix are passed over unread;
    // the first that may is read and compared.
    if (pass_over_reads(reader, prefix, prefix_length, &carried)) continue;
    const size_t length = text_read_line(reader, line);
    if (length == 0 || strncmp(line, prefix, prefix_length) == 0) {
      return length;
    }
  }
}
