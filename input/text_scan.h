// text_scan.h - the scanners a text reader runs over its buffer, for the
// next byte that it must look at: LF, CR or the end-of-text byte 0x1A.
// Internal to the text streams.
//
// Each comes twice: a portable version, a byte at a time, that every machine
// has; and the one the reader uses, sixteen bytes at a time with SSE2 where
// the build has it (unless PIXTOOLS_PORTABLE leaves it out), the portable
// one otherwise. Both give the same result for every input.
#ifndef PIXTOOLS_INPUT_TEXT_SCAN_H_
#define PIXTOOLS_INPUT_TEXT_SCAN_H_

#include <cstddef>

constexpr char kEndOfText = 0x1A;

// True when the reader's scanners are SSE2's rather than the portable ones.
// A declaration only: text_scan.cc gives it a constant.
// NOLINTNEXTLINE(bugprone-dynamic-static-initializers)
extern const bool kScannersUseSse2;

// Copies the `size` bytes at `from` to `to` up to the first byte that a line
// reader must look at: LF, CR or the end-of-text byte. Yields the number of
// bytes before it, `size` when there is none. Bytes after those may be
// copied too, but no byte past `to + size` is written.
size_t copy_plain_bytes(char* to, const char* from, size_t size);
size_t copy_plain_bytes_portable(char* to, const char* from, size_t size);

// The index of the first LF or end-of-text byte among the `size` at `from`;
// `size` when there is none.
size_t find_line_end(const char* from, size_t size);
size_t find_line_end_portable(const char* from, size_t size);

// The index of the first LF, CR or end-of-text byte among the `size` at
// `from`; `size` when there is none. What copy_plain_bytes finds, without
// the copy.
size_t find_special_byte(const char* from, size_t size);
size_t find_special_byte_portable(const char* from, size_t size);

// The number of CRs that the `size` bytes at `from` begin with.
size_t count_carriage_returns(const char* from, size_t size);
size_t count_carriage_returns_portable(const char* from, size_t size);

// The index of the first byte among the `size` at `from` where a read may
// begin that starts with a prefix of `span` + 1 characters, `first` to
// `last`: a `first` whose `span`-th byte after it that is not a CR is
// `last` (CRs are dropped from what a read delivers), or that lies too near
// the end for that byte to show; or the end-of-text byte. `size` when there
// is none. The fast version searches for `last` with the C library's memchr
// on every machine; the portable one looks at every byte.
size_t find_possible_prefix(const char* from, size_t size, char first,
                            char last, size_t span);
size_t find_possible_prefix_portable(const char* from, size_t size, char first,
                                     char last, size_t span);

#endif  // PIXTOOLS_INPUT_TEXT_SCAN_H_
