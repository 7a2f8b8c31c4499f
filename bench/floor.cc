// floor.cc - the floor of the benchmark: the system calls a conversion needs
// and nothing else, so that what the tools spend beyond it shows.
//
//   bench_floor dump ICON...     per icon file: open, read, close, the
//                                existence test, open, write, close
//   bench_floor pack TEXT COUNT  the text read whole, then per picture: the
//                                existence test, open, write, close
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

int dump(int count, char** names) {
  static char picture[kPictureBytes];
  memset(picture, '0', sizeof picture);
  for (int i = 0; i < count; ++i) {
    const int in = open(names[i], O_RDONLY);
    if (in < 0) return 1;
    if (read(in, g_buffer, kIconBytes + 1) < 0) return 1;
    close(in);
    char output[4096];
    snprintf(output, sizeof output, "%s", names[i]);
    const size_t length = strlen(output);
    if (length >= 3) memcpy(output + length - 3, "txt", 3);
    struct stat attributes;
    lstat(output, &attributes);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, picture, sizeof picture) < 0) return 1;
    close(out);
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
    struct stat attributes;
    lstat(output, &attributes);
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || write(out, icon, sizeof icon) < 0) return 1;
    close(out);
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
