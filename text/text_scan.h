// text_scan.h - the scanners a text reader runs over its buffer, for the
// next byte that it must look at: LF, CR or the end-of-text byte 0x1A, or
// the place where a read may begin with a given prefix. Internal to the
// text streams.
//
// Most look at a byte at a time: what they pass over is short, a line or
// a run of CRs. The two that the header search runs over a whole buffer,
// find_special_byte and find_prefix_or_end, come twice: a portable version,
// a byte at a time, that every machine has; and the one the reader uses.
// Where the build has SSE2 (unless PIXTOOLS_PORTABLE leaves it out) that
// one works sixteen bytes at a time, thirty-two with AVX2 on a machine that
// has it; otherwise it is the portable one, or for the prefix, a search
// built on the C library's memchr. All give the same result for every
// input.
#ifndef PIXTOOLS_TEXT_TEXT_SCAN_H_
#define PIXTOOLS_TEXT_TEXT_SCAN_H_

#include <cstddef>

#if defined(__SSE2__) && !defined(PIXTOOLS_PORTABLE)
#define PIXTOOLS_SCAN_WITH_SSE2 1
#endif

constexpr char kEndOfText = 0x1A;

// Copies the `size` bytes at `from` to `to` up to the first byte that a line
// reader must look at: LF, CR or the end-of-text byte. Yields the number of
// bytes before it, `size` when there is none. No byte past `to + size` is
// written.
size_t copy_plain_bytes(char* to, const char* from, size_t size);

// The index of the first LF or end-of-text byte among the `size` at `from`;
// `size` when there is none.
size_t find_line_end(const char* from, size_t size);

// The index of the first LF, CR or end-of-text byte among the `size` at
// `from`; `size` when there is none. What copy_plain_bytes finds, without
// the copy.
size_t find_special_byte(const char* from, size_t size);
size_t find_special_byte_portable(const char* from, size_t size);

// The number of CRs that the `size` bytes at `from` begin with.
size_t count_carriage_returns(const char* from, size_t size);

// The index just past the first `*count` characters (bytes that are not
// CRs) among the `size` at `from`, taking them from `*count`; `size` when
// they hold fewer, with `*count` then what they lacked.
size_t pass_characters(const char* from, size_t size, size_t* count);

// The index of the last LF among the `size` bytes at `from`, searched for
// from the end; `size` when there is none.
size_t find_last_newline(const char* from, size_t size);

// The index of the first byte among the `size` at `from` that is the
// end-of-text byte, or where the `prefix_length` characters of `prefix`
// begin: its first character, followed by the rest of them in the next
// bytes that are not CRs (a read drops every CR), all before `size`.
// `size` when there is neither. The prefix holds at least one character and
// no LF, CR or end-of-text byte.
//
// The reader's version looks for one character of the prefix, its last;
// where too many of the places it finds are not the prefix (lines that
// begin "IABC=" for "ICON="), it looks for two neighbouring characters
// instead, one pair after another while they fare no better. Every place
// found is checked whole before it is yielded.
size_t find_prefix_or_end(const char* from, size_t size, const char* prefix,
                          size_t prefix_length);
size_t find_prefix_or_end_portable(const char* from, size_t size,
                                   const char* prefix, size_t prefix_length);

#if defined(PIXTOOLS_SCAN_WITH_SSE2)
// The versions the reader chooses between, for the tests to reach each: the
// AVX2 ones may run only where machine_has_avx2() says so.
bool machine_has_avx2();
size_t find_special_byte_sse2(const char* from, size_t size);
size_t find_special_byte_avx2(const char* from, size_t size);
size_t find_prefix_or_end_sse2(const char* from, size_t size,
                               const char* prefix, size_t prefix_length);
size_t find_prefix_or_end_avx2(const char* from, size_t size,
                               const char* prefix, size_t prefix_length);
#endif

#endif  // PIXTOOLS_TEXT_TEXT_SCAN_H_
