// fuzz_check.h - what the fuzz targets share: a check that stops the run the
// way a sanitizer report does, so that the fuzzer keeps the input, and a
// report that is seen whatever becomes of descriptor 2 meanwhile.
#ifndef PIXTOOLS_FUZZ_FUZZ_CHECK_H_
#define PIXTOOLS_FUZZ_FUZZ_CHECK_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Where sanitizers send their reports; absent from a build without them.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

// Standard error as the process was started with it. libFuzzer's
// -close_fd_mask points descriptor 2 at /dev/null before the first input,
// and a target points it into a capture while a tool runs; a copy taken
// before main keeps every report where the fuzzer's own output goes.
inline int fuzz_report_fd() {
  static const int fd = [] {
    const int copy = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (copy >= 0 && __sanitizer_set_report_fd != nullptr) {
      __sanitizer_set_report_fd(
          reinterpret_cast<void*>(static_cast<intptr_t>(copy)));
    }
    return copy >= 0 ? copy : 2;
  }();
  return fd;
}

// Taken during static initialisation, before libFuzzer's main runs.
inline const int kFuzzReportFd = fuzz_report_fd();

[[noreturn]] inline void fuzz_check_failed(const char* file, int line,
                                           const char* condition) {
  // A file size limit that a target set around a tool must not cut short
  // the input that the fuzzer now writes out.
  struct rlimit limit;
  if (getrlimit(RLIMIT_FSIZE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  dprintf(fuzz_report_fd(), "%s:%d: check failed: %s\n", file, line, condition);
  abort();
}

#define FUZZ_CHECK(condition)                            \
  do {                                                   \
    if (!(condition)) {                                  \
      fuzz_check_failed(__FILE__, __LINE__, #condition); \
    }                                                    \
  } while (0)

// Marks the functions of a model. Their branches say nothing of the code
// under test, so they are left out of the coverage that guides the fuzzer,
// which also keeps a model that reads a large text cheap.
#if defined(__clang__)
#define FUZZ_MODEL __attribute__((no_sanitize("coverage")))
#else
#define FUZZ_MODEL
#endif

#endif  // PIXTOOLS_FUZZ_FUZZ_CHECK_H_
