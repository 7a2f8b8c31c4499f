// picture_reader_test.cc - the search for the next picture of a text
// source.
#include "text/picture_reader.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"

namespace {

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
    while (text.size() + 103 <= kTextReaderBytes - shift)  // 2 or more left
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
