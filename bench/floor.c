/* floor.c - the floors of the benchmark: for each workload, the system calls
 * the task needs and nothing else, in a small C program built like the tools,
 * so that what the tools spend beyond the task shows.
 *
 *   bench_floor dump ICON...     per icon file: open, its length and
 *                                identity, one read, close; then the text
 *                                replaced safely (below)
 *   bench_floor show ICON...     per icon file: open, one read at its
 *                                start of a byte more than a record, close,
 *                                one write to standard output
 *   bench_floor pack TEXT COUNT  the text read whole, then per picture the
 *                                icon file i<N>.icn replaced safely
 *   bench_floor read FILE        the file read in 64 KiB blocks, nothing else
 *
 * A safe replacement needs a look at the name (is it there, whose is it,
 * is it the input), then for a file that is there: an open of it for
 * writing without following a link (may the user write it?), a look at the
 * open file (is it still the one looked at, how many links, whose), its
 * extended attributes, inode flags and extended flags read; once a run, a
 * look at the directory (sticky? may a temporary file be renamed there? is
 * it the user's own?) and at what the directory gives a new file; the
 * signals held while a temporary file exists; the temporary file made
 * unnamed beside it (given only what differs from what a new file has
 * there, which here is nothing), written, the name looked at once more (is
 * it still the old file?), the temporary named, renamed over the name and
 * closed, the old file closed. A file that was not there is made unnamed,
 * written and linked under its name. Where the identity of the icon file
 * is asked anyway (it must not be the output), its length comes with it and
 * one read of the record's length is enough; where it is not (standard
 * output), a read at a position, which a pipe refuses, is one whose coming
 * up short is the file's end. The bytes written are fixed; nothing is
 * converted.
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

enum { kPictureBytes = 32 * 46, kIconBytes = 200, kBlockBytes = 65536 };

static char g_buffer[kBlockBytes];

static int look_at_open_file(int fd) {
  struct statx status;
  return statx(fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status);
}

static int link_unnamed(int fd, const char* name) {
  if (linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return 1;
  char from[32];
  snprintf(from, sizeof from, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, from, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

/* The names are in the current directory. */
static int replace(const char* name, const char* bytes, size_t size) {
  static pid_t process;
  static mode_t mask = 0777;
  static int directory_known;
  if (process == 0) process = getpid();
  struct statx status;
  const int existed = statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW,
                            STATX_BASIC_STATS, &status) == 0;
  int old = -1, flags = 0;
  struct fsxattr extended;
  if (existed) {
    if (!directory_known) {
      struct statx directory;
      if (statx(AT_FDCWD, ".", 0, STATX_BASIC_STATS, &directory) != 0 ||
          directory.stx_uid != geteuid())
        return 0;
    }
    old = openat(AT_FDCWD, name,
                 O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (old < 0 || statx(old, "", AT_EMPTY_PATH, STATX_BASIC_STATS, &status))
      return 0;
  }
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  if (existed) {
    char names[1024];
    if (flistxattr(old, names, sizeof names) != 0 ||
        ioctl(old, FS_IOC_GETFLAGS, &flags) != 0 ||
        ioctl(old, FS_IOC_FSGETXATTR, &extended) != 0)
      return 0;
  }
  const int out = openat(AT_FDCWD, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC,
                         existed ? status.stx_mode & 0777 : 0666);
  if (out < 0) return 0;
  if (existed && !directory_known) {
    struct statx fresh;
    if (statx(out, "", AT_EMPTY_PATH, STATX_UID | STATX_GID, &fresh) != 0 ||
        fgetxattr(out, "system.posix_acl_access", NULL, 0) >= 0 ||
        ioctl(out, FS_IOC_GETFLAGS, &flags) != 0 ||
        ioctl(out, FS_IOC_FSGETXATTR, &extended) != 0)
      return 0;
    umask(mask = umask(0));
    directory_known = 1;
  }
  if (write(out, bytes, size) != (ssize_t)size) return 0;
  static const char kTemporary[] = ".floor.tmp";
  if (existed) {
    struct statx now;
    if (statx(AT_FDCWD, name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &now) != 0)
      return 0;
  }
  if (!link_unnamed(out, existed ? kTemporary : name)) return 0;
  if (existed && renameat(AT_FDCWD, kTemporary, AT_FDCWD, name) != 0) return 0;
  if (close(out) != 0 || (existed && close(old) != 0)) return 0;
  sigprocmask(SIG_SETMASK, &previous, NULL);
  return 1;
}

static int read_icon(const char* name) {
  const int in = open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0 || look_at_open_file(in) != 0) return 0;
  if (read(in, g_buffer, kIconBytes) != kIconBytes) return 0;
  return close(in) == 0;
}

static int read_icon_unlooked(const char* name) {
  const int in = open(name, O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  if (pread(in, g_buffer, kIconBytes + 1, 0) != kIconBytes) return 0;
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
    if (!read_icon_unlooked(names[i])) return 1;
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
