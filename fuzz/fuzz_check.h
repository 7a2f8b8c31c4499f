// fuzz_check.h - what the fuzz targets share: a check that stops the run the
// way a sanitizer report does, so that the fuzzer keeps the input.
#ifndef PIXTOOLS_FUZZ_FUZZ_CHECK_H_
#define PIXTOOLS_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                          \
  do {                                                                 \
    if (!(condition)) {                                                \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, \
              #condition);                                             \
      abort();                                                         \
    }                                                                  \
  } while (0)

#endif  // PIXTOOLS_FUZZ_FUZZ_CHECK_H_
