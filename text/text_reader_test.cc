// text_reader_test.cc - lines read with CRs dropped and the end-of-text
// byte, lines passed over unread, and the round trip through written text.
#include "text/text_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "icon/icon_format.h"
#include "text/text_picture.h"
#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"
#include "tests/visible.h"

namespace {

// The lines a reader delivers from `bytes`, each as read; "|END" is appended
// once the reader says it met the end of the text.
std::vector<std::string> lines_of(const std::string& bytes) {
  const int fd = memory_file(bytes);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  EXPECT_TRUE(text_reader_prime(reader.get()));
  std::vector<std::string> lines;
  char line[kLineBytes];
  while (size_t length = text_read_line(reader.get(), line)) {
    EXPECT_EQ('\0', line[length]);
    lines.emplace_back(line, length);
  }
  EXPECT_TRUE(reader->at_end);
  EXPECT_EQ(0u, text_read_line(reader.get(), line));  // it stays at its end
  close_file(fd);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextReader, CarriageReturnsDroppedWherever) {
  EXPECT_EQ(Lines({"abc\n", "d\n"}), lines_of("ab\rc\r\nd\r\n"));
  EXPECT_EQ(Lines({"abc\n", "d\n"}), lines_of("abc\nd\n"));
  EXPECT_EQ(Lines({"\n"}), lines_of("\r\r\r\n\r\r"));
  EXPECT_EQ(Lines(), lines_of(std::string(5000, '\r')));
}

TEST(TextReader, EndOfTextByte) {
  EXPECT_EQ(Lines({"ab\n", "c"}), lines_of("ab\nc\x1A"
                                           "d\nmore\n"));
  EXPECT_EQ(Lines(), lines_of("\x1A"
                              "abc\n"));
  EXPECT_EQ(Lines(), lines_of(std::string(3000, '\r') + "\x1A\r\n"));
}

TEST(TextReader, LastLineWithoutNewlineAndEmptyText) {
  EXPECT_EQ(Lines({"a\n", "bc"}), lines_of("a\nbc"));
  EXPECT_EQ(Lines(), lines_of(""));
  EXPECT_EQ(Lines({std::string("a\0b\n", 4)}),
            lines_of(std::string("a\0b\n", 4)));
}

TEST(TextReader, AtMost1023CharactersToARead) {
  const std::string x1022(1022, 'x');
  const std::string x1023(1023, 'x');
  EXPECT_EQ(Lines({x1022 + "\n"}), lines_of(x1022 + "\n"));
  EXPECT_EQ(Lines({x1023, "\n"}), lines_of(x1023 + "\n"));
  EXPECT_EQ(Lines({x1023, x1023, "yy\n"}), lines_of(x1023 + x1023 + "yy\n"));
  // The CRs do not count towards the 1023.
  EXPECT_EQ(Lines({x1022 + "\n"}), lines_of(std::string(600, 'x') + "\r\r" +
                                            std::string(422, 'x') + "\r\n"));
}

// The same rules applied to the whole text at once, with no buffer at all.
Lines model_lines(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    if (c == '\x1A') break;
    if (c != '\r') text += c;
  }
  Lines lines;
  std::string line;
  for (const char c : text) {
    line += c;
    if (c == '\n' || line.size() == 1023) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TEST(TextReader, LinesAndCarriageReturnsAcrossTheBuffer) {
  // Every shift puts another byte of the same rows at the buffer's boundary:
  // the CR, the LF, a pixel, a long line's cut, the end-of-text byte.
  std::string rows;
  for (int i = 0; i < 30; ++i) rows += std::string(44, char('a' + i)) + "\r\n";
  rows += std::string(1500, 'L') + "\r\r\n" + "tail\x1A" + "ignored\n";
  for (size_t shift = 0; shift < 1600; shift += 7) {
    const std::string bytes =
        std::string(kTextReaderBytes - 1400 + shift, 'p') + rows;
    EXPECT_EQ(model_lines(bytes), lines_of(bytes)) << "shift " << shift;
  }
  for (size_t at = kTextReaderBytes - 3; at <= kTextReaderBytes + 3; ++at) {
    std::string bytes(2 * kTextReaderBytes, '\r');
    bytes[at] = '\n';
    bytes[at + 1] = 'q';
    EXPECT_EQ(model_lines(bytes), lines_of(bytes)) << "newline at " << at;
  }
}

// Every pair of different characters that the text stream leaves alone
// carries a row through a written and read-back text unchanged.
TEST(RoundTrip, EveryPairOfCharactersThroughTheTextStreams) {
  auto usable = [](int c) {
    return c != 0 && c != '\r' && c != '\n' && c != 0x1A;
  };
  std::string text;
  srand(1);
  std::vector<PackedRow> rows;
  std::vector<char> on_chars, off_chars;
  for (int on = 1; on < 256; ++on) {
    for (int off = 1; off < 256; ++off) {
      if (on == off || !usable(on) || !usable(off)) continue;
      PackedRow row;
      for (unsigned char& byte : row.bytes)
        byte = static_cast<unsigned char>(rand());
      append_with_line_ends(
          &text, render_row(row.bytes, char(on), char(off)).chars, kRowPixels);
      append_with_line_ends(&text, "\n", 1);
      rows.push_back(row);
      on_chars.push_back(char(on));
      off_chars.push_back(char(off));
    }
  }
  const int fd = memory_file(text);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  char line[kLineBytes];
  int mismatches = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(size_t(kRowPixels + 1), text_read_line(reader.get(), line))
        << "on-char " << int(uint8_t(on_chars[i])) << ", off-char "
        << int(uint8_t(off_chars[i]));
    const PackedRow packed = pack_row(line, on_chars[i]);
    rows[i].bytes[5] &= 0xF0;
    // The first few pairs that break are named; a broken conversion breaks
    // thousands.
    if (memcmp(rows[i].bytes, packed.bytes, kRowBytes) != 0 &&
        ++mismatches <= 5) {
      ADD_FAILURE() << "on-char " << int(uint8_t(on_chars[i])) << ", off-char "
                    << int(uint8_t(off_chars[i])) << ": the row came back as "
                    << visible(line);
    }
  }
  EXPECT_EQ(0, mismatches);
  EXPECT_EQ(0u, text_read_line(reader.get(), line));
  close_file(fd);
}

// What a search for the first line that begins with "ICON=" delivers, and
// the line read after it.
struct SearchOutcome {
  std::string found;
  std::string next_line;
};

SearchOutcome search_in(const std::string& bytes, bool line_by_line) {
  const int fd = memory_file(bytes);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  char line[kLineBytes];
  SearchOutcome outcome;
  size_t length;
  if (line_by_line) {
    while ((length = text_read_line(reader.get(), line)) != 0 &&
           strncmp(line, "ICON=", 5) != 0) {
    }
  } else {
    length = text_read_line_starting_with(reader.get(), "ICON=", 5, line);
  }
  outcome.found.assign(line, length);
  outcome.next_line.assign(line, text_read_line(reader.get(), line));
  close_file(fd);
  return outcome;
}

// The search finds what reading every line would: whatever the buffer shows
// of the lines it passes over (a CR among their first characters, the end of
// the text before a newline, a line longer than one read).
TEST(TextReader, SearchFindsWhatReadingEveryLineFinds) {
  const std::string x1022(1022, 'x');
  const std::string texts[] = {
      "abc\nICON=x\n",
      "ICON=x\nabc\n",
      "ICON\nabc\n",
      "\n\n",
      "IC\rON=x\n",
      "ab\rc\nd\n",
      "abcdef\r\nICON=d\n",
      "abc",
      "ab\x1A"
      "c\nICON=d\n",
      x1022 + "\nICON=d\n",
      x1022 + "x\nICON=d\n",
      x1022 + "xICON=d\n",
      // The end of the text one byte short of a whole read: the read before
      // it is not passed over, nor the end.
      std::string(2045, 'x') +
          "\x1A"
          "ICON=d\n",
      // A read through more than a buffer of CRs, passed over in parts.
      "abcdef" + std::string(2 * kTextReaderBytes, '\r') +
          std::string(1017, 'q') + "ICON=q\n",
      "",
      "ICON=",
      "a\nICON=last",
  };
  for (const std::string& text : texts) {
    const SearchOutcome model = search_in(text, true);
    const SearchOutcome outcome = search_in(text, false);
    EXPECT_EQ(visible(model.found), visible(outcome.found)) << visible(text);
    EXPECT_EQ(visible(model.next_line), visible(outcome.next_line))
        << visible(text);
  }
}

// `size` bytes of `pattern` over and over.
std::string repeated(const std::string& pattern, size_t size) {
  std::string text;
  while (text.size() < size) text += pattern;
  text.resize(size);
  return text;
}

// Over texts of several buffers, of each kind that the search passes over
// in its own way, with a header (or one with a CR among its characters)
// after a line end or in the middle of a line or read, about a buffer's end
// or far from it, or after the end-of-text byte.
TEST(TextReader, SearchThroughManyBuffersFindsWhatReadingEveryLineFinds) {
  const std::string fillers[] = {
      std::string(44, '0') + "\r\n",                    // rows
      "IABC=" + std::string(39, '0') + "\r\nINFO=x\n",  // lines almost headers
      "\n",                                             // lines of one byte
      "\r0\r1\r\r\n",  // a CR before every byte
      "0",             // no line end at all
      "x\rx",          // nor one in long reads
      "\r0",           // nor with a CR before every byte
  };
  const std::string headers[] = {"ICON=pic.icn\r\n", "I\rCON=\rpic.icn\n",
                                 "\x1A"
                                 "ICON=pic.icn\n"};
  const size_t before[] = {kTextReaderBytes - 3, kTextReaderBytes + 1,
                           2 * kTextReaderBytes - 1023, 3 * 1023, 70000};
  for (const std::string& filler : fillers) {
    for (const std::string& header : headers) {
      for (const size_t size : before) {
        for (const char* join : {"", "\n"}) {
          const std::string text = repeated(filler, size) + join + header +
                                   repeated(filler, kTextReaderBytes);
          const SearchOutcome model = search_in(text, true);
          const SearchOutcome outcome = search_in(text, false);
          const std::string where = visible(filler) + " then " +
                                    visible(join + header) + " after " +
                                    std::to_string(size);
          EXPECT_EQ(visible(model.found), visible(outcome.found)) << where;
          EXPECT_EQ(visible(model.next_line), visible(outcome.next_line))
              << where;
        }
      }
    }
  }
  // Every shift puts another byte of long lines, their CRs and a header at
  // the buffer's end, where the search passes over the read that the end
  // cuts and finishes it in the next buffer.
  const std::string lines = std::string(1500, 'L') + "\r\r\n" +
                            "ab\r\rICON=x\r\n" + std::string(1022, 'y') +
                            "\r\n" + std::string(600, 'z') + "\r\r" +
                            std::string(423, 'z') + "ICON=z\n";
  for (size_t shift = 0; shift < 3600; shift += 5) {
    const std::string text =
        std::string(kTextReaderBytes - 3560 + shift, 'p') + "\n" + lines;
    const SearchOutcome model = search_in(text, true);
    const SearchOutcome outcome = search_in(text, false);
    EXPECT_EQ(visible(model.found), visible(outcome.found)) << shift;
    EXPECT_EQ(visible(model.next_line), visible(outcome.next_line)) << shift;
  }
}

}  // namespace
