// strict_picture_test.cc - pictures read under --strict: where a picture
// ends, which line a fault is placed on, what is held for the next picture.
#include "text/strict_picture.h"

#include <memory>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "sys/files.h"
#include "tests/descriptors.h"

namespace {

using Verdicts = std::vector<std::string>;

const std::string kOnes(44, '1');
const std::string kZeros(44, '0');

// `count` rows of zeros, each ending in CR LF.
std::string rows(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kZeros + "\r\n";
  return text;
}

std::string verdict_text(const PictureVerdict& verdict) {
  const std::string place = " row " + std::to_string(verdict.row) + " line " +
                            std::to_string(verdict.line);
  switch (verdict.fault) {
    case PictureFault::kNone:
      return "ok";
    case PictureFault::kEmptyText:
      return "empty";
    case PictureFault::kWideOnChar:
      return "wide on-char";
    case PictureFault::kRowLength:
      return "length " + std::to_string(verdict.length) + place;
    case PictureFault::kStrayCharacter:
      return "stray" + place;
    case PictureFault::kNulCharacter:
      return "NUL" + place;
    case PictureFault::kEndsAtTextEnd:
      return "text ends" + place;
    case PictureFault::kEndsAtEndOfText:
      return "end byte" + place;
    case PictureFault::kEndsAtHeaderLine:
      return "header" + place;
    case PictureFault::kExtraRow:
      return "extra" + place;
  }
  return "?";
}

// The verdict on every picture of `text`, each after its icon's name in
// header mode; "row" counts the rows a picture has when it ends early.
Verdicts verdicts(const std::string& text, bool headers,
                  bool several_bytes = false, IconRecord* last_icon = nullptr) {
  const int fd = memory_file(text);
  const auto reader = std::make_unique<TextReader>();
  text_reader_start(reader.get(), fd);
  EXPECT_TRUE(text_reader_prime(reader.get()));
  const auto reading = std::make_unique<StrictReading>();
  strict_reading_start(reading.get(), '1', several_bytes, headers);
  Verdicts found;
  IconRecord icon;
  std::string name;
  PictureVerdict verdict;
  while (read_strict_picture(reader.get(), reading.get(), &icon, &name,
                             &verdict)) {
    found.push_back((headers ? name + " " : "") + verdict_text(verdict));
    if (last_icon != nullptr) *last_icon = icon;
    if (!headers || found.size() > 10) break;
  }
  close_file(fd);
  return found;
}

TEST(ReadStrictPicture, PlainModeEndsAfterItsRows) {
  EXPECT_EQ(Verdicts({"ok"}), verdicts(rows(32), false));
  EXPECT_EQ(Verdicts({"ok"}), verdicts(rows(32) + "\n", false));
  EXPECT_EQ(Verdicts({"ok"}), verdicts(rows(32) + "\r\n\x1A"
                                                  "more",
                                       false));
  EXPECT_EQ(Verdicts({"extra row 33 line 33"}),
            verdicts(rows(32) + "\n\n", false));
  EXPECT_EQ(Verdicts({"extra row 33 line 33"}),
            verdicts(rows(32) + "\nx", false));
  EXPECT_EQ(Verdicts({"extra row 33 line 33"}),
            verdicts(rows(32) + kZeros, false));
  EXPECT_EQ(Verdicts({"text ends row 31 line 31"}), verdicts(rows(31), false));
  EXPECT_EQ(Verdicts({"text ends row 31 line 31"}),
            verdicts(rows(30) + kZeros, false));
  EXPECT_EQ(Verdicts({"length 20 row 32 line 32"}),
            verdicts(rows(31) + kZeros.substr(0, 20), false));
}

// The end-of-text byte hides the rest of the file: rows are missing, not
// short, even when it cuts a row.
TEST(ReadStrictPicture, EndOfTextByteWithinThePicture) {
  EXPECT_EQ(Verdicts({"end byte row 10 line 11"}),
            verdicts(rows(10) + "\x1A" + rows(22), false));
  EXPECT_EQ(Verdicts({"end byte row 10 line 11"}),
            verdicts(rows(10) + "0000\x1A" + rows(22), false));
  EXPECT_EQ(Verdicts({"end byte row 11 line 11"}),
            verdicts(rows(10) + kZeros + "\x1A" + rows(21), false));
  EXPECT_EQ(Verdicts({"empty"}), verdicts("\x1A" + rows(32), false));
}

// A row longer than a read is one row of its whole length, and the lines
// after it keep their numbers.
TEST(ReadStrictPicture, LongLinesCountWhole) {
  EXPECT_EQ(
      Verdicts({"length 3000 row 3 line 3"}),
      verdicts(rows(2) + std::string(3000, '0') + "\n" + rows(29), false));
  EXPECT_EQ(Verdicts({"a.icn ok", "b.icn length 1023 row 2 line 37"}),
            verdicts("ICON=a\n" + rows(32) + std::string(2046, 'x') + "\n" +
                         "ICON=b\n" + rows(1) + std::string(1023, '0') + "\n" +
                         rows(30),
                     true));
}

TEST(ReadStrictPicture, LastRowWithoutItsNewlinePackedWhole) {
  IconRecord icon;
  EXPECT_EQ(Verdicts({"ok"}), verdicts(rows(31) + kOnes, false, false, &icon));
  EXPECT_EQ(0xF0, icon_row(icon, 31)[5]);
  EXPECT_EQ(
      Verdicts({"a.icn ok", "b.icn ok"}),
      verdicts("ICON=a\n" + rows(31) + kOnes + "\nICON=b\n" + rows(31) + kOnes,
               true, false, &icon));
  EXPECT_EQ(0xF0, icon_row(icon, 31)[5]);
}

// A header line within the rows ends the picture and names the next; a
// row right after the 32nd is a 33rd, a note is none.
TEST(ReadStrictPicture, HeaderModePictureBounds) {
  EXPECT_EQ(Verdicts({"a.icn header row 20 line 22", "b.icn ok"}),
            verdicts("ICON=a\n" + rows(20) + "ICON=b\n" + rows(32), true));
  EXPECT_EQ(Verdicts({"a.icn extra row 33 line 34", "b.icn ok"}),
            verdicts("ICON=a\n" + rows(33) + "ICON=b\n" + rows(32), true));
  EXPECT_EQ(
      Verdicts({"a.icn extra row 33 line 34"}),
      verdicts("ICON=a\n" + rows(32) + std::string(40, '0') + "1111", true));
  EXPECT_EQ(Verdicts({"a.icn ok", "b.icn ok"}),
            verdicts("ICON=a\n" + rows(32) + "note\n" + std::string(43, '0') +
                         "#\n\nICON=b\n" + rows(32),
                     true));
  EXPECT_EQ(Verdicts({"a.icn text ends row 0 line 1"}),
            verdicts("ICON=a\n", true));
  EXPECT_EQ(Verdicts({"a.icn ok"}),
            verdicts("ICON=a\n" + rows(32) + "ICON=b", true));
  // The rows of a picture refused early are passed over as notes.
  EXPECT_EQ(Verdicts({"a.icn stray row 2 line 3", "c.icn ok"}),
            verdicts("ICON=a\n" + rows(1) + "#" + kZeros.substr(1) + "\n" +
                         rows(30) + "ICON=c\n" + rows(32),
                     true));
}

TEST(ReadStrictPicture, EmptyTextOnce) {
  EXPECT_EQ(Verdicts({"empty"}), verdicts("", false));
  EXPECT_EQ(Verdicts({"empty"}), verdicts("\r\r\r", false));
  EXPECT_EQ(Verdicts({" empty"}), verdicts("", true));
  EXPECT_EQ(Verdicts(), verdicts("notes\n", true));
  EXPECT_EQ(Verdicts({"length 0 row 1 line 1"}), verdicts("\n", false));
}

TEST(ReadStrictPicture, EveryPictureRefusedForAWideOnChar) {
  EXPECT_EQ(Verdicts({"wide on-char"}), verdicts(rows(32), false, true));
  EXPECT_EQ(
      Verdicts({"a.icn wide on-char", "b.icn wide on-char"}),
      verdicts("ICON=a\n" + rows(32) + "ICON=b\n" + rows(32), true, true));
}

}  // namespace
