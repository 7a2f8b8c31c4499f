// text_scan.cc - the text reader's scanners, portable and with SSE2.
#include "input/text_scan.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(PIXTOOLS_PORTABLE)
#define PIXTOOLS_SCAN_WITH_SSE2 1
#include <emmintrin.h>
#endif

namespace {

bool is_special(char c) { return c == '\n' || c == '\r' || c == kEndOfText; }

}  // namespace

size_t copy_plain_bytes_portable(char* to, const char* from, size_t size) {
  size_t at = 0;
  for (; at < size && !is_special(from[at]); ++at) to[at] = from[at];
  return at;
}

size_t find_line_end_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] != '\n' && from[at] != kEndOfText) ++at;
  return at;
}

size_t find_special_byte_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && !is_special(from[at])) ++at;
  return at;
}

size_t count_carriage_returns_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] == '\r') ++at;
  return at;
}

namespace {

// True when a read that begins at `at` with `first` may start with the
// prefix: the `span`-th byte after it that is not a CR (CRs are dropped from
// what a read delivers) is `last`, or the buffer ends before it.
bool may_begin_prefix(const char* from, size_t size, size_t at, char last,
                      size_t span) {
  size_t seen = 0;
  for (size_t next = at + 1; next < size; ++next) {
    if (from[next] == '\r') continue;
    if (++seen == span) return from[next] == last;
  }
  return true;
}

}  // namespace

size_t find_possible_prefix_portable(const char* from, size_t size, char first,
                                     char last, size_t span) {
  for (size_t at = 0; at < size; ++at) {
    if (from[at] == kEndOfText) return at;
    if (from[at] == first && may_begin_prefix(from, size, at, last, span)) {
      return at;
    }
  }
  return size;
}

// The last byte of the prefix is the rarer in the texts that are searched
// (row characters, names and notes seldom hold a '='), so the C library's
// search, the fastest a machine has, looks for it, and each one found is
// traced back over `span` bytes that are not CRs to where its read would
// begin. Every line before that place is passed over unread: without this
// the header search reads every line, at about three times the time a bare
// read of the text takes.
size_t find_possible_prefix(const char* from, size_t size, char first,
                            char last, size_t span) {
  const void* end_of_text = memchr(from, kEndOfText, size);
  const size_t end =
      end_of_text == nullptr
          ? size
          : static_cast<size_t>(static_cast<const char*>(end_of_text) - from);
  for (size_t at = 0; at < size;) {
    const void* found = memchr(from + at, last, size - at);
    if (found == nullptr) break;
    const size_t last_at =
        static_cast<size_t>(static_cast<const char*>(found) - from);
    at = last_at + 1;
    // Back over `span` bytes that are not CRs, to where the read begins.
    size_t start = last_at;
    size_t seen = 0;
    while (seen < span && start > 0) {
      if (from[--start] != '\r') ++seen;
    }
    if (seen < span) continue;  // its read would begin before the buffer
    if (start >= end) return end;
    if (from[start] == first) return start;
  }
  // A first letter too near the end for its prefix to show: from the
  // `span`-th byte from the end that is not a CR on.
  size_t tail = size;
  size_t seen = 0;
  while (seen < span && tail > 0) {
    if (from[--tail] != '\r') ++seen;
  }
  if (tail >= end) return end;
  const void* near_end = memchr(from + tail, first, end - tail);
  if (near_end == nullptr) return end;
  return static_cast<size_t>(static_cast<const char*>(near_end) - from);
}

#if defined(PIXTOOLS_SCAN_WITH_SSE2)

// Sixteen bytes at a time, each compared on its own, while a whole block is
// left; the portable version takes the rest. They keep the header scan of
// bench/run (pixpack -h over 256 MiB of rows) within its limit of 1.2 times
// the read loop's wall time, at about 1.1 times; with the portable scanners
// alone (PIXTOOLS_PORTABLE) it takes about 3 times as long as the read loop.

const bool kScannersUseSse2 = true;

namespace {

__m128i load_block(const char* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// The index of the first byte that `mask` (one bit per byte, the first byte
// in bit 0) marks.
size_t first_marked(int mask) {
  return static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
}

// The loop of the line scanners: `marks(at, block)` yields the mask of the
// bytes of the block at `at` that end the scan, and the first of them is
// the answer; where fewer than sixteen bytes are left, `rest(at)` scans
// them and yields how many it passed.
template <typename Marks, typename Rest>
size_t scan_blocks(const char* from, size_t size, Marks marks, Rest rest) {
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const int mask = marks(at, load_block(from + at));
    if (mask != 0) return at + first_marked(mask);
  }
  return at + rest(at);
}

}  // namespace

size_t copy_plain_bytes(char* to, const char* from, size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  return scan_blocks(
      from, size,
      [&](size_t at, __m128i block) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
        return _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, newline),
                                      _mm_cmpeq_epi8(block, carriage_return)),
                         _mm_cmpeq_epi8(block, end_of_text)));
      },
      [&](size_t at) {
        return copy_plain_bytes_portable(to + at, from + at, size - at);
      });
}

size_t find_line_end(const char* from, size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  return scan_blocks(
      from, size,
      [&](size_t, __m128i block) {
        return _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(block, newline),
                         _mm_cmpeq_epi8(block, end_of_text)));
      },
      [&](size_t at) { return find_line_end_portable(from + at, size - at); });
}

// Over a long stretch with no line end (a text without newlines), this is
// the one pass the header search makes over each buffer. All three special
// bytes lie below 0x1B, so eight blocks at a time are first tested for any
// byte that low, with one comparison; only then is each byte compared.
size_t find_special_byte(const char* from, size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  const auto marks = [&](size_t, __m128i block) {
    return _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, newline),
                                  _mm_cmpeq_epi8(block, carriage_return)),
                     _mm_cmpeq_epi8(block, end_of_text)));
  };
  size_t at = 0;
  for (; at + 128 <= size; at += 128) {
    const char* stretch = from + at;
    const __m128i lowest = _mm_min_epu8(
        _mm_min_epu8(
            _mm_min_epu8(load_block(stretch), load_block(stretch + 16)),
            _mm_min_epu8(load_block(stretch + 32), load_block(stretch + 48))),
        _mm_min_epu8(
            _mm_min_epu8(load_block(stretch + 64), load_block(stretch + 80)),
            _mm_min_epu8(load_block(stretch + 96), load_block(stretch + 112))));
    // Zero where a byte is at most 0x1A.
    const __m128i above = _mm_subs_epu8(lowest, end_of_text);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(above, _mm_setzero_si128())) == 0) {
      continue;
    }
    const size_t found =
        scan_blocks(stretch, 128, marks, [](size_t) { return size_t{0}; });
    if (found < 128) return at + found;
  }
  return at + scan_blocks(from + at, size - at, marks, [&](size_t rest) {
           return find_special_byte_portable(from + at + rest,
                                             size - at - rest);
         });
}

size_t count_carriage_returns(const char* from, size_t size) {
  const __m128i carriage_return = _mm_set1_epi8('\r');
  return scan_blocks(
      from, size,
      [&](size_t, __m128i block) {
        // The first byte that is not a CR ends the run.
        return ~_mm_movemask_epi8(_mm_cmpeq_epi8(block, carriage_return)) &
               0xFFFF;
      },
      [&](size_t at) {
        return count_carriage_returns_portable(from + at, size - at);
      });
}

#else

const bool kScannersUseSse2 = false;

size_t copy_plain_bytes(char* to, const char* from, size_t size) {
  return copy_plain_bytes_portable(to, from, size);
}

size_t find_line_end(const char* from, size_t size) {
  return find_line_end_portable(from, size);
}

size_t find_special_byte(const char* from, size_t size) {
  return find_special_byte_portable(from, size);
}

size_t count_carriage_returns(const char* from, size_t size) {
  return count_carriage_returns_portable(from, size);
}

#endif
