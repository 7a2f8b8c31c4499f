// view_e2e_test.cc - pixdump --view and pixpack --view: icons drawn at the
// terminal with half blocks, every byte compared, and no file written.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"

namespace {

const std::string kUpper = "\xE2\x96\x80";  // U+2580
const std::string kLower = "\xE2\x96\x84";  // U+2584
const std::string kFull = "\xE2\x96\x88";   // U+2588

// 44 characters: `pattern` over and over.
std::string repeated(const std::string& pattern, int count) {
  std::string line;
  for (int i = 0; i < count; ++i) line += pattern;
  return line;
}

// An icon whose rows 0 and 1 hold every pixel pair in turn (neither, upper
// only, lower only, both) and whose other rows are off; its view, made
// independently of the tools.
std::string pairs_icon() {
  std::string icon("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);
  const std::string upper("\x66\x66\x66\x66\x66\x60", 6);  // 0110 0110 ...
  const std::string lower("\x33\x33\x33\x33\x33\x30", 6);  // 0011 0011 ...
  icon += upper + lower + std::string(30 * 6, '\0');
  return icon;
}
std::string pairs_view() {
  const std::string blank_line = std::string(44, ' ') + "\n";
  return repeated(" " + kUpper + kFull + kLower, 11) + "\n" +
         repeated(blank_line, 15);
}

// A text picture of the pairs icon with `on` and `off`, CR LF line ends.
std::string pairs_text(char on, char off) {
  const std::string upper = repeated(std::string{off, on, on, off}, 11);
  const std::string lower = repeated(std::string{off, off, on, on}, 11);
  return upper + "\r\n" + lower + "\r\n" +
         repeated(std::string(44, off) + "\r\n", 30);
}

std::vector<ProgramCase> dump_cases() {
  const std::string pairs = pairs_icon();
  const std::string face = face_icon();
  Files icons = {{"pairs.icn", pairs}, {"face.icn", face}};
  // The face's view, from its text picture's rows two at a time.
  const std::string face_text_lf = [] {
    std::string view;
    const std::string text = face_text();
    for (size_t line = 0; line < 16; ++line) {
      const std::string upper = text.substr(2 * line * 46, 44);
      const std::string lower = text.substr((2 * line + 1) * 46, 44);
      for (size_t x = 0; x < 44; ++x) {
        const bool u = upper[x] == '1', l = lower[x] == '1';
        view += u && l ? kFull : u ? kUpper : l ? kLower : " ";
      }
      view += "\n";
    }
    return view;
  }();
  // clang-format off
  return {
      {.name = "EveryPixelPair", .args = {"--view", "pairs.icn", "face.icn"},
       .before = icons,
       .out = "pairs.icn\n" + pairs_view() + "face.icn\n" + face_text_lf},
      // Wherever --view stands, and whatever else the line says, the run
      // shows the icons and writes nothing: not -o's file, not a text file
      // over an old one, not with -w.
      {.name = "OtherOptionsChangeNothing",
       .args = {"-w", "-n#", "-f.", "-h", "-oout.txt", "pairs.icn", "-s", "--view"},
       .before = {{"pairs.icn", pairs}, {"pairs.txt", "old"}},
       .out = "pairs.icn\n" + pairs_view()},
      // An illegal icon file is the usual error line and counts; the
      // others are still shown.
      {.name = "IllegalIconFile", .args = {"--view", "short.icn", "pairs.icn", "missing.icn"},
       .before = {{"short.icn", pairs.substr(0, 199)}, {"pairs.icn", pairs}},
       .out = "pairs.icn\n" + pairs_view(),
       .err = error_line("illegal icn-file:", "short.icn") +
              error_line("cannot open icn-file:", "missing.icn"),
       .status = 2},
      // The name line shows no control character of the name.
      {.name = "NameWithAControlCharacter", .args = {"--view", "a\x1b]0;x.icn"},
       .before = {{"a\x1b]0;x.icn", pairs}},
       .out = "a\\x1b]0;x.icn\n" + pairs_view(),
       .linux_only = "a control character in a file name"},
      {.name = "FullStandardOutput", .args = {"--view", "pairs.icn"}, .before = {{"pairs.icn", pairs}},
       .standard_output_path = "/dev/full",
       .err = error_line("cannot write text file:", "standard output"), .status = 1,
       .linux_only = "/dev/full"},
  };
  // clang-format on
}

std::vector<ProgramCase> pack_cases() {
  const std::string view = pairs_view();
  const std::string hashes = pairs_text('#', '.');
  const std::string two = "ICON=a.icn\r\n" + hashes + "ICON=b.icn\r\n" + hashes;
  // clang-format off
  return {
      // Each picture under the name of the icon file it would write, with
      // -n and -h as they stand, and no icon file written.
      {.name = "HeadersAndOnChar", .args = {"--view", "-n#", "-h", "two.txt"},
       .before = {{"two.txt", two}}, .out = "a.icn\n" + view + "b.icn\n" + view},
      {.name = "PlainTextNamesItsIconFile", .args = {"pairs.txt", "--view"},
       .before = {{"pairs.txt", pairs_text('1', '0')}, {"pairs.icn", "old"}},
       .out = "pairs.icn\n" + view},
      {.name = "OutputNameAndStandardInput", .args = {"--view", "-w", "-oicon.icn", "-s"},
       .standard_input = pairs_text('1', '0'), .out = "icon.icn\n" + view},
      // Under --strict a picture it refuses is its error line, not a view.
      {.name = "StrictRefusesAPicture", .args = {"--view", "--strict", "-n#", "-h", "two.txt"},
       .before = {{"two.txt", "ICON=a.icn\r\n" + hashes.substr(0, 46 * 2) + "ICON=b.icn\r\n" + hashes}},
       .out = "b.icn\n" + view,
       .err = error_line("picture has 2 rows, not 32 (a header line on line 4):", "two.txt"),
       .status = 1},
      {.name = "MissingText", .args = {"--view", "missing.txt"},
       .err = error_line("cannot open text-file:", "missing.txt"), .status = 1},
  };
  // clang-format on
}

class ViewDumpTest : public testing::TestWithParam<ProgramCase> {};
class ViewPackTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(ViewDumpTest, Run) { check_case(PIXDUMP_PROGRAM, GetParam()); }
TEST_P(ViewPackTest, Run) { check_case(PIXPACK_PROGRAM, GetParam()); }

std::string case_name(const testing::TestParamInfo<ProgramCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Pixdump, ViewDumpTest, testing::ValuesIn(dump_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(Pixpack, ViewPackTest, testing::ValuesIn(pack_cases()),
                         case_name);

}  // namespace
