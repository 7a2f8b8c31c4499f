// strict_e2e_test.cc - pixpack --strict run as a user runs it: a picture
// that is not 32 rows of 44 on-chars and off-chars is refused with its
// error line, and nothing is written for it; without --strict the same
// pictures pack as they always have.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"

namespace {

constexpr size_t kRowSize = 46;  // 44 characters and CR LF

// `text` with row `row` (from 1) made `row_text`.
std::string with_row(std::string text, int row, const std::string& row_text) {
  return text.replace(static_cast<size_t>(row - 1) * kRowSize, kRowSize - 2,
                      row_text);
}

// The first `rows` rows of `text`.
std::string first_rows(const std::string& text, int rows) {
  return text.substr(0, static_cast<size_t>(rows) * kRowSize);
}

std::vector<ProgramCase> strict_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();  // '1' on, '0' off
  const std::string drawn = replace_chars(text, '#', '.');
  const std::string blank = icon_with_rows(std::string(6, '\0'));
  const std::string ones =
      icon_with_rows(std::string("\xFF\xFF\xFF\xFF\xFF\xF0", 6));
  const std::string ones_text = repeated_row(std::string(44, '1'));
  const std::string zeros_row = std::string(44, '0') + "\r\n";
  // The pictures drawn wrong, each once. Every character cut or added is an
  // off pixel, so that the default reading packs each into the face.
  const std::string row43 = with_row(text, 5, text.substr(4 * kRowSize, 43));
  const std::string row46 =
      with_row(text, 12, text.substr(11 * kRowSize, 44) + "00");
  const std::string rows31 = first_rows(text, 31);
  const std::string rows33 = text + zeros_row;
  const std::string block =  // U+2588 for on, '.' for off
      repeated_row("\xE2\x96\x88" + std::string(43, '.'));
  const Files bad = {{"row43.txt", row43},   {"row46.txt", row46},
                     {"rows31.txt", rows31}, {"rows33.txt", rows33},
                     {"drawn.txt", drawn},   {"empty.txt", ""}};
  // Header lines on lines 1, 34, 66 and 100, a note on line 99.
  const std::string headed = "ICON=a.icn\r\n" + text + "ICON=b.icn\r\n" +
                             first_rows(text, 31) + "ICON=c.icn\r\n" +
                             ones_text + "a note\r\nICON=d.icn\r\n" +
                             with_row(text, 3, std::string(44, '#'));
  // The table is laid out by hand, a case to a few lines.
  // clang-format off
  return {
      {.name = "GoodPicturePasses", .args = {"--strict", "-n#", "drawn.txt"},
       .before = {{"drawn.txt", drawn}}, .changed = {{"drawn.icn", face}}},
      // An editor may drop the last newline: the last row is whole all the
      // same (by default its 44th character is taken for the newline).
      {.name = "LastRowWithoutItsNewline", .args = {"--strict", "ones.txt"},
       .before = {{"ones.txt", ones_text.substr(0, ones_text.size() - 2)}},
       .changed = {{"ones.icn", ones}}},
      {.name = "RowOf43", .args = {"--strict", "row43.txt"}, .before = {{"row43.txt", row43}},
       .err = error_line("row 5 (line 5) has 43 characters, not 44:", "row43.txt"), .status = 1},
      {.name = "RowOf46", .args = {"--strict", "row46.txt"}, .before = {{"row46.txt", row46}},
       .err = error_line("row 12 (line 12) has 46 characters, not 44:", "row46.txt"), .status = 1},
      {.name = "ThirtyOneRows", .args = {"--strict", "rows31.txt"}, .before = {{"rows31.txt", rows31}},
       .err = error_line("picture has 31 rows, not 32 (the text ends after line 31):", "rows31.txt"),
       .status = 1},
      {.name = "ThirtyThreeRowsInPlainMode", .args = {"--strict", "rows33.txt"},
       .before = {{"rows33.txt", rows33}},
       .err = error_line("picture has more than 32 rows (a 33rd on line 33):", "rows33.txt"), .status = 1},
      {.name = "EndOfTextByteWithinThePicture", .args = {"--strict", "cut.txt"},
       .before = {{"cut.txt", first_rows(text, 10) + "\x1A" + text.substr(10 * kRowSize)}},
       .err = error_line("picture has 10 rows, not 32 (an end-of-text byte 0x1A on line 11):", "cut.txt"),
       .status = 1},
      {.name = "ThirtyThirdRowInHeaderMode", .args = {"--strict", "-h", "all.txt"},
       .before = {{"all.txt", "ICON=a.icn\r\n" + text + zeros_row}},
       .err = error_line("picture has more than 32 rows (a 33rd on line 34):", "all.txt"), .status = 1},
      // Forgetting -n# on a drawing of # and '.'.
      {.name = "StrayCharacter", .args = {"--strict", "drawn.txt"}, .before = {{"drawn.txt", drawn}},
       .err = error_line("row 2 (line 2), column 17: character '#' is neither the on-char '1' "
                         "nor the off-char '.':", "drawn.txt"),
       .status = 1},
      {.name = "OnCharOfThreeBytes", .args = {"--strict", "-n\xE2\x96\x88", "block.txt"},
       .before = {{"block.txt", block}},
       .err = error_line("on-char must be one byte, not a character of several:", "block.txt"),
       .status = 1},
      {.name = "EmptyText", .args = {"--strict", "empty.txt"}, .before = {{"empty.txt", ""}},
       .err = error_line("text is empty:", "empty.txt"), .status = 1},
      // The empty pipe of a failed dump leaves the old icon as it was.
      {.name = "EmptyStandardInputOverAnIcon", .args = {"--strict", "-w", "-s", "-oface.icn"},
       .before = {{"face.icn", face}},
       .err = error_line("text is empty:", "standard input"), .status = 1},
      // Each refused picture has its line and counts one; a header line
      // within the rows ends a picture and names the next.
      {.name = "HeadedTextGoesOnAfterARefusal", .args = {"--strict", "-h", "all.txt"},
       .before = {{"all.txt", headed}},
       .err = error_line("picture has 31 rows, not 32 (a header line on line 66):", "all.txt") +
              error_line("row 3 (line 103), column 1: character '#' is neither the on-char '1' "
                         "nor the off-char '0':", "all.txt"),
       .changed = {{"all.txt", headed}, {"a.icn", face}, {"c.icn", ones}}, .status = 2},
      // Left to right: the text before --strict packs as before; standard
      // input, converted after the last argument, is checked.
      {.name = "TakenLeftToRight", .args = {"row46.txt", "--strict", "-s"},
       .before = {{"row46.txt", row46}}, .standard_input = row46,
       .err = error_line("row 12 (line 12) has 46 characters, not 44:", "standard input"),
       .changed = {{"row46.icn", face}}, .status = 1},
      {.name = "WithoutStrictAsBefore",
       .args = {"row43.txt", "row46.txt", "rows31.txt", "rows33.txt", "drawn.txt", "empty.txt"},
       .before = bad,
       .changed = {{"row43.icn", face}, {"row46.icn", face}, {"rows31.icn", face},
                   {"rows33.icn", face}, {"drawn.icn", blank}, {"empty.icn", blank}}},
  };
  // clang-format on
}

class StrictTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(StrictTest, Run) { check_case(PIXPACK_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Strict, StrictTest, testing::ValuesIn(strict_cases()),
                         [](const testing::TestParamInfo<ProgramCase>& param) {
                           return param.param.name;
                         });

}  // namespace
