// files.h - the few file operations the tools need, on plain descriptors,
// each retried when a signal interrupts it.
#ifndef PIXTOOLS_SYS_FILES_H_
#define PIXTOOLS_SYS_FILES_H_

#include <cstddef>

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Opens `name` for reading. -1 on failure.
int open_for_reading(const char* name);

// Reads until `size` bytes are in or the end of the file is met. Yields the
// number of bytes read, or -1 when a read failed.
long read_up_to(int fd, void* buffer, size_t size);

// As read_up_to(), for a file just opened by name, of unknown length: where
// the file can be read at a position (a regular file, a device), one read
// from its start, whose coming up short is the file's end, so that no look
// at its length is needed; a pipe or a terminal is read until its end.
long read_opened_file_up_to(int fd, void* buffer, size_t size);

// One read of at most `size` bytes: what is there now, 0 at the end of the
// file, -1 when the read failed.
long read_some(int fd, void* buffer, size_t size);

// Writes all `size` bytes. False when a write failed.
bool write_all(int fd, const void* data, size_t size);

// True when the write that failed last found no reader left: a pipe whose
// reader has gone, with SIGPIPE ignored (its default ends the tool first).
bool reader_is_gone();

// False when closing reports an error (a delayed write failure among them).
bool close_file(int fd);

// Makes sure descriptors 0, 1 and 2 are open, so that no file the tools open
// takes the place of a closed standard stream. A closed stream is replaced by
// /dev/null opened the wrong way round, so every use of it still fails.
void reserve_standard_streams();

// A write past the file size limit (ulimit -f) fails like any other write
// instead of killing the tool, so that it is reported and the run goes on.
void report_size_limit_as_write_failure();

#endif  // PIXTOOLS_SYS_FILES_H_
