// visible.h - bytes shown so that a failed comparison can be read.
#ifndef PIXTOOLS_TESTS_VISIBLE_H_
#define PIXTOOLS_TESTS_VISIBLE_H_

#include <string>

// `bytes` with every byte that is not printable ASCII spelled out (\r, \n, \t,
// \0, \xNN), so that a failed comparison shows where two texts differ.
std::string visible(const std::string& bytes);

#endif  // PIXTOOLS_TESTS_VISIBLE_H_
