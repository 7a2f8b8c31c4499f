/* floor.c - the floors of the benchmark: for each workload, the system calls
 * the task needs and nothing else, in a small C program built like the tools,
 * so that what the tools spend beyond the task shows.
 *
 *   bench_floor dump ICON...     per icon file: open, its length and
 *                                identity, one read, close; then the text
 *                                replaced safely (below)
 *   bench_floor show ICON...     per icon file: open, its length, one read,
 *                                close, one write to standard output
 *   bench_floor pack TEXT COUNT  the text read whole, then per picture the
 *                                icon file i<N>.icn replaced safely
 *   bench_floor read FILE        the file read in 64 KiB blocks, nothing else
 *
 * A safe replacement needs a look at the name (is it there, whose is it,
 * is it the input), the signals held while a temporary file exists, the
 * temporary file beside it (opened, its owner kept when the file existed,
 * written, closed) and the rename over the name. The length of an open file
 * is asked because a short read is no end of a pipe, only of a regular file
 * whose length is known. The bytes written are fixed; nothing is converted.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kPictureBytes = 32 * 46, kIconBytes = 200, kBlockBytes = 65536 };

static char g_buffer[kBlockBytes];

static int look_at_open_file(int fd) {
  struct statx status;
  return statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status);
}

static int replace(const char* name, const char* bytes, size_t size) {
  struct statx status;
  const int existed = statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW,
                            STATX_BASIC_STATS, &status) == 0;
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  static const char kTemporary[] = ".floor.tmp";
  const int out = open(kTemporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                       existed ? status.stx_mode & 07777 : 0666);
  if (out < 0) return 0;
  if (existed && fchown(out, status.stx_uid, status.stx_gid) != 0) return 0;
  if (write(out, bytes, size) != (ssize_t)size || close(out) != 0) return 0;
  const int renamed = rename(kTemporary, name) == 0;
  sigprocmask(SIG_SETMASK, &previous, NULL);
  return renamed;
}

static int read_icon(const char* name) {
  const int in = open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0 || look_at_open_file(in) != 0) return 0;
  if (read(in, g_buffer, kIconBytes) != kIconBytes) return 0;
  return close(in) == 0;
}

static int dump(int count, char** names) {
  static char picture[kPictureBytes];
  memset(picture, '0', sizeof picture);
  for (int i = 0; i < count; ++i) {
    if (!read_icon(names[i])) return 1;
    char output[4096];
    snprintf(output, sizeof output, "%s", names[i]);
    const size_t length = strlen(output);
    if (length >= 3) memcpy(output + length - 3, "txt", 3);
    if (!replace(output, picture, sizeof picture)) return 1;
  }
  return 0;
}

static int show(int count, char** names) {
  static char picture[kPictureBytes];
  memset(picture, '0', sizeof picture);
  for (int i = 0; i < count; ++i) {
    if (!read_icon(names[i])) return 1;
    if (write(1, picture, sizeof picture) != sizeof picture) return 1;
  }
  return 0;
}

static int read_whole(const char* name) {
  const int in = open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  ssize_t got;
  while ((got = read(in, g_buffer, sizeof g_buffer)) > 0) {
  }
  return close(in) == 0 && got == 0;
}

static int pack(const char* text, long count) {
  if (!read_whole(text)) return 1;
  static const char icon[kIconBytes] = {1, 0, 1, 0, 44, 0, 32, 0};
  for (long i = 0; i < count; ++i) {
    char output[64];
    snprintf(output, sizeof output, "i%ld.icn", i);
    if (!replace(output, icon, sizeof icon)) return 1;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "dump") == 0)
    return dump(argc - 2, argv + 2);
  if (argc >= 2 && strcmp(argv[1], "show") == 0)
    return show(argc - 2, argv + 2);
  if (argc == 4 && strcmp(argv[1], "pack") == 0)
    return pack(argv[2], atol(argv[3]));
  if (argc == 3 && strcmp(argv[1], "read") == 0) return !read_whole(argv[2]);
  fprintf(stderr,
          "usage: bench_floor dump ICON... | show ICON... | pack TEXT COUNT |"
          " read FILE\n");
  return 2;
}
