// convert_text_source_test.cc - header lines, the icon names they give, and
// the search for the next picture.
#include "pixpack/convert_text_source.h"

#include <memory>
#include <string>

#include "common/file_io.h"
#include "gtest/gtest.h"
#include "tests/descriptors.h"

namespace {

TEST(IsHeaderLine, FiveCharactersExactly) {
  EXPECT_TRUE(is_header_line("ICON=face.icn\n"));
  EXPECT_TRUE(is_header_line("ICON="));
  EXPECT_TRUE(is_header_line("ICON=\n"));
  EXPECT_FALSE(is_header_line("icon=face.icn\n"));
  EXPECT_FALSE(is_header_line("ICON face.icn\n"));
  EXPECT_FALSE(is_header_line(" ICON=face.icn\n"));
  EXPECT_FALSE(is_header_line("ICON"));
  EXPECT_FALSE(is_header_line("ICO\n"));
  EXPECT_FALSE(is_header_line(""));
}

// A text file's name is cut in its own name only: the directory part stays
// whole, blanks and dots included.
TEST(DeriveIconName, CutAtTheOwnNamesFirstWhiteSpaceOrDot) {
  EXPECT_EQ("face.icn", derive_icon_name("face.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face"));
  EXPECT_EQ("my.icn", derive_icon_name("my face.txt"));
  EXPECT_EQ("a.icn", derive_icon_name("a.b.txt"));
  EXPECT_EQ(".icn", derive_icon_name(""));
  EXPECT_EQ("face.icn", derive_icon_name("face\tx.txt"));
  EXPECT_EQ("face.icn", derive_icon_name("face\v"));
  EXPECT_EQ("face.icn", derive_icon_name("face\f"));
  EXPECT_EQ("face.icn", derive_icon_name("face\r"));
  EXPECT_EQ("./face.icn", derive_icon_name("./face.txt"));
  EXPECT_EQ("../icons/face.icn", derive_icon_name("../icons/face.txt"));
  EXPECT_EQ("icons.d/face.icn", derive_icon_name("icons.d/face.txt"));
  EXPECT_EQ("/data/face.icn", derive_icon_name("/data/face.txt"));
  EXPECT_EQ("dir/.icn", derive_icon_name("dir/.hidden"));
  EXPECT_EQ("my icons/face.icn", derive_icon_name("my icons/face.txt"));
  EXPECT_EQ("my icons/my.icn", derive_icon_name("my icons/my face.txt"));
  // Bytes with the high bit set are neither white space nor dots.
  EXPECT_EQ("\xE9\xA0.icn", derive_icon_name("\xE9\xA0.txt"));
  const std::string long_stem(1018, 'n');
  EXPECT_EQ(long_stem + ".icn", derive_icon_name((long_stem + ".txt").c_str()));
}

// A header's name ending in .icn is the name as pixdump was given it;
// any other keeps the cut of white space and of its own name's first dot.
TEST(HeaderIconName, ExactWhenItEndsInIcnElseCut) {
  EXPECT_EQ("face.icn", header_icon_name("face.icn\n"));
  EXPECT_EQ("my face.icn", header_icon_name("my face.icn\n"));
  EXPECT_EQ("my icons/face.icn", header_icon_name("my icons/face.icn\n"));
  EXPECT_EQ("v1.2.icn", header_icon_name("v1.2.icn\n"));
  EXPECT_EQ("FACE.ICN", header_icon_name("FACE.ICN \t\n"));
  EXPECT_EQ("a.Icn", header_icon_name("a.Icn"));
  EXPECT_EQ(" lead.icn", header_icon_name(" lead.icn\n"));
  EXPECT_EQ(".icn", header_icon_name(".icn\n"));
  EXPECT_EQ("./sub/face.icn", header_icon_name("./sub/face.icn\n"));
  // Not ending in .icn: today's rule.
  EXPECT_EQ("face.icn", header_icon_name("face\n"));
  EXPECT_EQ("my.icn", header_icon_name("my face\n"));
  EXPECT_EQ("my.icn", header_icon_name("my icons/face\n"));
  EXPECT_EQ("face.icn", header_icon_name("face.icn  a note\n"));
  EXPECT_EQ("v1.icn", header_icon_name("v1.2.txt\n"));
  EXPECT_EQ("face.icn", header_icon_name("face.icnx\n"));
  EXPECT_EQ("icons.d/face.icn", header_icon_name("icons.d/face.txt"));
  EXPECT_EQ(".icn", header_icon_name(""));
  EXPECT_EQ(".icn", header_icon_name("\n"));
  EXPECT_EQ("x.icn", header_icon_name("x.ic"));
  const std::string long_stem(1018, 'n');
  EXPECT_EQ(long_stem + ".icn", header_icon_name((long_stem + "\n").c_str()));
}

// A text source held in memory, with its reader.
struct MemorySource {
  explicit MemorySource(const std::string& text)
      : fd(memory_file(text)), reader(std::make_unique<TextReader>()) {
    text_reader_start(reader.get(), fd);
  }
  ~MemorySource() { close_file(fd); }
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;

  int fd;
  std::unique_ptr<TextReader> reader;
};

// A line too long for one read goes on as reads of 1023 characters, and one
// of those may be a header line; a search that skips whole reads of a line
// with no end in the buffer must stop at it, and only there.
TEST(ReadNextPicture, HeaderAsALaterReadOfALongLine) {
  for (const size_t reads : {size_t(1), size_t(2), size_t(70)}) {
    std::string text(reads * 1023, 'x');
    text[600] = 'I';  // an I that begins no read
    text += "ICON=a.icn" + std::string(kTextReaderBytes, 'y') + "\n";
    for (int r = 0; r < 32; ++r) text += std::string(44, '1') + "\n";
    MemorySource source(text);
    IconRecord icon;
    std::string name;
    ASSERT_TRUE(read_next_picture(source.reader.get(), true, '1', &icon, &name))
        << reads << " reads before it";
    EXPECT_EQ("a.icn", name) << reads << " reads before it";
  }
}

// Header lines and rows that fall across the reader's buffer are found as
// anywhere else, whether the search skips lines or reads them.
TEST(ReadNextPicture, HeaderAcrossTheBuffer) {
  const std::string ones_row = std::string(44, '1') + "\r\n";
  for (size_t shift = 0; shift < 60; ++shift) {
    std::string text;
    while (text.size() + 101 < kTextReaderBytes - shift)
      text += std::string(99, 'x') + "\r\n";
    text +=
        std::string(kTextReaderBytes - shift - text.size() - 2, 'I') + "\r\n";
    text += "ICON=a.icn\r\n";
    for (int r = 0; r < 32; ++r) text += ones_row;
    text += "tail\r\nICON=b.icn";  // without its newline: no picture

    MemorySource source(text);
    TextReader* reader = source.reader.get();
    IconRecord icon;
    std::string name;
    ASSERT_TRUE(read_next_picture(reader, true, '1', &icon, &name))
        << "shift " << shift;
    EXPECT_EQ("a.icn", name) << "shift " << shift;
    for (int r = 0; r < kRowCount; ++r) {
      EXPECT_EQ(0xF0, icon_row(icon, r)[5])
          << "shift " << shift << " row " << r;
    }
    EXPECT_FALSE(read_next_picture(reader, true, '1', &icon, &name))
        << "shift " << shift;
  }
}

}  // namespace
