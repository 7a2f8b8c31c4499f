// text_scan.cc - the text reader's scanners, portable and with SSE2.
#include "common/text_scan.h"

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

size_t count_carriage_returns_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] == '\r') ++at;
  return at;
}

namespace {

// True when a read that begins at `at` may start with the prefix.
bool may_begin_prefix(const char* from, size_t size, size_t at, char last,
                      size_t span) {
  if (at + span >= size) return true;
  if (from[at + span] == last) return true;
  for (size_t k = 1; k < span; ++k) {
    if (from[at + k] == '\r') return true;
  }
  return from[at + span] == '\r';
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

namespace {

// The bytes of the sixteen at `from` where a read may begin with the prefix,
// as a mask, the first byte in bit 0; `kSpan` further bytes must be there.
template <size_t kSpan>
unsigned possible_prefixes(const char* from, __m128i firsts, __m128i lasts) {
  constexpr size_t span = kSpan;
  const __m128i block = load_block(from);
  const unsigned starts =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, firsts)));
  if (starts == 0) return 0;
  // What stands `span` bytes after each first letter, and the CRs among
  // the bytes between, from this block and the one `span` on.
  const __m128i carriage_return = _mm_set1_epi8('\r');
  const __m128i later = load_block(from + span);
  const unsigned fits =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(later, lasts)));
  const unsigned returns =
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(block, carriage_return))) |
      static_cast<unsigned>(
          _mm_movemask_epi8(_mm_cmpeq_epi8(later, carriage_return)))
          << span;
  unsigned return_after = 0;
  for (size_t k = 1; k <= span; ++k) return_after |= returns >> k;
  return starts & (fits | return_after);
}

template <size_t kSpan>
size_t find_possible_prefix_with(const char* from, size_t size, char first,
                                 char last) {
  constexpr size_t span = kSpan;
  // The end-of-text byte bounds the search, found first by the C library's
  // own search, the fastest there is; the rest looks for first letters only.
  const void* end_of_text = memchr(from, kEndOfText, size);
  const size_t end =
      end_of_text == nullptr
          ? size
          : static_cast<size_t>(static_cast<const char*>(end_of_text) - from);
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i lasts = _mm_set1_epi8(last);
  // The blocks before the end whose bytes `span` further on are in the
  // buffer too.
  const size_t blocks_end =
      std::min(end, size >= 16 + span ? size - 16 - span + 1 : 0);
  // Most of a text holds no first letter: the C library's search passes
  // over it to the next one, and the sixteen bytes from there are looked at
  // closely, so that a text with a first letter on every line costs one
  // search and one block a line.
  size_t at = 0;
  for (;;) {
    if (at >= end) return end;
    const void* found = memchr(from + at, first, end - at);
    if (found == nullptr) return end;
    at = static_cast<size_t>(static_cast<const char*>(found) - from);
    if (at >= blocks_end) break;
    const unsigned marked = possible_prefixes<kSpan>(from + at, firsts, lasts);
    if (marked != 0) {
      return std::min(end, at + first_marked(static_cast<int>(marked)));
    }
    at += 16;
  }
  if (at >= end) return end;
  return at +
         find_possible_prefix_portable(from + at, size - at, first, last, span);
}

}  // namespace

// The header's prefix has a span of four; others take the loop of
// fifteen, where every span fits the masks.
size_t find_possible_prefix(const char* from, size_t size, char first,
                            char last, size_t span) {
  return span == 4
             ? find_possible_prefix_with<4>(from, size, first, last)
             : find_possible_prefix_portable(from, size, first, last, span);
}

#else

const bool kScannersUseSse2 = false;

size_t find_possible_prefix(const char* from, size_t size, char first,
                            char last, size_t span) {
  return find_possible_prefix_portable(from, size, first, last, span);
}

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
