// text_scan_test.cc - the reader's scanners and their portable versions,
// on the same inputs: where the build has SSE2 these are two different
// codes, and each must find what the other finds.
#include "input/text_scan.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

struct Scanners {
  const char* name;
  size_t (*copy_plain_bytes)(char* to, const char* from, size_t size);
  size_t (*find_line_end)(const char* from, size_t size);
  size_t (*find_special_byte)(const char* from, size_t size);
  size_t (*count_carriage_returns)(const char* from, size_t size);
};

const Scanners kVersions[] = {
    {"portable", copy_plain_bytes_portable, find_line_end_portable,
     find_special_byte_portable, count_carriage_returns_portable},
    {kScannersUseSse2 ? "SSE2" : "the reader's", copy_plain_bytes,
     find_line_end, find_special_byte, count_carriage_returns}};

struct Found {
  size_t plain;             // copy_plain_bytes
  size_t line_end;          // find_line_end
  size_t carriage_returns;  // count_carriage_returns
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* os) {
  *os << "{plain " << found.plain << ", line end " << found.line_end
      << ", carriage returns " << found.carriage_returns << "}";
}

// What `scanners` find in `text`. The copy must hold the plain bytes, and
// nothing may be written past the text's length.
Found scan(const Scanners& scanners, const std::string& text) {
  constexpr char kGuard = '#';
  std::vector<char> copy(text.size() + 32, kGuard);
  Found found;
  found.plain =
      scanners.copy_plain_bytes(copy.data(), text.data(), text.size());
  EXPECT_EQ(text.substr(0, found.plain), std::string(copy.data(), found.plain))
      << scanners.name;
  EXPECT_EQ(std::string(32, kGuard), std::string(copy.end() - 32, copy.end()))
      << scanners.name << ": written past the end";
  found.line_end = scanners.find_line_end(text.data(), text.size());
  EXPECT_EQ(found.plain, scanners.find_special_byte(text.data(), text.size()))
      << scanners.name << ": the special byte without the copy";
  found.carriage_returns =
      scanners.count_carriage_returns(text.data(), text.size());
  return found;
}

TEST(TextScan, FindsTheBytesAReaderMustLookAt) {
  const std::string x40(40, 'x');
  const struct {
    std::string text;
    Found found;
  } cases[] = {
      {"", {0, 0, 0}},
      {"abc", {3, 3, 0}},
      {"ab\ncd\n", {2, 2, 0}},
      {"ab\rcd\n", {2, 5, 0}},
      {"ab\x1A\n", {2, 2, 0}},
      {"\r\r\rx\n", {0, 4, 3}},
      // Bytes that share their low seven bits with LF, CR or 0x1A, and
      // others with the high bit set, are plain, whatever char's sign.
      {"\x8A\x8D\x9A\xFF\x80\x0B\x0C\x1B", {8, 8, 0}},
      // Past whole blocks of sixteen, and within the last one.
      {x40 + "\n", {40, 40, 0}},
      {x40 + "\r\x1A", {40, 41, 0}},
      {std::string(33, 'x'), {33, 33, 0}},
      {std::string(16, '\r'), {0, 16, 16}},
      {std::string(20, '\r') + "x", {0, 21, 20}},
      {std::string(31, '\r') + "\n", {0, 31, 31}},
      // Past whole stretches of 64, where low bytes that are not special
      // (a tab, a NUL) may stand.
      {std::string(64, '\t') + std::string(1, '\0') + x40 + "\n",
       {105, 105, 0}},
      {std::string(130, 'x') + "\x1A", {130, 130, 0}},
  };
  for (const Scanners& scanners : kVersions) {
    for (const auto& c : cases) {
      EXPECT_EQ(c.found, scan(scanners, c.text))
          << scanners.name << " on " << testing::PrintToString(c.text);
    }
  }
}

// Every byte that matters, and some that only resemble them, at every
// position of texts up to two stretches of 64 bytes and a part of a third
// long, after plain bytes and after a run of CRs.
TEST(TextScan, VersionsAgreeAtEveryPosition) {
  const char bytes[] = {'\n', '\r',   kEndOfText, '\0',   '\t',  '\x1B',
                        'x',  '\x8A', '\x8D',     '\x9A', '\xFF'};
  for (size_t size = 1; size <= 144; ++size) {
    for (size_t at = 0; at < size; ++at) {
      for (const char byte : bytes) {
        for (const char before : {'p', '\r'}) {
          std::string text = std::string(at, before) + byte;
          text += std::string(size - text.size(), 'q');
          const Found portable = scan(kVersions[0], text);
          const Found reader = scan(kVersions[1], text);
          ASSERT_EQ(portable, reader) << testing::PrintToString(text);
        }
      }
    }
  }
}

// Where a header line may begin, for "ICON=": a first letter whose fifth
// byte fits, or that a CR may stand within, or too near the end to tell;
// and the end-of-text byte.
TEST(TextScan, FindsWhereAPrefixMayBegin) {
  const std::string x40(40, 'x');
  const struct {
    std::string text;
    size_t found;
  } cases[] = {
      {"", 0},
      {"xxxx", 4},
      {"ICON=a\n", 0},
      {"ab\nICON=a\n", 3},
      {"ICON ICON.I\nxxxxxx", 18},
      {"I\rCON=", 0},
      {"ICO\rN=", 0},
      {x40 + "ICON", 40},  // the rest is past the end
      {x40 + "I", 40},
      {x40 + "\x1A" + "ICON=", 40},
      {"IIIIIIIIIIIIIIIIIIIIIIIIIICON=", 25},
      {x40 + "Ixxx=" + x40, 40},  // the byte four on is all it asks
  };
  for (const auto& version :
       {find_possible_prefix_portable, find_possible_prefix}) {
    for (const auto& c : cases) {
      EXPECT_EQ(c.found, version(c.text.data(), c.text.size(), 'I', '=', 4))
          << testing::PrintToString(c.text);
    }
  }
}

// Both versions agree with a first letter, a last letter, a CR and the
// end-of-text byte at every pair of positions of texts up to three blocks
// long.
TEST(TextScan, PrefixSearchVersionsAgree) {
  const char bytes[] = {'I', '=', '\r', kEndOfText, '\xC9', 'x'};
  for (size_t size = 1; size <= 48; ++size) {
    for (size_t at = 0; at < size; ++at) {
      for (size_t then = at; then < size && then <= at + 5; ++then) {
        for (const char first : bytes) {
          for (const char second : bytes) {
            std::string text(size, 'q');
            text[at] = first;
            if (then > at) text[then] = second;
            ASSERT_EQ(
                find_possible_prefix_portable(text.data(), size, 'I', '=', 4),
                find_possible_prefix(text.data(), size, 'I', '=', 4))
                << testing::PrintToString(text);
          }
        }
      }
    }
  }
}

}  // namespace
