// floor.cc - the floor of the benchmark: the system calls a conversion needs
// and nothing else, so that what the tools spend beyond it shows.
//
//   bench_floor dump ICON...     per icon file: open, its identity, read,
//                                close, then the safe replacement of the
//                                text: a look at the name, a temporary file
//                                opened, written and closed, the rename
//   bench_floor pack TEXT COUNT  the text read whole, then per picture: the
//                                safe replacement of the icon file
//
// The bytes written are fixed; nothing is converted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kPictureBytes = 32 * 46;  // 32 rows of 44 pixels and CR LF
constexpr size_t kIconBytes = 200;

char g_buffer[65536];

// The least a replacement that never loses the old file takes: a look at
// the name, then a temporary file beside it renamed over it.
bool replace(const char* name, const char* bytes, size_t size) {
  struct stat attributes;
  lstat(name, &attributes);
  static const char kTemporary[] = ".floor.tmp";
  const int out = open(kTemporary, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (out < 0 || write(out, bytes, size) < 0) return false;
  close(out);
  return rename(kTemporary, name) == 0;
}

int dump(int count, char** names) {
  static char picture[kPictureBytes];
  memset(picture, '0', sizeof picture);
  for (int i = 0; i < count; ++i) {
    const int in = open(names[i], O_RDONLY);
    if (in < 0) return 1;
    struct stat identity;
    fstat(in, &identity);
    if (read(in, g_buffer, kIconBytes + 1) < 0) return 1;
    close(in);
    char output[4096];
    snprintf(output, sizeof output, "%s", names[i]);
    const size_t length = strlen(output);
    if (length >= 3) memcpy(output + length - 3, "txt", 3);
    if (!replace(output, picture, sizeof picture)) return 1;
  }
  return 0;
}

int pack(const char* text, long count) {
  const int in = open(text, O_RDONLY);
  if (in < 0) return 1;
  while (read(in, g_buffer, sizeof g_buffer) > 0) {
  }
  close(in);
  static const char icon[kIconBytes] = {1, 0, 1, 0, 44, 0, 32, 0};
  for (long i = 0; i < count; ++i) {
    char output[64];
    snprintf(output, sizeof output, "i%ld.icn", i);
    if (!replace(output, icon, sizeof icon)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "dump") == 0)
    return dump(argc - 2, argv + 2);
  if (argc == 4 && strcmp(argv[1], "pack") == 0)
    return pack(argv[2], atol(argv[3]));
  fprintf(stderr, "usage: bench_floor dump ICON... | pack TEXT COUNT\n");
  return 2;
}
