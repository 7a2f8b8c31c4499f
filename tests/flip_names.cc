// flip_names.cc - changes what a name stands for as fast as it can, by
// renaming prepared entries over it: the other user of the race tests.
//
//   flip_names NAME OTHER      exchanges NAME and OTHER, over and over
//   flip_names -a NAME SPARE   moves SPARE to NAME and back, so that NAME is
//                              now absent, now SPARE's entry
//
// It writes one line to standard output once it has made its first change,
// so that a test knows the race is on, and then runs until it is killed. A
// rename that fails ends it with status 1 and the reason on standard error.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace {

// Exchanges the entries `a` and `b`, both of which exist.
bool exchange(const char* a, const char* b) {
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) == 0;
}

// Puts `spare` under `name`, over whatever took that name meanwhile, and
// takes it back.
bool appear_and_go(const char* name, const char* spare) {
  return rename(spare, name) == 0 && rename(name, spare) == 0;
}

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "flip_names: %s: %s\n", what, strerror(errno));
  _exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool appear = argc == 4 && strcmp(argv[1], "-a") == 0;
  if (argc != 3 && !appear) {
    fprintf(stderr, "usage: flip_names [-a] NAME OTHER\n");
    return 2;
  }
  const char* name = argv[argc - 2];
  const char* other = argv[argc - 1];
  const auto flip = [&] {
    return appear ? appear_and_go(name, other) : exchange(name, other);
  };
  if (!flip()) fail(name);
  // Unbuffered: the test waits for this line before its first run.
  if (write(STDOUT_FILENO, "flipping\n", 9) != 9) fail("standard output");
  for (;;) {
    if (!flip()) fail(name);
  }
}
