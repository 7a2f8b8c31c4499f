// round_trip_e2e_test.cc - icons dumped by pixdump and packed by pixpack come
// back byte for byte, with the spare bits of every row cleared.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/temp_dir.h"
#include "tests/visible.h"

namespace {

// Bytes the text stream itself gives a meaning to cannot stand for a pixel:
// NUL ends a row, CR is dropped, LF ends a line and 0x1A ends the text.
// A Windows program takes no byte above 0x7F alone as an argument.
bool can_stand_for_a_pixel(int c) {
#ifdef TOOLS_ON_WINDOWS
  if (c > 0x7F) return false;
#endif
  return c != 0x00 && c != '\r' && c != '\n' && c != 0x1A;
}

std::vector<std::pair<char, char>> character_pairs(std::mt19937* random) {
  const std::pair<char, char> chosen[] = {
      {'1', '0'},       {'0', '1'},  {'#', '.'},       {' ', '#'},
      {'#', ' '},       {'\t', ' '}, {'\xFF', '\xE9'}, {'\xE9', '\xFF'},
      {'\x7F', '\x01'}, {'I', 'C'},  {'=', 'O'}};
  std::vector<std::pair<char, char>> pairs;
  for (const auto& [on, off] : chosen) {
    if (can_stand_for_a_pixel(on & 0xFF) && can_stand_for_a_pixel(off & 0xFF))
      pairs.emplace_back(on, off);
  }
  while (pairs.size() < 24) {
    const int on = int((*random)() % 256), off = int((*random)() % 256);
    if (on != off && can_stand_for_a_pixel(on) && can_stand_for_a_pixel(off)) {
      pairs.emplace_back(char(on), char(off));
    }
  }
  return pairs;
}

RunResult run_in(const std::string& program, const std::string& dir,
                 const std::vector<std::string>& args) {
  return run_program(invocation_for(program, dir, args));
}

// Every icon of a set, dumped into one headed text and packed from it.
TEST(RoundTrip, HeaderedTextOfManyIcons) {
  std::mt19937 random(2026);
  std::vector<std::string> icons;
  for (int i = 0; i < 12; ++i) icons.push_back(random_icon(&random));
  icons.push_back(icon_with_rows(std::string(6, '\xFF')));
  icons.push_back(icon_with_rows(std::string(6, '\0')));
  icons.push_back(face_icon());
  for (const auto& [on, off] : character_pairs(&random)) {
    SCOPED_TRACE(visible(std::string{on}) + " on, " +
                 visible(std::string{off}) + " off");
    TempDir icon_dir, text_dir;
    std::vector<std::string> dump_args = {"-s", "-h", std::string("-n") + on,
                                          std::string("-f") + off};
    for (size_t i = 0; i < icons.size(); ++i) {
      write_file(icon_dir.path("icon" + std::to_string(i) + ".icn"), icons[i]);
      dump_args.push_back("icon" + std::to_string(i) + ".icn");
    }
    const RunResult dump = run_in(PIXDUMP_PROGRAM, icon_dir.root, dump_args);
    ASSERT_EQ(0, dump.exit_status) << visible(dump.standard_error);
    write_file(text_dir.path("all.txt"), dump.standard_output);

    const RunResult pack = run_in(PIXPACK_PROGRAM, text_dir.root,
                                  {"-h", std::string("-n") + on, "all.txt"});
    ASSERT_EQ(0, pack.exit_status) << visible(pack.standard_error);
    Files expected = {{"all.txt", dump.standard_output}};
    for (size_t i = 0; i < icons.size(); ++i) {
      expected["icon" + std::to_string(i) + ".icn"] =
          with_spare_bits_cleared(icons[i]);
    }
    expect_directory(text_dir.root, expected);
  }
}

// One icon through a text file of its own and back over the icon file.
TEST(RoundTrip, PlainTextFileBackOverTheIcon) {
  std::mt19937 random(44);
  const std::string icon = random_icon(&random);
  TempDir dir;
  write_file(dir.path("face.icn"), icon);
  ASSERT_EQ(0, run_in(PIXDUMP_PROGRAM, dir.root, {"-n@", "-f-", "face.icn"})
                   .exit_status);
  ASSERT_EQ(
      0,
      run_in(PIXPACK_PROGRAM, dir.root, {"-w", "-n@", "face.txt"}).exit_status);
  EXPECT_EQ(visible(with_spare_bits_cleared(icon)),
            visible(read_file(dir.path("face.icn"))));
}

}  // namespace
