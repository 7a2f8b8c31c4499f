// visible.h - bytes shown so that a failed comparison can be read.
#ifndef PIXTOOLS_TESTS_VISIBLE_H_
#define PIXTOOLS_TESTS_VISIBLE_H_

#include <string>

// `bytes` with every byte that is not printable ASCII spelled out (\r, \n, \t,
// \0, \xNN), so that a failed comparison shows where two texts differ.
std::string visible(const std::string& bytes);

// The text a user sees after a terminal was sent `bytes`, its lines apart by
// \n and without trailing blanks. Carriage return and line feed move the
// cursor as a terminal does. Of the escape sequences, the two that wine's
// console writes blanks with are followed (ESC [ n C, the cursor forward,
// and ESC [ K, erase to the end of the line); every other one (the cursor
// shown or hidden, say) is dropped, and so is every other control byte.
std::string screen_text(const std::string& bytes);

#endif  // PIXTOOLS_TESTS_VISIBLE_H_
