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

namespace {

// The bytes of the sixteen at `from` where a read may begin with the prefix,
// as a mask, the first byte in bit 0; `kSpan` further bytes must be there.
template <size_t kSpan>
unsigned possible_prefixes(const char* from, __m128i firsts, __m128i lasts,
                           __m128i end_of_text) {
  constexpr size_t span = kSpan;
  const __m128i block = load_block(from);
  unsigned marked = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(block, end_of_text)));
  const unsigned starts =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, firsts)));
  if (starts == 0) return marked;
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
  return marked | (starts & (fits | return_after));
}

template <size_t kSpan>
size_t find_possible_prefix_with(const char* from, size_t size, char first,
                                 char last) {
  constexpr size_t span = kSpan;
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i lasts = _mm_set1_epi8(last);
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
  // The blocks whose bytes `span` further on are in the buffer too.
  const size_t blocks_end = size >= 16 + span ? size - 16 - span + 1 : 0;
  size_t at = 0;
  // Most of a text holds neither a first letter nor the end-of-text byte:
  // four blocks at a time are passed over with one test, and only those
  // that hold one are looked at closely.
  for (; at + 64 <= blocks_end; at += 64) {
    __m128i any = _mm_setzero_si128();
    for (size_t block = 0; block < 64; block += 16) {
      const __m128i bytes = load_block(from + at + block);
      any = _mm_or_si128(any, _mm_or_si128(_mm_cmpeq_epi8(bytes, firsts),
                                           _mm_cmpeq_epi8(bytes, end_of_text)));
    }
    if (_mm_movemask_epi8(any) == 0) continue;
    for (size_t block = 0; block < 64; block += 16) {
      const unsigned marked = possible_prefixes<kSpan>(
          from + at + block, firsts, lasts, end_of_text);
      if (marked != 0) {
        return at + block + first_marked(static_cast<int>(marked));
      }
    }
  }
  for (; at < blocks_end; at += 16) {
    const unsigned marked =
        possible_prefixes<kSpan>(from + at, firsts, lasts, end_of_text);
    if (marked != 0) return at + first_marked(static_cast<int>(marked));
  }
  const size_t rest =
      find_possible_prefix_portable(from + at, size - at, first, last, span);
  return at + rest;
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
