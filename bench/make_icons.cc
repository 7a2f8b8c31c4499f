// make_icons.cc - the benchmark's batch of icon files: COUNT icons with
// random bitmaps, named i0.icn, i1.icn, ... in DIR.
//
//   bench_make_icons DIR COUNT
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bench_make_icons DIR COUNT\n");
    return 2;
  }
  std::mt19937 random(44);
  const long count = atol(argv[2]);
  for (long i = 0; i < count; ++i) {
    unsigned char icon[200] = {1, 0, 1, 0, 44, 0, 32, 0};
    for (int b = 8; b < 200; ++b)
      icon[b] = static_cast<unsigned char>(random());
    char name[4096];
    snprintf(name, sizeof name, "%s/i%ld.icn", argv[1], i);
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, icon, sizeof icon) != sizeof icon ||
        close(fd) != 0) {
      perror(name);
      return 1;
    }
  }
  return 0;
}
