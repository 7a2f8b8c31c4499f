// text_reader.cc - text read a line at a time, CRs dropped, up to the
// end-of-text byte.
#include "input/text_reader.h"

#include <algorithm>
#include <cstring>

#include "input/text_scan.h"
#include "sys/files.h"

namespace {

// The index of the last `c` among the `size` bytes at `from`; `size` when
// there is none. Searched for from the end, where it stands in every text
// of lines.
size_t find_last_byte(const char* from, size_t size, char c) {
  for (size_t at = size; at > 0; --at) {
    if (from[at - 1] == c) return at - 1;
  }
  return size;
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

// A line passed over without being copied. It is not one of bench/run's
// workloads that needs it but lines that begin like a header and are not
// one, where a stretch skip stops at every line: over 256 MiB of lines
// beginning "IABC=" it keeps pixpack -h at 0.20 s, 0.28 s without it.
bool skip_one_line(TextReader* reader, const char* prefix,
                   size_t prefix_length) {
  if (reader->next == reader->filled && !refill(reader)) return false;
  const char* line = reader->buffer + reader->next;
  const size_t size = std::min(reader->filled - reader->next, kLineBytes - 1);
  // A whole line in the buffer, short enough to be one read, newline included.
  const size_t end = find_line_end(line, size);
  if (end == size || line[end] != '\n') return false;
  // Its first characters are its first bytes when no CR stands among them.
  // Most lines differ from the prefix in their first byte.
  const size_t head = std::min(end, prefix_length);
  for (size_t i = 0; i < head; ++i) {
    if (line[i] == '\r') return false;
  }
  if (head == prefix_length && line[0] == prefix[0] &&
      memcmp(line, prefix, prefix_length) == 0) {
    return false;
  }
  reader->next += end + 1;
  return true;
}

// Whole stretches of lines passed over at once: this keeps the header scan
// of bench/run (pixpack -h over 256 MiB of rows) within 1.2 times the read
// loop's wall time, at about 1.1 times; reading every line instead, it is
// about 3 times.
bool skip_stretch(TextReader* reader, const char* prefix,
                  size_t prefix_length) {
  constexpr size_t kMostCharacters = kLineBytes - 1;
  if (reader->next == reader->filled && !refill(reader)) return false;
  const char* from = reader->buffer + reader->next;
  const size_t size = reader->filled - reader->next;
  size_t skipped = 0;
  const size_t special = find_special_byte(from, size);
  if (special == size || from[special] == kEndOfText) {
    // No line end and no CR before the end of the buffer or of the text:
    // each read takes the next 1023 bytes, and only where a read begins can
    // the prefix stand. Whole reads before that end are skipped. One pass
    // over the buffer finds that end: over 256 MiB without a newline,
    // pixpack -h takes about 1.15 times the read loop's wall time, 1.28
    // times with a pass for each of the three bytes.
    while (skipped + kMostCharacters <= special &&
           memcmp(from + skipped, prefix, prefix_length) != 0) {
      skipped += kMostCharacters;
    }
  } else {
    // Every whole line before the first place where a read could begin
    // with the prefix; nothing when the buffer holds no whole line.
    const size_t stop = find_possible_prefix(
        from, size, prefix[0], prefix[prefix_length - 1], prefix_length - 1);
    const size_t newline = find_last_byte(from, stop, '\n');
    if (newline != stop) skipped = newline + 1;
  }
  reader->next += skipped;
  return skipped > 0;
}

}  // namespace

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
  for (;;) {
    // Whole stretches first, then a line at a time where a stretch ends
    // short of a line that may begin with the prefix.
    if (skip_stretch(reader, prefix, prefix_length) ||
        skip_one_line(reader, prefix, prefix_length)) {
      continue;
    }
    const size_t length = text_read_line(reader, line);
    if (length == 0 || strncmp(line, prefix, prefix_length) == 0) {
      return length;
    }
  }
}
