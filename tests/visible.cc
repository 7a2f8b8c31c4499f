// visible.cc - bytes shown so that a failed comparison can be read.
#include "tests/visible.h"

#include <cstdio>

std::string visible(const std::string& bytes) {
  std::string shown;
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\r':
        shown += "\\r";
        break;
      case '\n':
        shown += "\\n\n";
        break;  // keep lines apart in the report
      case '\t':
        shown += "\\t";
        break;
      case '\\':
        shown += "\\\\";
        break;
      case '\0':
        shown += "\\0";
        break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          shown += static_cast<char>(c);
        } else {
          char hex[8];
          snprintf(hex, sizeof hex, "\\x%02X", c);
          shown += hex;
        }
    }
  }
  return shown;
}
