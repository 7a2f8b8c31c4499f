// text_scan.cc - the text reader's scanners, portable and with SSE2.
#include "common/text_scan.h"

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

size_t count_carriage_returns_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] == '\r') ++at;
  return at;
}

#if defined(PIXTOOLS_SCAN_WITH_SSE2)

// Sixteen bytes at a time, each compared on its own, while a whole block is
// left; the portable version takes the rest.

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

}  // namespace

size_t copy_plain_bytes(char* to, const char* from, size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i block = load_block(from + at);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + at), block);
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, newline),
                                  _mm_cmpeq_epi8(block, carriage_return)),
                     _mm_cmpeq_epi8(block, end_of_text));
    const int mask = _mm_movemask_epi8(special);
    if (mask != 0) return at + first_marked(mask);
  }
  return at + copy_plain_bytes_portable(to + at, from + at, size - at);
}

size_t find_line_end(const char* from, size_t size) {
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const __m128i block = load_block(from + at);
    const int mask = _mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(block, newline), _mm_cmpeq_epi8(block, end_of_text)));
    if (mask != 0) return at + first_marked(mask);
  }
  return at + find_line_end_portable(from + at, size - at);
}

size_t count_carriage_returns(const char* from, size_t size) {
  const __m128i carriage_return = _mm_set1_epi8('\r');
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const int mask = _mm_movemask_epi8(
        _mm_cmpeq_epi8(load_block(from + at), carriage_return));
    if (mask != 0xFFFF) return at + first_marked(~mask);
  }
  return at + count_carriage_returns_portable(from + at, size - at);
}

#else

const bool kScannersUseSse2 = false;

size_t copy_plain_bytes(char* to, const char* from, size_t size) {
  return copy_plain_bytes_portable(to, from, size);
}

size_t find_line_end(const char* from, size_t size) {
  return find_line_end_portable(from, size);
}

size_t count_carriage_returns(const char* from, size_t size) {
  return count_carriage_returns_portable(from, size);
}

#endif
