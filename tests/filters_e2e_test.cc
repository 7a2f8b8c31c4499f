// filters_e2e_test.cc - icntopbm and pbmtoicn run as a user runs them, and
// beside netpbm's own programs: netpbm reads from every PBM icntopbm writes
// the pixels pixdump shows, pbmtoicn makes of every PBM netpbm reads the
// icon of the pixels netpbm sees, and a bad input gets its one message with
// nothing written.
#include <sys/stat.h>

#include <cstdlib>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/host_programs.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

constexpr int kWidth = 44;
constexpr int kHeight = 32;
const std::string kIconHeader("\x01\x00\x01\x00\x2C\x00\x20\x00", 8);

// A picture as its 32 rows, each 44 of '1' (black, an on pixel) or '0' and
// a newline, so that a difference shows where in the picture it is.
using Pixels = std::string;

// The pixels of 44 x 32 digits, whatever stands between them (pixdump's
// CR LF, say); empty, and a failure, for any other count.
Pixels pixels_of_digits(const std::string& text) {
  Pixels pixels;
  int in_row = 0;
  for (const char c : text) {
    if (c != '0' && c != '1') continue;
    pixels += c;
    if (++in_row == kWidth) {
      pixels += '\n';
      in_row = 0;
    }
  }
  if (pixels.size() != size_t(kHeight * (kWidth + 1))) {
    ADD_FAILURE() << "not 44 x 32 pixels: " << visible(text);
    return "";
  }
  return pixels;
}

// The pixels of 32 rows of 6 bytes, the leftmost pixel the highest bit, as
// an icon and a raw PBM hold them; with `lowest_first` the lowest, as an X
// bitmap holds them.
Pixels pixels_of_rows(const std::string& rows, bool lowest_first = false) {
  std::string digits;
  for (size_t row = 0; row < size_t(kHeight) && rows.size() >= 192; ++row) {
    for (int x = 0; x < kWidth; ++x) {
      const int byte = rows[row * 6 + size_t(x / 8)] & 0xFF;
      const int bit = lowest_first ? 1 << (x % 8) : 0x80 >> (x % 8);
      digits += (byte & bit) != 0 ? '1' : '0';
    }
  }
  return pixels_of_digits(digits);
}

// netpbm's plain PBM of an icon: its header, then the digits.
Pixels pixels_of_plain_pbm(const std::string& pbm) {
  if (pbm.compare(0, 9, "P1\n44 32\n") != 0) {
    ADD_FAILURE() << "no plain PBM of 44 x 32: " << visible(pbm);
    return "";
  }
  return pixels_of_digits(pbm.substr(9));
}

// An X bitmap of 44 x 32 as pbmtoxbm writes it: the bytes after its "{".
Pixels pixels_of_xbm(const std::string& xbm) {
  std::string bytes;
  const size_t brace = xbm.find('{');
  for (size_t at = xbm.find("0x", brace);
       brace != std::string::npos && at != std::string::npos;
       at = xbm.find("0x", at + 2)) {
    bytes += char(std::strtoul(xbm.c_str() + at, nullptr, 16));
  }
  if (bytes.size() != 192) {
    ADD_FAILURE() << "no X bitmap of 44 x 32: " << visible(xbm);
    return "";
  }
  return pixels_of_rows(bytes, true);
}

// The icon file of `pixels`, the spare bits of its rows 0.
std::string icon_of(const Pixels& pixels) {
  std::string icon = kIconHeader;
  for (int row = 0; row < kHeight; ++row) {
    std::string bits(6, '\0');
    for (int x = 0; x < kWidth; ++x) {
      const size_t at = size_t(row * (kWidth + 1) + x);
      if (at < pixels.size() && pixels[at] == '1')
        bits[size_t(x / 8)] = char(bits[size_t(x / 8)] | (0x80 >> (x % 8)));
    }
    icon += bits;
  }
  return icon;
}

// The PBMs of an icon as netpbm's own writers lay them out: the raw one
// holds its rows, the spare bits 0; the plain one a line of digits a row.
std::string raw_pbm_of(const std::string& icon) {
  return "P4\n44 32\n" + with_spare_bits_cleared(icon).substr(8);
}
std::string plain_pbm_of(const Pixels& pixels) {
  return "P1\n44 32\n" + pixels;
}

// The reason to skip a test whose peer is netpbm: the first of `programs`
// that is not installed; empty when all are.
std::string netpbm_missing(std::initializer_list<const char*> programs) {
  for (const char* program : programs) {
    if (program_on_path(program).empty())
      return std::string("netpbm is not installed: no ") + program;
  }
  return "";
}

// What the netpbm program `words` (its name, then its arguments) writes to
// standard output for `input`; it is to succeed.
std::string netpbm(const std::vector<std::string>& words,
                   const std::string& input) {
  Invocation invocation;
  invocation.program = program_on_path(words[0]);
  invocation.host_program = true;
  invocation.args.assign(words.begin() + 1, words.end());
  invocation.dir = "/";
  invocation.standard_input = input;
  const RunResult run = run_program(invocation);
  EXPECT_EQ(0, run.exit_status) << describe_host_run(words, run);
  return run.standard_output;
}

// What a tool under test run in `dir` writes to standard output; it is to
// succeed and say nothing.
std::string tool_output(const std::string& program, const std::string& dir,
                        const std::vector<std::string>& args,
                        const std::string& input = "") {
  Invocation invocation = invocation_for(program, dir, args);
  invocation.standard_input = input;
  const RunResult run = run_program(invocation);
  EXPECT_EQ(0, run.exit_status) << program;
  EXPECT_EQ("", visible(run.standard_error)) << program;
  return run.standard_output;
}

// Icons that a fault of bit order, of row order or of the spare bits would
// change, by a name to trace them by: the gallery's, patterns, random ones.
Files sample_icons() {
  Files icons = example_icons();
  icons["all off"] = icon_with_rows(std::string(6, '\0'));
  icons["all on"] = icon_with_rows("\xFF\xFF\xFF\xFF\xFF\xF0");
  icons["all on, spare bits set"] = icon_with_rows(std::string(6, '\xFF'));
  icons["spare bits alone"] = icon_with_rows(std::string("\0\0\0\0\0\x0F", 6));
  std::string checkerboard = kIconHeader;
  std::string corners = kIconHeader;
  for (int row = 0; row < kHeight; ++row) {
    checkerboard +=
        row % 2 == 0 ? "\xAA\xAA\xAA\xAA\xAA\xA0" : "\x55\x55\x55\x55\x55\x50";
    corners += row == 0 || row == kHeight - 1
                   ? std::string("\x80\0\0\0\0\x10", 6)
                   : std::string(6, '\0');
  }
  icons["checkerboard"] = checkerboard;
  icons["a pixel in each corner"] = corners;
  std::mt19937 random(1408);
  for (int i = 0; i < 6; ++i)
    icons["random " + std::to_string(i)] = random_icon(&random);
  return icons;
}

// netpbm reads from icntopbm's PBM, raw or plain, the pixels pixdump shows;
// the plain PBM is netpbm's plain form of the raw one, and the raw one
// netpbm's raw form of the plain one, byte for byte.
TEST(IcnToPbm, NetpbmReadsThePixelsPixdumpShows) {
  const std::string missing =
      netpbm_missing({"pnmtoplainpnm", "pbmtoxbm", "pamtopnm"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  for (const auto& [name, icon] : sample_icons()) {
    SCOPED_TRACE(name);
    write_file(dir.path("in.icn"), icon);
    const Pixels pixels = pixels_of_digits(
        tool_output(PIXDUMP_PROGRAM, dir.root, {"-s", "in.icn"}));
    const std::string raw = tool_output(ICNTOPBM_PROGRAM, dir.root, {"in.icn"});
    const std::string plain =
        tool_output(ICNTOPBM_PROGRAM, dir.root, {"-plain", "in.icn"});
    const std::string netpbm_plain = netpbm({"pnmtoplainpnm"}, raw);
    EXPECT_EQ(pixels, pixels_of_plain_pbm(netpbm_plain));
    EXPECT_EQ(pixels, pixels_of_xbm(netpbm({"pbmtoxbm"}, raw)));
    EXPECT_EQ(visible(netpbm_plain), visible(plain));
    EXPECT_EQ(visible(netpbm({"pamtopnm"}, plain)), visible(raw));
  }
}

// A PBM and the pixels it holds.
struct Picture {
  std::string name;
  std::string pbm;
  Pixels pixels;
};

// The pixels of a picture that is neither symmetric nor periodic, so that
// a flip, a transposition or a shift shows.
Pixels lopsided_pixels() {
  std::string digits;
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x)
      digits += (row * 3 + x * x) % 7 < 3 || x == row ? '1' : '0';
  }
  return pixels_of_digits(digits);
}

// `text` with every LF made CR LF.
std::string with_crlf(const std::string& text) {
  std::string crlf;
  for (const char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// The digits of `pixels` in lines of the lengths given, in turn.
std::string digits_in_lines(const Pixels& pixels,
                            std::initializer_list<size_t> lengths) {
  std::string lines;
  size_t in_line = 0;
  auto length = lengths.begin();
  for (const char c : pixels) {
    if (c == '\n') continue;
    lines += c;
    if (++in_line == *length) {
      lines += '\n';
      in_line = 0;
      if (++length == lengths.end()) length = lengths.begin();
    }
  }
  return lines;
}

// PBMs made by netpbm, and the same pictures with the comments and white
// space a PBM may hold written in by hand.
std::vector<Picture> netpbm_pictures() {
  const Pixels white = pixels_of_digits(std::string(kWidth * kHeight, '0'));
  const Pixels black = pixels_of_digits(std::string(kWidth * kHeight, '1'));
  std::string gray_digits;
  for (int row = 0; row < kHeight; ++row) {
    for (int x = 0; x < kWidth; ++x) gray_digits += (row + x) % 2 ? '1' : '0';
  }
  const Pixels gray = pixels_of_digits(gray_digits);
  // A grey picture, dark where the lopsided one is black, made a PBM.
  const Pixels lopsided = lopsided_pixels();
  std::string pgm = "P5\n44 32\n255\n";
  for (const char c : lopsided) {
    if (c != '\n') pgm += c == '1' ? '\x28' : '\xDC';
  }
  const std::string thresholded = netpbm(
      {"pamtopnm"}, netpbm({"pamthreshold", "-simple", "-threshold=0.5"}, pgm));
  std::vector<Picture> pictures = {
      {"pbmmake -white", netpbm({"pbmmake", "-white", "44", "32"}, ""), white},
      {"pbmmake -black", netpbm({"pbmmake", "-black", "44", "32"}, ""), black},
      {"pbmmake -gray", netpbm({"pbmmake", "-gray", "44", "32"}, ""), gray},
      {"pamthreshold, pamtopnm", thresholded, lopsided},
  };
  for (size_t i = 0, made = pictures.size(); i < made; ++i) {
    pictures.push_back({pictures[i].name + ", pnmtoplainpnm",
                        netpbm({"pnmtoplainpnm"}, pictures[i].pbm),
                        pictures[i].pixels});
  }
  if (thresholded.compare(0, 9, "P4\n44 32\n") != 0) {
    ADD_FAILURE() << "set-up: pamtopnm wrote " << visible(thresholded);
    return pictures;
  }
  const std::string raster = thresholded.substr(9);
  const std::string plain = plain_pbm_of(lopsided);
  const std::string plain_raster = plain.substr(9);
  const std::vector<Picture> written = {
      {"raw, comment after the magic",
       "P4\n# written by a test\n44 32\n" + raster, lopsided},
      {"raw, comments between width and height",
       "P4 44# the width\n\t# and a second line\r\n32\n" + raster, lopsided},
      // A comment right after the height is its one white-space byte.
      {"raw, comment ends the header",
       "P4\n44 32# the raster follows\n" + raster, lopsided},
      {"raw, tabs", "P4\t44\t32\t" + raster, lopsided},
      {"raw, CR LF between the fields, CR after the height",
       "P4\r\n44\r\n32\r" + raster, lopsided},
      // After the height's one white-space byte any byte is the raster's,
      // one that looks like white space or a comment too.
      {"raw, CR LF after the height: the LF is the raster's",
       "P4\n44 32\r\n" + raster.substr(1),
       pixels_of_rows("\n" + raster.substr(1))},
      {"raw, raster begins with a blank and a '#'",
       "P4\n44 32\n #" + raster.substr(2),
       pixels_of_rows(" #" + raster.substr(2))},
      {"plain, CR LF", with_crlf(plain), lopsided},
      {"plain, comments in the header and the raster",
       "P1\n# after the magic\n44 # the width\n# between the two\n32\n" +
           plain_raster.substr(0, 45 * 3) + "# between rows\n" +
           plain_raster.substr(45 * 3, 20) + "#within a row\n" +
           plain_raster.substr(45 * 3 + 20),
       lopsided},
      {"plain, tabs and blanks between digits",
       "P1\t44\t32\t" +
           [&] {
             std::string spaced;
             for (const char c : plain_raster)
               spaced += c == '\n' ? std::string("\t\n") : c + std::string(" ");
             return spaced;
           }(),
       lopsided},
      {"plain, lines of odd lengths",
       "P1\n44 32\n" + digits_in_lines(lopsided, {7, 1, 13, 45, 2, 100}),
       lopsided},
      {"plain, no white space in the raster nor at its end",
       "P1 44 32 " + digits_in_lines(lopsided, {kWidth * kHeight + 1}),
       lopsided},
  };
  pictures.insert(pictures.end(), written.begin(), written.end());
  return pictures;
}

// Each picture's icon holds the pixels netpbm reads from it, which are the
// pixels the picture was made of.
TEST(PbmToIcn, IconHoldsThePixelsNetpbmReads) {
  const std::string missing = netpbm_missing(
      {"pbmmake", "pamthreshold", "pamtopnm", "pnmtoplainpnm", "pbmtoxbm"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  for (const Picture& picture : netpbm_pictures()) {
    SCOPED_TRACE(picture.name);
    EXPECT_EQ(picture.pixels, pixels_of_xbm(netpbm({"pbmtoxbm"}, picture.pbm)))
        << "netpbm reads other pixels from " << visible(picture.pbm);
    EXPECT_EQ(
        visible(icon_of(picture.pixels)),
        visible(tool_output(PBMTOICN_PROGRAM, dir.root, {}, picture.pbm)));
  }
}

// An icon comes back from its PBM byte for byte, raw or plain, its spare
// bits 0.
TEST(FilterRoundTrip, IconThroughEitherPbmAndBack) {
  TempDir dir;
  for (const auto& [name, icon] : sample_icons()) {
    SCOPED_TRACE(name);
    write_file(dir.path("in.icn"), icon);
    for (const bool plain : {false, true}) {
      const std::string pbm =
          tool_output(ICNTOPBM_PROGRAM, dir.root,
                      plain ? std::vector<std::string>{"-plain", "in.icn"}
                            : std::vector<std::string>{"in.icn"});
      EXPECT_EQ(visible(with_spare_bits_cleared(icon)),
                visible(tool_output(PBMTOICN_PROGRAM, dir.root, {}, pbm)))
          << (plain ? "plain" : "raw");
    }
  }
}

enum class Filter { kIcnToPbm, kPbmToIcn };

struct FilterCase {
  Filter filter;
  ProgramCase run;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.run.name; }

std::string icntopbm_says(const std::string& message) {
  return "icntopbm: " + message + "\n";
}
std::string pbmtoicn_says(const std::string& message) {
  return "pbmtoicn: " + message + "\n";
}

std::vector<FilterCase> filter_cases() {
  const std::string face = with_spare_bits_cleared(face_icon());
  const std::string face_raw = raw_pbm_of(face);
  const std::string face_plain = plain_pbm_of(pixels_of_digits(face_text()));
  const std::string no_icon =
      ", where an icon file is 200 bytes beginning with 01 00 01 00 2C 00 20 "
      "00";
  // The advice is a whole pipeline of netpbm's programs, ready to paste,
  // that ends in pbmtoicn.
  const std::string scale = "pamscale -quiet -width=44 -height=32";
  const std::string grey_and_scale = "ppmtopgm -quiet | " + scale;
  const std::string threshold = "pamthreshold -quiet -simple | pamtopnm -quiet";
  const std::string bad_header =
      " is no valid PBM: its width and height must be decimal numbers after "
      "P1 or P4";
  const std::string icn_usage = " (icntopbm -help shows the usage)";
  const std::string pbm_usage = " (pbmtoicn -help shows the usage)";
  const std::string raster = face_raw.substr(9);
  const std::string plain_raster = face_plain.substr(9);
  const Filter kIcn = Filter::kIcnToPbm, kPbm = Filter::kPbmToIcn;
  // The table is laid out by hand, a case to a few lines.
  // clang-format off
  return {
      {kIcn, {.name = "RawFromAFile", .args = {"face.icn"}, .before = {{"face.icn", face_icon()}},
              .out = face_raw}},
      {kIcn, {.name = "PlainFromStandardInput", .args = {"-plain"}, .standard_input = face_icon(),
              .out = face_plain}},
      {kIcn, {.name = "DashIsStandardInput", .args = {"-"}, .standard_input = face_icon(),
              .out = face_raw}},
      // Options as netpbm takes them: two dashes, abbreviated, after the file.
      {kIcn, {.name = "AbbreviatedAfterTheFile", .args = {"face.icn", "--pl"},
              .before = {{"face.icn", face_icon()}}, .out = face_plain}},
      {kIcn, {.name = "DoubleDashThenAFileNamedLikeAnOption", .args = {"--", "-plain"},
              .before = {{"-plain", face_icon()}}, .out = face_raw}},
      {kIcn, {.name = "Length199", .args = {"bad.icn"}, .before = {{"bad.icn", face.substr(0, 199)}},
              .err = icntopbm_says("bad.icn is no icon file: it holds 199 bytes" + no_icon), .status = 1}},
      {kIcn, {.name = "Length201", .standard_input = face + "x",
              .err = icntopbm_says("standard input is no icon file: it holds 201 bytes or more" +
                                   no_icon), .status = 1}},
      {kIcn, {.name = "EmptyStandardInput",
              .err = icntopbm_says("standard input is no icon file: it holds 0 bytes" + no_icon),
              .status = 1}},
      {kIcn, {.name = "HeaderOfSwappedSize", .args = {"bad.icn"},
              .before = {{"bad.icn", std::string("\1\0\1\0\x20\0\x2C\0", 8) + face.substr(8)}},
              .err = icntopbm_says("bad.icn is no icon file: it holds 200 bytes" + no_icon),
              .status = 1}},
      // Given to the wrong filter, the input is told which program reads it.
      {kIcn, {.name = "APbmIsNoIcon", .standard_input = face_raw,
              .err = icntopbm_says("standard input is a netpbm picture, not an icon file: "
                                   "pbmtoicn makes an icon file of a PBM of 44 x 32"),
              .status = 1}},
      {kIcn, {.name = "ATextPictureIsNoIcon", .args = {"face.txt"},
              .before = {{"face.txt", face_text()}},
              .err = icntopbm_says("face.txt is a text picture, not an icon file: pixpack "
                                   "packs it into one"),
              .status = 1}},
      {kIcn, {.name = "AHeadedTextPictureIsNoIcon", .standard_input = "ICON=face.icn\r\n",
              .err = icntopbm_says("standard input is a text picture, not an icon file: "
                                   "pixpack packs it into one"),
              .status = 1}},
      // netpbm's common options, in any case.
      {kIcn, {.name = "CommonOptionsInAnyCase", .args = {"-QUIET", "--Plain", "face.icn"},
              .before = {{"face.icn", face_icon()}}, .out = face_plain}},
      // A control character of a name is escaped: the message stays one line.
      {kIcn, {.name = "NewlineInANameIsEscaped", .args = {"a\nb.icn"},
              .err = icntopbm_says("cannot open a\\nb.icn: No such file or directory"),
              .status = 1, .linux_only = "a newline in a file name"}},
      {kIcn, {.name = "MissingFile", .args = {"nothere.icn"},
              .err = icntopbm_says("cannot open nothere.icn: No such file or directory"),
              .status = 1}},
      // Opened, but no read succeeds.
      {kIcn, {.name = "ADirectory", .args = {"."},
              .err = icntopbm_says("cannot read .: Is a directory"), .status = 1,
              .linux_only = "a directory opened for reading"}},
      {kIcn, {.name = "UnknownOption", .args = {"-x", "face.icn"}, .before = {{"face.icn", face}},
              .err = icntopbm_says("unknown option -x" + icn_usage), .status = 1}},
      // Longer than the option it begins with: no abbreviation of it.
      {kIcn, {.name = "OptionLongerThanAnyKnown", .args = {"--plainer"},
              .err = icntopbm_says("unknown option --plainer" + icn_usage), .status = 1}},
      {kIcn, {.name = "ValueForAnOptionOfNone", .args = {"-plain=yes"},
              .err = icntopbm_says("option -plain takes no value" + icn_usage), .status = 1}},
      {kIcn, {.name = "TwoFiles", .args = {"a.icn", "b.icn"},
              .before = {{"a.icn", face}, {"b.icn", face}},
              .err = icntopbm_says("too many arguments: b.icn" + icn_usage), .status = 1}},
      {kIcn, {.name = "FullStandardOutput", .args = {"face.icn"}, .before = {{"face.icn", face}},
              .standard_output_path = "/dev/full",
              .err = icntopbm_says("cannot write standard output: No space left on device"),
              .status = 1}},

      {kPbm, {.name = "RawToStandardOutput", .standard_input = face_raw, .out = face}},
      {kPbm, {.name = "PlainFromAFile", .args = {"face.pbm"}, .before = {{"face.pbm", face_plain}},
              .out = face}},
      {kPbm, {.name = "DashIsStandardInput", .args = {"-"}, .standard_input = face_plain,
              .out = face}},
      {kPbm, {.name = "OutputAsTheNextArgument", .args = {"-output", "new.icn", "face.pbm"},
              .before = {{"face.pbm", face_raw}}, .changed = {{"new.icn", face}}}},
      {kPbm, {.name = "OutputAbbreviatedAfterEquals", .args = {"--out=new.icn"},
              .standard_input = face_raw, .changed = {{"new.icn", face}}}},
      // Replaced whole: nothing of a longer file is left after the icon.
      {kPbm, {.name = "OutputReplacesALongerFile", .args = {"-o", "old.icn", "face.pbm"},
              .before = {{"face.pbm", face_raw}, {"old.icn", std::string(300, 'x')}},
              .changed = {{"old.icn", face}}}},
      {kPbm, {.name = "DoubleDashThenAFileNamedLikeAnOption", .args = {"--", "-output"},
              .before = {{"-output", face_raw}}, .out = face}},
      // Every bad input: one message, nothing written, exit status 1.
      {kPbm, {.name = "WrongSize", .args = {"big.pbm"},
              .before = {{"big.pbm", "P4\n100 50\n" + std::string(13 * 50, '\0')}},
              .err = pbmtoicn_says("big.pbm is 100 x 50 pixels; an icon is 44 x 32: scale it with " +
                                   scale + " big.pbm | " + threshold + " | pbmtoicn -output big.icn"),
              .status = 1}},
      {kPbm, {.name = "WidthAndHeightSwapped",
              .standard_input = "P1\n32 44\n" + std::string(32 * 44, '0'),
              .err = pbmtoicn_says("standard input is 32 x 44 pixels; an icon is 44 x 32: scale it "
                                   "with " + scale + " | " + threshold + " | pbmtoicn -output icon.icn"),
              .status = 1}},
      // A grey or colour picture is scaled where its size is not the icon's.
      {kPbm, {.name = "PlainPgm", .standard_input = "P2\n2 2\n255\n0 0\n0 0\n",
              .err = pbmtoicn_says("standard input is a PGM (greys), not a PBM: make it one with " +
                                   scale + " | " + threshold + " | pbmtoicn -output icon.icn"),
              .status = 1}},
      {kPbm, {.name = "RawPgm", .args = {"grey.pgm"},
              .before = {{"grey.pgm", "P5\n44 32\n255\n" + std::string(44 * 32, '\x80')}},
              .err = pbmtoicn_says("grey.pgm is a PGM (greys), not a PBM: make it one with "
                                   "pamthreshold -quiet -simple grey.pgm | pamtopnm -quiet | "
                                   "pbmtoicn -output grey.icn"),
              .status = 1}},
      {kPbm, {.name = "PlainPpm", .args = {"-output", "red.icn"},
              .standard_input = "P3\n1 1\n255\n255 0 0\n",
              .err = pbmtoicn_says("standard input is a PPM (colours), not a PBM: make it one with "
                                   "ppmtopgm -quiet | " + scale + " | " + threshold +
                                   " | pbmtoicn -output red.icn"),
              .status = 1}},
      {kPbm, {.name = "RawPpm", .standard_input = "P6\n44 32\n255\n" + std::string(44 * 32 * 3, '\0'),
              .err = pbmtoicn_says("standard input is a PPM (colours), not a PBM: make it one with "
                                   "ppmtopgm -quiet | pamthreshold -quiet -simple | pamtopnm -quiet | "
                                   "pbmtoicn -output icon.icn"),
              .status = 1}},
      // What pamthreshold writes; and a PAM that may be transparent.
      {kPbm, {.name = "BlackAndWhitePam", .args = {"bw.pam"},
              .before = {{"bw.pam", "P7\nWIDTH 44\nHEIGHT 32\nDEPTH 1\nMAXVAL 1\n"
                                    "TUPLTYPE BLACKANDWHITE\nENDHDR\n" + std::string(44 * 32, '\0')}},
              .err = pbmtoicn_says("bw.pam is a PAM, not a PBM: make it one with pamtopng -quiet "
                                   "bw.pam | pngtopnm -quiet -mix -background=white | " + grey_and_scale +
                                   " | " + threshold + " | pbmtoicn -output bw.icn"),
              .status = 1}},
      {kPbm, {.name = "RawRasterCutShort", .standard_input = "P4\n44 32\n" + raster.substr(0, 100),
              .err = pbmtoicn_says("standard input is cut short: its raster ends after 16 of 32 rows"),
              .status = 1}},
      {kPbm, {.name = "RawRasterOneByteShort", .args = {"short.pbm"},
              .before = {{"short.pbm", "P4\n44 32\n" + raster.substr(0, 191)}},
              .err = pbmtoicn_says("short.pbm is cut short: its raster ends after 31 of 32 rows"),
              .status = 1}},
      {kPbm, {.name = "PlainRasterCutShort",
              .standard_input = "P1\n44 32\n" + plain_raster.substr(0, 45 * 10 + 20),
              .err = pbmtoicn_says("standard input is cut short: its raster ends after 10 of 32 rows"),
              .status = 1}},
      {kPbm, {.name = "HeaderAlone", .standard_input = "P4\n44 32\n",
              .err = pbmtoicn_says("standard input is cut short: its raster ends after 0 of 32 rows"),
              .status = 1}},
      {kPbm, {.name = "PlainRasterOfOtherDigits",
              .standard_input = "P1\n44 32\n" + plain_raster.substr(0, 100) + "2",
              .err = pbmtoicn_says("standard input is no valid plain PBM: its raster holds "
                                   "something else than 0, 1, white space and comments"),
              .status = 1}},
      {kPbm, {.name = "Empty", .err = pbmtoicn_says("standard input is empty: no PBM in it"),
              .status = 1}},
      // A PNG is laid on white, as its transparent pixels would be black.
      {kPbm, {.name = "APng", .args = {"my face.png"},
              .before = {{"my face.png", "\x89PNG\r\n\x1A\n"}},
              .err = pbmtoicn_says("my face.png is a PNG, not a PBM: make an icon of it with "
                                   "pngtopnm -quiet -mix -background=white 'my face.png' | " +
                                   grey_and_scale + " | " + threshold + " | pbmtoicn -output 'my face.icn'"),
              .status = 1}},
      {kPbm, {.name = "Garbage", .args = {"face.gif"}, .before = {{"face.gif", "GIF89a"}},
              .err = pbmtoicn_says("face.gif is no netpbm picture (it does not begin with P1 or "
                                   "P4): make an icon of it with anytopnm face.gif | " + grey_and_scale +
                                   " | " + threshold + " | pbmtoicn -output face.icn"),
              .status = 1}},
      // Given to the wrong filter, the input is told which program reads it.
      {kPbm, {.name = "AnIconFile", .args = {"face.icn"}, .before = {{"face.icn", face_icon()}},
              .err = pbmtoicn_says("face.icn is an icon file already, not a PBM: icntopbm makes "
                                   "a PBM of it"),
              .status = 1}},
      {kPbm, {.name = "ATextPicture", .args = {"face.txt"}, .before = {{"face.txt", face_text()}},
              .err = pbmtoicn_says("face.txt is a text picture, not a PBM: pixpack packs it into "
                                   "an icon file"),
              .status = 1}},
      {kPbm, {.name = "HeightNotANumber", .standard_input = "P4\n44 thirty-two\n",
              .err = pbmtoicn_says("standard input" + bad_header), .status = 1}},
      // A header that ends before the size is whole is cut short.
      {kPbm, {.name = "HeaderCutShort", .standard_input = "P4\n44",
              .err = pbmtoicn_says("standard input is cut short: it ends in its header, before "
                                   "its width and height are whole"),
              .status = 1}},
      // Too large for any number a netpbm program reads, also where a long
      // has 32 bits.
      {kPbm, {.name = "WidthOfElevenDigits", .standard_input = "P4\n99999999999 32\n",
              .err = pbmtoicn_says("standard input is no PBM a netpbm program reads: its width "
                                   "or height is larger than 2147483647"),
              .status = 1}},
      // netpbm's common options, in any case; -output - is standard output.
      {kPbm, {.name = "CommonOptionsInAnyCase", .args = {"-Quiet", "-PLAIN", "-output", "-"},
              .standard_input = face_raw, .out = face}},
      {kPbm, {.name = "NewlineInANameIsEscaped", .args = {"a\nb.pbm"},
              .err = pbmtoicn_says("cannot open a\\nb.pbm: No such file or directory"),
              .status = 1, .linux_only = "a newline in a file name"}},
      {kPbm, {.name = "MissingFile", .args = {"nothere.pbm"},
              .err = pbmtoicn_says("cannot open nothere.pbm: No such file or directory"),
              .status = 1}},
      {kPbm, {.name = "ADirectory", .args = {"."},
              .err = pbmtoicn_says("cannot read .: Is a directory"), .status = 1,
              .linux_only = "a directory opened for reading"}},
      {kPbm, {.name = "UnknownOption", .args = {"-x"},
              .err = pbmtoicn_says("unknown option -x" + pbm_usage), .status = 1}},
      {kPbm, {.name = "OutputWithoutItsValue", .args = {"face.pbm", "-output"},
              .before = {{"face.pbm", face_raw}},
              .err = pbmtoicn_says("option -output needs a value" + pbm_usage), .status = 1}},
      {kPbm, {.name = "OutputOfAnEmptyName", .args = {"-output=", "face.pbm"},
              .before = {{"face.pbm", face_raw}},
              .err = pbmtoicn_says("option -output needs a value" + pbm_usage), .status = 1}},
      {kPbm, {.name = "VersionToAFullDisk", .args = {"-version"}, .standard_output_path = "/dev/full",
              .err = pbmtoicn_says("cannot write standard output: No space left on device"),
              .status = 1, .linux_only = "/dev/full"}},
      {kPbm, {.name = "TwoFiles", .args = {"a.pbm", "b.pbm"},
              .before = {{"a.pbm", face_raw}, {"b.pbm", face_raw}},
              .err = pbmtoicn_says("too many arguments: b.pbm" + pbm_usage), .status = 1}},
      // A bad input leaves the output file as it was.
      {kPbm, {.name = "BadInputLeavesTheOutput", .args = {"-output", "old.icn"},
              .before = {{"old.icn", face}}, .standard_input = "P4\n100 50\n",
              .err = pbmtoicn_says("standard input is 100 x 50 pixels; an icon is 44 x 32: scale "
                                   "it with " + scale + " | " + threshold +
                                   " | pbmtoicn -output old.icn"),
              .status = 1}},
      {kPbm, {.name = "OutputIsTheInput", .args = {"-output", "f.pbm", "f.pbm"},
              .before = {{"f.pbm", face_raw}},
              .err = pbmtoicn_says("f.pbm is the input itself: nothing written"), .status = 1}},
      {kPbm, {.name = "OutputIsTheInputByAnotherName", .args = {"-output", "./f.pbm", "$DIR/f.pbm"},
              .before = {{"f.pbm", face_raw}},
              .err = pbmtoicn_says("./f.pbm is the input itself: nothing written"), .status = 1}},
      {kPbm, {.name = "OutputIsStandardInput", .args = {"-output", "f.pbm"},
              .before = {{"f.pbm", face_raw}}, .standard_input_path = "$DIR/f.pbm",
              .err = pbmtoicn_says("f.pbm is the input itself: nothing written"), .status = 1,
              .linux_only = "a Linux descriptor as standard input has no Windows file identity "
                            "under wine (WindowsRedirection has cmd open it)"}},
      {kPbm, {.name = "OutputIsASecondLinkOfTheInput", .args = {"-output", "g.pbm", "f.pbm"},
              .before = {{"f.pbm", face_raw}, {"g.pbm => f.pbm", ""}},
              .err = pbmtoicn_says("g.pbm is the input itself: nothing written"), .status = 1}},
      {kPbm, {.name = "OutputInAMissingDirectory", .args = {"-output", "nodir/x.icn", "f.pbm"},
              .before = {{"f.pbm", face_raw}},
              .err = pbmtoicn_says("cannot open nodir/x.icn for writing: No such file or directory"),
              .status = 1}},
      {kPbm, {.name = "OutputToAFullDisk", .args = {"-output", "/dev/full", "f.pbm"},
              .before = {{"f.pbm", face_raw}},
              .err = pbmtoicn_says("cannot write /dev/full: No space left on device"),
              .status = 1, .linux_only = "/dev/full"}},
      {kPbm, {.name = "FullStandardOutput", .args = {"f.pbm"}, .before = {{"f.pbm", face_raw}},
              .standard_output_path = "/dev/full",
              .err = pbmtoicn_says("cannot write standard output: No space left on device"),
              .status = 1}},
  };
  // clang-format on
}

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, Run) {
  const FilterCase& c = GetParam();
  check_case(
      c.filter == Filter::kIcnToPbm ? ICNTOPBM_PROGRAM : PBMTOICN_PROGRAM,
      c.run);
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterTest, testing::ValuesIn(filter_cases()),
                         [](const testing::TestParamInfo<FilterCase>& param) {
                           return std::string(param.param.filter ==
                                                      Filter::kIcnToPbm
                                                  ? "Icntopbm"
                                                  : "Pbmtoicn") +
                                  param.param.run.name;
                         });

// -help and -version, by any of their names, answer on standard output and
// do nothing else, a file named or not.
TEST(FilterHelp, UsageAndVersionOnStandardOutput) {
  const struct {
    const char* program;
    const char* name;
    const char* synopsis;
  } filters[] = {
      {ICNTOPBM_PROGRAM, "icntopbm", "usage: icntopbm [-plain] [icnfile]\n"},
      {PBMTOICN_PROGRAM, "pbmtoicn",
       "usage: pbmtoicn [-output icnfile] [pbmfile]\n"},
  };
  TempDir dir;
  for (const auto& filter : filters) {
    for (const char* help : {"-help", "--help", "-h", "--he"}) {
      SCOPED_TRACE(std::string(filter.name) + " " + help);
      const RunResult run = run_program(
          invocation_for(filter.program, dir.root, {help, "nothere"}));
      EXPECT_EQ(0, run.exit_status);
      EXPECT_EQ("", visible(run.standard_error));
      EXPECT_NE(std::string::npos, run.standard_output.find(filter.synopsis))
          << visible(run.standard_output);
    }
    for (const char* version : {"-version", "--version", "-v"}) {
      SCOPED_TRACE(std::string(filter.name) + " " + version);
      expect_run(
          run_program(invocation_for(filter.program, dir.root, {version})),
          std::string(filter.name) + " " PIXTOOLS_VERSION "\n", "", 0);
    }
    expect_directory(dir.root, {});
  }
}

// Each word quoted for the shell.
std::string shell_words(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += " '";
    for (const char c : word)
      line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "'";
  }
  return line;
}

// The manual's way to invert an icon in place, typed into a shell: the
// icon file is read whole before it is replaced.
TEST(PbmToIcnOutput, InvertsAnIconInPlaceThroughAPipe) {
  const std::string missing = netpbm_missing({"pnminvert"});
  if (!missing.empty()) GTEST_SKIP() << missing;
  TempDir dir;
  std::mt19937 random(32);
  const std::string icon = random_icon(&random);
  write_file(dir.path("f.icn"), icon);
  std::vector<std::string> icntopbm = tool_command(ICNTOPBM_PROGRAM);
  std::vector<std::string> pbmtoicn = tool_command(PBMTOICN_PROGRAM);
  icntopbm.push_back("f.icn");
  pbmtoicn.insert(pbmtoicn.end(), {"-output", "f.icn"});
  Invocation invocation = invocation_for(
      "/bin/sh", dir.root,
      {"-c", shell_words(icntopbm) + " | pnminvert |" + shell_words(pbmtoicn)});
  invocation.host_program = true;
  expect_run(run_program(invocation), "", "", 0);
  std::string inverted = icon;
  for (size_t at = 8; at < inverted.size(); ++at)
    inverted[at] = char(~inverted[at]);
  expect_directory(dir.root, {{"f.icn", with_spare_bits_cleared(inverted)}});
}

// The replaced icon keeps the mode of the file it replaces.
TEST(PbmToIcnOutput, KeepsTheMode) {
  SKIP_ON_WINDOWS("the mode bits of a Linux file");
  TempDir dir;
  write_file(dir.path("f.icn"), icon_with_rows(std::string(6, '\0')));
  write_file(dir.path("face.pbm"), raw_pbm_of(face_icon()));
  ASSERT_EQ(0, chmod(dir.path("f.icn").c_str(), 0604));
  expect_run(run_program(invocation_for(PBMTOICN_PROGRAM, dir.root,
                                        {"-output", "f.icn", "face.pbm"})),
             "", "", 0);
  EXPECT_EQ(visible(with_spare_bits_cleared(face_icon())),
            visible(read_file(dir.path("f.icn"))));
  struct stat after;
  ASSERT_EQ(0, stat(dir.path("f.icn").c_str(), &after));
  EXPECT_EQ(0604u, after.st_mode & 07777);
}

}  // namespace
