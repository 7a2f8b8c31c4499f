// measure.cc - runs a command several times and prints the median wall and
// CPU seconds (user and system) and the largest peak resident memory.
//
//   bench_measure RUNS [-i INPUT] [-o OUTPUT] -- COMMAND [ARG...]
//
// Prints "WALL CPU PEAK_KIB". The command's standard input and output are
// the files named, /dev/null when not.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double seconds(const struct timeval& t) {
  return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr,
            "usage: bench_measure RUNS [-i INPUT] [-o OUTPUT] -- COMMAND...\n");
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* input = "/dev/null";
  const char* output = "/dev/null";
  int at = 2;
  for (; at < argc && strcmp(argv[at], "--") != 0; at += 2) {
    if (at + 1 >= argc) return 2;
    if (strcmp(argv[at], "-i") == 0) input = argv[at + 1];
    if (strcmp(argv[at], "-o") == 0) output = argv[at + 1];
  }
  char** command = argv + at + 1;
  std::vector<double> walls, cpus;
  long peak = 0;
  for (int run = 0; run < runs; ++run) {
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
      const int in = open(input, O_RDONLY);
      const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (in < 0 || out < 0) _exit(126);
      dup2(in, 0);
      dup2(out, 1);
      execvp(command[0], command);
      _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (wait4(child, &status, 0, &usage) != child) return 1;
    walls.push_back(now() - start);
    cpus.push_back(seconds(usage.ru_utime) + seconds(usage.ru_stime));
    peak = std::max(peak, usage.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 125) {
      fprintf(stderr, "bench_measure: %s did not run\n", command[0]);
      return 1;
    }
  }
  printf("%.4f %.4f %ld\n", median(walls), median(cpus), peak);
  return 0;
}
