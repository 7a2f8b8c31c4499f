// text_scan.cc - the text reader's scanners: a byte at a time, and for the
// two that pass over whole buffers, with SSE2 and AVX2 too, or a prefix
// search on the C library's memchr where there is no SSE2.
#include "text/text_scan.h"

#include <cstdint>
#include <cstring>

#if defined(PIXTOOLS_SCAN_WITH_SSE2)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

bool is_special(char c) { return c == '\n' || c == '\r' || c == kEndOfText; }

}  // namespace

size_t copy_plain_bytes(char* to, const char* from, size_t size) {
  size_t at = 0;
  for (; at < size && !is_special(from[at]); ++at) to[at] = from[at];
  return at;
}

size_t find_line_end(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] != '\n' && from[at] != kEndOfText) ++at;
  return at;
}

size_t find_special_byte_portable(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && !is_special(from[at])) ++at;
  return at;
}

size_t count_carriage_returns(const char* from, size_t size) {
  size_t at = 0;
  while (at < size && from[at] == '\r') ++at;
  return at;
}

size_t pass_characters(const char* from, size_t size, size_t* count) {
  size_t at = 0;
  for (; at<size&& * count> 0; ++at) {
    if (from[at] != '\r') --*count;
  }
  return at;
}

size_t find_last_newline(const char* from, size_t size) {
  for (size_t at = size; at > 0; --at) {
    if (from[at - 1] == '\n') return at - 1;
  }
  return size;
}

size_t find_prefix_or_end_portable(const char* from, size_t size,
                                   const char* prefix, size_t prefix_length) {
  for (size_t at = 0; at < size; ++at) {
    if (from[at] == kEndOfText) return at;
    if (from[at] != prefix[0]) continue;
    size_t matched = 1;
    for (size_t next = at + 1; matched < prefix_length && next < size; ++next) {
      if (from[next] == '\r') continue;
      if (from[next] != prefix[matched]) break;
      ++matched;
    }
    if (matched == prefix_length) return at;
  }
  return size;
}

namespace {

// What the prefix search looks for in one pass over the buffer: one
// character of the prefix, or two neighbouring ones, and the end-of-text
// byte.
struct Target {
  bool pair;      // two characters: `first`, then `second` or a CR
  size_t anchor;  // which of the prefix's characters `first` is
  char first;
  char second;
};

Target target_at(const char* prefix, bool pair, size_t anchor) {
  return Target{pair, anchor, prefix[anchor], pair ? prefix[anchor + 1] : '\0'};
}

// True when the candidate at `at`, taken as the prefix's `anchor`-th
// character, is part of the prefix: the `anchor` bytes that are not CRs
// before it and those after it are the prefix's other characters.
// `*start` is then where the first of them stands.
bool prefix_around(const char* from, size_t size, size_t at, const char* prefix,
                   size_t length, size_t anchor, size_t* start) {
  if (from[at] != prefix[anchor]) return false;
  size_t before = at;
  for (size_t j = anchor; j-- > 0;) {
    do {
      if (before == 0) return false;
      --before;
    } while (from[before] == '\r');
    if (from[before] != prefix[j]) return false;
  }
  size_t after = at;
  for (size_t j = anchor + 1; j < length; ++j) {
    do {
      if (++after == size) return false;
    } while (from[after] == '\r');
    if (from[after] != prefix[j]) return false;
  }
  *start = before;
  return true;
}

// The search starts with one character, the prefix's last (the rarest in
// a text of pictures, where a '=' seldom stands). When
// kCandidatesBeforeChange candidates in a row are not the prefix, one every
// kBytesPerCandidate bytes or closer (lines that begin "IABC=" for "ICON="),
// it looks for two neighbouring characters instead: the first two, then the
// next two when those fare no better, and so on. One character is the
// cheapest pass; two cost more per byte, but pass over lines that share a
// character or two with the prefix, where each candidate would cost more
// than the pass over the bytes about it.
constexpr size_t kCandidatesBeforeChange = 16;
constexpr size_t kBytesPerCandidate = 256;

// Kernels::next_candidate(from, at, size, target) yields the index of the
// first byte from `at` on that is the end-of-text byte, or a candidate
// (`target.first`, and for a pair `target.second` or a CR after it); `size`
// when there is none.
template <typename Kernels>
size_t search_prefix_or_end(const char* from, size_t size, const char* prefix,
                            size_t length) {
  Target target = target_at(prefix, false, length - 1);
  size_t at = 0;
  size_t since = 0;
  size_t turned = 0;
  for (;;) {
    const size_t found = Kernels::next_candidate(from, at, size, target);
    if (found == size || from[found] == kEndOfText) return found;
    size_t start;
    if (prefix_around(from, size, found, prefix, length, target.anchor,
                      &start)) {
      return start;
    }
    at = found + 1;
    if (++turned < kCandidatesBeforeChange) continue;
    if (length > 1 && turned * kBytesPerCandidate > at - since) {
      const size_t next = target.pair ? (target.anchor + 1) % (length - 1) : 0;
      target = target_at(prefix, true, next);
      // Every place where the prefix may still begin has its character
      // `next` at most `length` - 1 characters before `at`: the search goes
      // back that far, over the CRs among them.
      for (size_t back = 0; back + 1 < length && at > 0;) {
        if (from[--at] != '\r') ++back;
      }
    }
    since = at;
    turned = 0;
  }
}

}  // namespace

#if defined(PIXTOOLS_SCAN_WITH_SSE2)

// Asked of the processor on the first search, rather than by the C++
// runtime's start-up code, which every run of the tools would pay for:
// AVX2, and a system that saves the AVX registers (bits 1 and 2 of XCR0).
bool machine_has_avx2() {
  static const bool has_avx2 = [] {
    unsigned eax, ebx, ecx, edx;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 ||
        (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) {
      return false;
    }
    unsigned xcr0;
    unsigned xcr0_high;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0_high) : "c"(0));
    return (xcr0 & 6) == 6 &&
           __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 &&
           (ebx & bit_AVX2) != 0;
  }();
  return has_avx2;
}

namespace {

// Where the kernels' stretches of 64 bytes must begin: before this, so that
// each ends, with the byte after it that a pair reads, within the buffer.
size_t stretches_end(size_t size) { return size < 65 ? 0 : size - 64; }

// The bits of the first `count` bytes of a stretch.
uint64_t first_bytes(size_t count) {
  return count >= 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
}

// How many bytes from `at` to the next address that is a multiple of 64,
// where a line of the memory cache begins: 1 to 64.
size_t to_next_line(const char* at) {
  return 64 - (reinterpret_cast<uintptr_t>(at) & 63);
}

// What the kernels find in the last bytes of the buffer, one at a time.
size_t next_candidate_rest(const char* from, size_t at, size_t size,
                           const Target& target) {
  for (; at < size; ++at) {
    const char c = from[at];
    if (c == kEndOfText) return at;
    if (c != target.first) continue;
    if (target.pair && (at + 1 == size || (from[at + 1] != target.second &&
                                           from[at + 1] != '\r'))) {
      continue;
    }
    return at;
  }
  return size;
}

// Sixteen bytes at a time with SSE2: the header search runs on these
// where the machine has no AVX2.

__m128i load_block(const char* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

// The index of the first byte that `mask` (one bit per byte, the first byte
// in bit 0) marks.
size_t first_marked(uint64_t mask) {
  return static_cast<size_t>(__builtin_ctzll(mask));
}

__m128i special_marks(__m128i block) {
  return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')),
                                   _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                      _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText)));
}

// The index of the first LF, CR or end-of-text byte among the `size` at
// `from`, a block at a time while a whole one is left, then a byte at a
// time; `size` when there is none.
size_t find_special_in_blocks(const char* from, size_t size) {
  size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const int mask = _mm_movemask_epi8(special_marks(load_block(from + at)));
    if (mask != 0) return at + first_marked(static_cast<unsigned>(mask));
  }
  return at + find_special_byte_portable(from + at, size - at);
}

// The sixteen bytes at `at` in a register, loaded once: left to itself,
// the compiler loads them again for each comparison that reads them, and
// the loads, more than the comparisons, bound the kernels' loops.
__m128i load_block_once(const char* at) {
  __m128i block = load_block(at);
  __asm__("" : "+x"(block));
  return block;
}

// The marks of a block of sixteen bytes for a target: its first character
// (and for a pair, the second or a CR after it), or the end-of-text byte.
template <bool kPair>
__m128i target_marks(const char* at, __m128i first, __m128i second) {
  const __m128i block = load_block_once(at);
  __m128i wanted = _mm_cmpeq_epi8(block, first);
  if (kPair) {
    const __m128i after = load_block_once(at + 1);
    wanted = _mm_and_si128(
        wanted, _mm_or_si128(_mm_cmpeq_epi8(after, second),
                             _mm_cmpeq_epi8(after, _mm_set1_epi8('\r'))));
  }
  return _mm_or_si128(wanted, _mm_cmpeq_epi8(block, _mm_set1_epi8(kEndOfText)));
}

uint64_t block_bits(__m128i marks) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(marks)));
}

// Stretches of four blocks, looked at one by one only when one of them
// marks a byte. The byte after each stretch is read too, for a pair.
template <bool kPair>
size_t next_candidate_sse2(const char* from, size_t at, size_t size,
                           const Target& target) {
  const __m128i first = _mm_set1_epi8(target.first);
  const __m128i second = _mm_set1_epi8(target.second);
  for (const size_t stop = stretches_end(size); at < stop; at += 64) {
    const char* p = from + at;
    const __m128i m0 = target_marks<kPair>(p, first, second);
    const __m128i m1 = target_marks<kPair>(p + 16, first, second);
    const __m128i m2 = target_marks<kPair>(p + 32, first, second);
    const __m128i m3 = target_marks<kPair>(p + 48, first, second);
    if (_mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0) {
      continue;
    }
    return at + first_marked(block_bits(m0) | block_bits(m1) << 16 |
                             block_bits(m2) << 32 | block_bits(m3) << 48);
  }
  return next_candidate_rest(from, at, size, target);
}

struct Sse2Kernels {
  static size_t next_candidate(const char* from, size_t at, size_t size,
                               const Target& target) {
    return target.pair ? next_candidate_sse2<true>(from, at, size, target)
                       : next_candidate_sse2<false>(from, at, size, target);
  }
};

// The same thirty-two bytes at a time with AVX2, on a machine that has it:
// they keep bench/run's header scans within their targets, which sixteen
// bytes at a time miss for most classes of text. The compiler may use AVX2
// only within these functions.
#define PIXTOOLS_AVX2 __attribute__((target("avx2")))

PIXTOOLS_AVX2 __m256i load_wide(const char* from) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
}

PIXTOOLS_AVX2 uint64_t wide_bits(__m256i marks) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(marks));
}

PIXTOOLS_AVX2 size_t first_of_four_wide(__m256i m0, __m256i m1, __m256i m2,
                                        __m256i m3) {
  const uint64_t low = wide_bits(m0) | wide_bits(m1) << 32;
  if (low != 0) return first_marked(low);
  return 64 + first_marked(wide_bits(m2) | wide_bits(m3) << 32);
}

PIXTOOLS_AVX2 bool any_of_four_wide(__m256i m0, __m256i m1, __m256i m2,
                                    __m256i m3) {
  const __m256i any =
      _mm256_or_si256(_mm256_or_si256(m0, m1), _mm256_or_si256(m2, m3));
  return _mm256_testz_si256(any, any) == 0;
}

PIXTOOLS_AVX2 __m256i special_marks_wide(__m256i block) {
  return _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(block, _mm256_set1_epi8('\n')),
                      _mm256_cmpeq_epi8(block, _mm256_set1_epi8('\r'))),
      _mm256_cmpeq_epi8(block, _mm256_set1_epi8(kEndOfText)));
}

// As load_block_once().
PIXTOOLS_AVX2 __m256i load_wide_once(const char* at) {
  __m256i block = load_wide(at);
  __asm__("" : "+x"(block));
  return block;
}

template <bool kPair>
PIXTOOLS_AVX2 __m256i target_marks_wide(const char* at, __m256i first,
                                        __m256i second) {
  const __m256i block = load_wide_once(at);
  __m256i wanted = _mm256_cmpeq_epi8(block, first);
  if (kPair) {
    const __m256i after = load_wide_once(at + 1);
    wanted = _mm256_and_si256(
        wanted,
        _mm256_or_si256(_mm256_cmpeq_epi8(after, second),
                        _mm256_cmpeq_epi8(after, _mm256_set1_epi8('\r'))));
  }
  return _mm256_or_si256(
      wanted, _mm256_cmpeq_epi8(block, _mm256_set1_epi8(kEndOfText)));
}

template <bool kPair>
PIXTOOLS_AVX2 uint64_t stretch_bits_wide(const char* at, __m256i first,
                                         __m256i second) {
  return wide_bits(target_marks_wide<kPair>(at, first, second)) |
         wide_bits(target_marks_wide<kPair>(at + 32, first, second)) << 32;
}

// A first stretch up to where a line of the memory cache begins, then two
// whole lines at a time, looked at one by one only when one of them marks a
// byte: a load across two lines would cost as much as two.
template <bool kPair>
PIXTOOLS_AVX2 size_t next_candidate_avx2(const char* from, size_t at,
                                         size_t size, const Target& target) {
  const __m256i first = _mm256_set1_epi8(target.first);
  const __m256i second = _mm256_set1_epi8(target.second);
  const size_t stop = stretches_end(size);
  if (at < stop) {
    const size_t head = to_next_line(from + at);
    const uint64_t marks =
        stretch_bits_wide<kPair>(from + at, first, second) & first_bytes(head);
    if (marks != 0) return at + first_marked(marks);
    at += head;
  }
  for (; at + 64 < stop; at += 128) {
    const char* p = from + at;
    const __m256i m0 = target_marks_wide<kPair>(p, first, second);
    const __m256i m1 = target_marks_wide<kPair>(p + 32, first, second);
    const __m256i m2 = target_marks_wide<kPair>(p + 64, first, second);
    const __m256i m3 = target_marks_wide<kPair>(p + 96, first, second);
    if (any_of_four_wide(m0, m1, m2, m3)) {
      return at + first_of_four_wide(m0, m1, m2, m3);
    }
  }
  for (; at < stop; at += 64) {
    const uint64_t marks = stretch_bits_wide<kPair>(from + at, first, second);
    if (marks != 0) return at + first_marked(marks);
  }
  return next_candidate_rest(from, at, size, target);
}

struct Avx2Kernels {
  static size_t next_candidate(const char* from, size_t at, size_t size,
                               const Target& target) {
    return target.pair ? next_candidate_avx2<true>(from, at, size, target)
                       : next_candidate_avx2<false>(from, at, size, target);
  }
};

}  // namespace

// Over a long stretch with no line end (a text without newlines), this is
// the one pass the header search makes over each buffer. All three special
// bytes lie below 0x1B, so eight blocks at a time are first tested for any
// byte that low, with one comparison; only then is each byte compared.
size_t find_special_byte_sse2(const char* from, size_t size) {
  const __m128i end_of_text = _mm_set1_epi8(kEndOfText);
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
    const size_t found = find_special_in_blocks(stretch, 128);
    if (found < 128) return at + found;
  }
  return at + find_special_in_blocks(from + at, size - at);
}

// The same, thirty-two bytes at a time, from where a line of the memory
// cache begins: SSE2's version takes the bytes before it.
PIXTOOLS_AVX2 size_t find_special_byte_avx2(const char* from, size_t size) {
  const __m256i end_of_text = _mm256_set1_epi8(kEndOfText);
  size_t at = to_next_line(from) & 63;
  if (at >= size) return find_special_byte_sse2(from, size);
  const size_t head = find_special_byte_sse2(from, at);
  if (head < at) return head;
  for (; at + 128 <= size; at += 128) {
    const char* p = from + at;
    const __m256i b0 = load_wide(p);
    const __m256i b1 = load_wide(p + 32);
    const __m256i b2 = load_wide(p + 64);
    const __m256i b3 = load_wide(p + 96);
    const __m256i lowest =
        _mm256_min_epu8(_mm256_min_epu8(b0, b1), _mm256_min_epu8(b2, b3));
    // Zero where a byte is at most 0x1A.
    const __m256i above = _mm256_subs_epu8(lowest, end_of_text);
    if (wide_bits(_mm256_cmpeq_epi8(above, _mm256_setzero_si256())) == 0) {
      continue;
    }
    const __m256i m0 = special_marks_wide(b0);
    const __m256i m1 = special_marks_wide(b1);
    const __m256i m2 = special_marks_wide(b2);
    const __m256i m3 = special_marks_wide(b3);
    if (any_of_four_wide(m0, m1, m2, m3)) {
      return at + first_of_four_wide(m0, m1, m2, m3);
    }
  }
  return at + find_special_byte_sse2(from + at, size - at);
}

size_t find_special_byte(const char* from, size_t size) {
  return machine_has_avx2() ? find_special_byte_avx2(from, size)
                            : find_special_byte_sse2(from, size);
}

size_t find_prefix_or_end_sse2(const char* from, size_t size,
                               const char* prefix, size_t prefix_length) {
  return search_prefix_or_end<Sse2Kernels>(from, size, prefix, prefix_length);
}

size_t find_prefix_or_end_avx2(const char* from, size_t size,
                               const char* prefix, size_t prefix_length) {
  return search_prefix_or_end<Avx2Kernels>(from, size, prefix, prefix_length);
}

size_t find_prefix_or_end(const char* from, size_t size, const char* prefix,
                          size_t prefix_length) {
  return machine_has_avx2()
             ? find_prefix_or_end_avx2(from, size, prefix, prefix_length)
             : find_prefix_or_end_sse2(from, size, prefix, prefix_length);
}

#else

namespace {

// The C library's memchr, the fastest search for one byte that a machine
// has, finds the candidates; the end-of-text byte is looked for only
// before each, so that no byte is searched twice.
struct CLibraryKernels {
  static size_t next_candidate(const char* from, size_t at, size_t size,
                               const Target& target) {
    for (;;) {
      const void* found = memchr(from + at, target.first, size - at);
      const size_t until =
          found == nullptr
              ? size
              : static_cast<size_t>(static_cast<const char*>(found) - from);
      const void* end = memchr(from + at, kEndOfText, until - at);
      if (end != nullptr) {
        return static_cast<size_t>(static_cast<const char*>(end) - from);
      }
      if (until == size) return size;
      at = until + 1;
      if (!target.pair ||
          (at < size && (from[at] == target.second || from[at] == '\r'))) {
        return until;
      }
    }
  }
};

}  // namespace

size_t find_special_byte(const char* from, size_t size) {
  return find_special_byte_portable(from, size);
}

size_t find_prefix_or_end(const char* from, size_t size, const char* prefix,
                          size_t prefix_length) {
  return search_prefix_or_end<CLibraryKernels>(from, size, prefix,
                                               prefix_length);
}

#endif
