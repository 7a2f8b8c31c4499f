// text_scan_test.cc - the reader's scanners. Where the build has SSE2 the
// two that pass over whole buffers come in different codes (SSE2's, and
// AVX2's on a machine that has it), and each must find what the portable
// one finds.
#include "text/text_scan.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

using SpecialByteSearch = size_t (*)(const char* from, size_t size);

struct SpecialByteVersion {
  const char* name;
  SpecialByteSearch search;
};

// The portable version first, then every other this build and this
// machine can run.
std::vector<SpecialByteVersion> special_byte_searches() {
  std::vector<SpecialByteVersion> all = {
      {"portable", find_special_byte_portable},
      {"the reader's", find_special_byte}};
#if defined(PIXTOOLS_SCAN_WITH_SSE2)
  all.push_back({"SSE2", find_special_byte_sse2});
  if (machine_has_avx2()) all.push_back({"AVX2", find_special_byte_avx2});
#endif
  return all;
}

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

// What the line scanners find in `text`. The copy must hold the plain
// bytes, and nothing may be written past the text's length.
Found scan(const std::string& text) {
  constexpr char kGuard = '#';
  std::vector<char> copy(text.size() + 32, kGuard);
  Found found;
  found.plain = copy_plain_bytes(copy.data(), text.data(), text.size());
  EXPECT_EQ(text.substr(0, found.plain), std::string(copy.data(), found.plain));
  EXPECT_EQ(std::string(32, kGuard), std::string(copy.end() - 32, copy.end()))
      << "written past the end";
  found.line_end = find_line_end(text.data(), text.size());
  found.carriage_returns = count_carriage_returns(text.data(), text.size());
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
      // Past whole stretches of 128, where low bytes that are not special
      // (a tab, a NUL) may stand.
      {std::string(64, '\t') + std::string(1, '\0') + x40 + "\n",
       {105, 105, 0}},
      {std::string(200, '\t') + std::string(60, '\0') + "\r", {260, 261, 0}},
      {std::string(130, 'x') + "\x1A", {130, 130, 0}},
  };
  const std::vector<SpecialByteVersion> all = special_byte_searches();
  for (const auto& c : cases) {
    EXPECT_EQ(c.found, scan(c.text)) << testing::PrintToString(c.text);
    // The special byte without the copy.
    for (const SpecialByteVersion& version : all) {
      EXPECT_EQ(c.found.plain, version.search(c.text.data(), c.text.size()))
          << version.name << " on " << testing::PrintToString(c.text);
    }
  }
}

// Every byte that matters, and some that only resemble them, at every
// position of texts up to two stretches of 128 bytes and a part of a third
// long (of every length up to 48, then of lengths that leave every
// remainder of a block), after plain bytes and after a run of CRs.
TEST(TextScan, SpecialByteVersionsAgreeAtEveryPosition) {
  const std::vector<SpecialByteVersion> all = special_byte_searches();
  const char bytes[] = {'\n', '\r',   kEndOfText, '\0',   '\t',  '\x1B',
                        'x',  '\x8A', '\x8D',     '\x9A', '\xFF'};
  for (size_t size = 1; size <= 272; size += size < 48 ? 1 : 13) {
    for (size_t at = 0; at < size; ++at) {
      for (const char byte : bytes) {
        for (const char before : {'p', '\r'}) {
          std::string text = std::string(at, before) + byte;
          text += std::string(size - text.size(), 'q');
          const size_t portable = all[0].search(text.data(), text.size());
          for (size_t v = 1; v < all.size(); ++v) {
            ASSERT_EQ(portable, all[v].search(text.data(), text.size()))
                << all[v].name << " on " << testing::PrintToString(text);
          }
        }
      }
    }
  }
}

// Where `count` characters end, and how many the text lacks, CRs aside;
// and the last LF.
struct Passed {
  size_t past;
  size_t lacking;
  size_t last_newline;
  bool operator==(const Passed&) const = default;
};

void PrintTo(const Passed& passed, std::ostream* os) {
  *os << "{past " << passed.past << ", lacking " << passed.lacking
      << ", last newline " << passed.last_newline << "}";
}

Passed pass(const std::string& text, size_t count) {
  Passed passed{0, count, 0};
  passed.past = pass_characters(text.data(), text.size(), &passed.lacking);
  passed.last_newline = find_last_newline(text.data(), text.size());
  return passed;
}

TEST(TextScan, PassesCharactersAndFindsTheLastNewline) {
  const struct {
    std::string text;
    size_t count;
    Passed passed;
  } cases[] = {
      {"", 0, {0, 0, 0}},
      {"", 3, {0, 3, 0}},
      {"abc", 0, {0, 0, 3}},
      {"abc", 2, {2, 0, 3}},
      // The CRs before the last character are passed, not those after it.
      {"a\r\rbc", 2, {4, 0, 5}},
      {"ab\r\r", 2, {2, 0, 4}},
      {"\r\r", 1, {2, 1, 2}},
      // An LF is a character; the last of them is found from the end.
      {"ab\ncd\n", 3, {3, 0, 5}},
      {"\n" + std::string(40, 'x'), 41, {41, 0, 0}},
      {std::string(40, '\r') + "x\n" + std::string(40, '\r'), 2, {42, 0, 41}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.passed, pass(c.text, c.count))
        << testing::PrintToString(c.text) << " for " << c.count;
  }
}

using PrefixSearch = size_t (*)(const char* from, size_t size,
                                const char* prefix, size_t prefix_length);

struct PrefixSearchVersion {
  const char* name;
  PrefixSearch search;
};

// The portable version first, then every other this build and this machine
// can run.
std::vector<PrefixSearchVersion> prefix_searches() {
  std::vector<PrefixSearchVersion> all = {
      {"portable", find_prefix_or_end_portable},
      {"the reader's", find_prefix_or_end}};
#if defined(PIXTOOLS_SCAN_WITH_SSE2)
  all.push_back({"SSE2", find_prefix_or_end_sse2});
  if (machine_has_avx2()) all.push_back({"AVX2", find_prefix_or_end_avx2});
#endif
  return all;
}

size_t search(PrefixSearch version, const std::string& text,
              const std::string& prefix) {
  return version(text.data(), text.size(), prefix.data(), prefix.size());
}

// Where "ICON=" begins, CRs aside, or the text ends; anywhere in the
// buffer, for the reader judges where its reads begin.
TEST(TextScan, FindsWhereThePrefixBeginsOrTheTextEnds) {
  const std::string x40(40, 'x');
  const struct {
    std::string text;
    size_t found;
  } cases[] = {
      {"", 0},
      {"xxxx", 4},
      {"ICON=a\n", 0},
      {"ab\nICON=a\n", 3},
      {"abICON=a\n", 2},
      {"ICON ICON.I\nxxxxxx", 18},
      {"I\rCON=", 0},
      {"ICO\r\r\rN=", 0},
      {"ICON\r=", 0},
      {"\r\rICON=", 2},
      {"IIIIIIIIIIIIIIIIIIIIIIIIIICON=", 25},
      {"IABC=INFO=IXON=ICOX=ICON=", 20},
      // Only a whole prefix counts: the reader reads a read that the
      // buffer cuts.
      {x40 + "ICON", 44},
      {x40 + "ICON\r", 45},
      {x40 + "\x1A" + "ICON=", 40},
      {"ICON\x1A=", 4},
      {"IC\nON=", 6},
      // Past whole blocks, in the last bytes, and at a block's last byte
      // with the next one beyond it.
      {std::string(130, 'x') + "ICON=", 130},
      {std::string(127, 'x') + "I\rCON=", 127},
      {std::string(200, '=') + "\x1A", 200},
  };
  for (const PrefixSearchVersion& version : prefix_searches()) {
    for (const auto& c : cases) {
      EXPECT_EQ(c.found, search(version.search, c.text, "ICON="))
          << version.name << " on " << testing::PrintToString(c.text);
    }
  }
}

// A prefix character, the end-of-text byte and a CR at every pair of
// nearby positions of texts up to two stretches of 128 bytes long: every
// position in the short ones, those about each block's end in the others.
TEST(TextScan, PrefixSearchVersionsAgreeAtEveryPosition) {
  const std::vector<PrefixSearchVersion> all = prefix_searches();
  const char bytes[] = {'I', 'C', '=', '\r', kEndOfText, '\xC9'};
  for (size_t size = 1; size <= 260; size += size < 40 ? 1 : 13) {
    for (size_t at = 0; at < size; ++at) {
      if (size > 40 && (at + 6) % 32 > 12) continue;
      for (size_t then = at; then < size && then <= at + 5; ++then) {
        for (const char first : bytes) {
          for (const char second : bytes) {
            std::string text(size, 'q');
            text[at] = first;
            if (then > at) text[then] = second;
            for (const char* prefix : {"ICON=", "=", "C\xC9"}) {
              const size_t portable = search(all[0].search, text, prefix);
              for (size_t v = 1; v < all.size(); ++v) {
                ASSERT_EQ(portable, search(all[v].search, text, prefix))
                    << all[v].name << ", " << prefix << " in "
                    << testing::PrintToString(text);
              }
            }
          }
        }
      }
    }
  }
}

// After lines that almost begin with it (so that the search looks for two
// characters), the prefix with CRs among its characters at every distance
// from the end of the buffer: in the last bytes, which the kernels take one
// at a time, and about a block's end.
TEST(TextScan, FindsThePrefixAfterLinesThatAlmostBeginIt) {
  std::string lines;
  while (lines.size() < 3 * 4096) lines += "IABC=\nINFO=\r\n";
  for (const char* prefix : {"I\rC\rO\rN\r=", "IC\rON=", "ICON="}) {
    for (size_t tail = 0; tail <= 140; ++tail) {
      const std::string text = lines + prefix + std::string(tail, 'x');
      for (const PrefixSearchVersion& version : prefix_searches()) {
        EXPECT_EQ(lines.size(), search(version.search, text, "ICON="))
            << version.name << " on " << testing::PrintToString(prefix)
            << " and " << tail << " more bytes";
      }
    }
  }
}

// A prefix whose last character is doubled, right after the candidate at
// which the search has met enough that are not the prefix to change what
// it looks for, whatever their number.
TEST(TextScan, FindsThePrefixWhereTheSearchChanges) {
  for (size_t misses = 10; misses <= 20; ++misses) {
    std::string text;
    for (size_t i = 0; i < misses; ++i) text += "x=";
    const size_t found = text.size() + 1;
    text += "xN==" + std::string(100, 'x');
    for (const PrefixSearchVersion& version : prefix_searches()) {
      EXPECT_EQ(found, search(version.search, text, "N=="))
          << version.name << " after " << misses;
    }
  }
}

// Long texts where the search has to change what it looks for, again and
// again: lines whose last character is the prefix's and whose others are
// the prefix's too, in many mixes, with CRs, line ends and the prefix
// itself among them; and prefixes that repeat a character, where a change
// must look back for a prefix that began before the place it changed at.
// Where the prefix or the end of the text would come early, its first byte
// is made another, so that the search goes on through most of the text.
TEST(TextScan, PrefixSearchVersionsAgreeWhereManyPlacesAlmostBeginIt) {
  const std::vector<PrefixSearchVersion> all = prefix_searches();
  const char* const pieces[] = {
      "IABC=", "INFO=", "IXON=", "ICOX=",  "ICON ", "IC",
      "ON=",   "=",     "\r",    "\r\r\r", "\n",    "xxxxxxxxxxxxxxxx",
      "N=N="};
  srand(7);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    const size_t length = static_cast<size_t>(rand() % 20000);
    while (text.size() < length) {
      text += pieces[rand() % (sizeof pieces / sizeof *pieces)];
      if (rand() % 400 == 0) text += "I\rC\rO\rN\r=";
      if (rand() % 2000 == 0) text += kEndOfText;
    }
    for (const char* prefix : {"ICON=", "N=N=", "ON="}) {
      std::string searched = text;
      size_t portable = 0;
      for (;;) {
        portable += find_prefix_or_end_portable(searched.data() + portable,
                                                searched.size() - portable,
                                                prefix, strlen(prefix));
        if (portable >= searched.size() * 3 / 4) break;
        searched[portable] = 'x';
      }
      for (size_t v = 1; v < all.size(); ++v) {
        ASSERT_EQ(portable, search(all[v].search, searched, prefix))
            << all[v].name << ", " << prefix << " in round " << round;
      }
    }
  }
}

}  // namespace
