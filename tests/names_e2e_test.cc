// names_e2e_test.cc - the names that come back: an icon dumped with its
// header and packed again lands in the file it came from, whatever its name
// holds, and a text packed by name gives the icon beside it.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"
#include "tests/process.h"
#include "tests/temp_dir.h"

namespace {

#ifdef TOOLS_ON_WINDOWS
constexpr bool kToolsOnWindows = true;
#else
constexpr bool kToolsOnWindows = false;
#endif

// The face icon with every pixel flipped, as packing its dump with -n0 gives
// it: the spare bits stay 0.
std::string inverted_face() {
  std::string icon = face_icon();
  for (size_t at = 8; at < icon.size(); ++at) {
    icon[at] = static_cast<char>(~icon[at]);
    if ((at - 8) % 6 == 5) icon[at] = static_cast<char>(icon[at] & 0xF0);
  }
  return icon;
}

// `files` with every directory above them, as make_files() and
// expect_directory() take them.
Files with_directories(Files files) {
  Files all = files;
  for (const auto& [name, unused] : files) {
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      all[name.substr(0, slash + 1)] = "";
    }
  }
  return all;
}

struct NameCase {
  std::string typed;     // as given to the tool, from the directory "work"
  std::string file;      // the file it names, from the test's directory
  bool windows = false;  // a form of the Windows programs alone
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.typed; }

class HeaderNameTest : public testing::TestWithParam<NameCase> {};

// pixdump -s -h NAME | pixpack -w -h -s -n0 inverts the icon where it is:
// the header names it as it was typed, and nothing else is written.
TEST_P(HeaderNameTest, DumpedAndPackedBackInPlace) {
  const NameCase& c = GetParam();
  if (c.windows && !kToolsOnWindows) GTEST_SKIP() << "a Windows form";
  TempDir dir;
  make_files(dir.root,
             with_directories({{"work/", ""}, {c.file, face_icon()}}));
  const RunResult dump = run_program(
      invocation_for(PIXDUMP_PROGRAM, dir.path("work"), {"-s", "-h", c.typed}));
  expect_run(dump, "ICON=" + c.typed + "\r\n" + face_text(), "", 0);
  Invocation pack = invocation_for(PIXPACK_PROGRAM, dir.path("work"),
                                   {"-w", "-h", "-s", "-n0"});
  pack.standard_input = dump.standard_output;
  expect_run(run_program(pack), "", "", 0);
  expect_directory(
      dir.root, with_directories({{"work/", ""}, {c.file, inverted_face()}}));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, HeaderNameTest,
    testing::Values(
        NameCase{"face.icn", "work/face.icn"},
        NameCase{"my face.icn", "work/my face.icn"},
        NameCase{"my icons/face.icn", "work/my icons/face.icn"},
        NameCase{"my icons/my face.icn", "work/my icons/my face.icn"},
        NameCase{"v1.2.icn", "work/v1.2.icn"},
        NameCase{"icons.d/a.b.c.icn", "work/icons.d/a.b.c.icn"},
        NameCase{"FACE.ICN", "work/FACE.ICN"},
        NameCase{"Face.Icn", "work/Face.Icn"},
        NameCase{"./face.icn", "work/face.icn"},
        NameCase{"../up.icn", "up.icn"},
        NameCase{"../my icons/a b.c.icn", "my icons/a b.c.icn"},
        NameCase{"My Icons\\f ace.icn", "work/My Icons/f ace.icn", true},
        NameCase{"Z:face.v2.ICN", "work/face.v2.ICN", true},
        NameCase{"..\\a b.icn", "a b.icn", true}),
    [](const testing::TestParamInfo<NameCase>& param) {
      std::string name;
      for (const char c : param.param.typed) {
        name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name + std::to_string(param.index);
    });
// clang-format on

// A header with a note after a name that ends in .icn, and names that do
// not end in .icn, keep their old meaning: cut at white space and at the
// first dot of the file's own name.
TEST(HeaderNames, ANoteOrAnotherEndingIsCut) {
  const std::string text = face_text();
  for (const auto& [header, file] :
       std::vector<std::pair<std::string, std::string>>{
           {"ICON=face.icn  a note", "face.icn"},
           {"ICON=face.icn\tdrawn by hand", "face.icn"},
           {"ICON=my face", "my.icn"},
           {"ICON=face", "face.icn"},
           {"ICON=v1.2", "v1.icn"},
           {"ICON=face.icn   ", "face.icn"},
           {"ICON=", ".icn"}}) {
    SCOPED_TRACE(header);
    TempDir dir;
    write_file(dir.path("all.txt"), header + "\r\n" + text);
    expect_run(run_program(invocation_for(PIXPACK_PROGRAM, dir.root,
                                          {"-h", "all.txt"})),
               "", "", 0);
    expect_directory(
        dir.root, {{"all.txt", header + "\r\n" + text}, {file, face_icon()}});
  }
}

// pixpack names an icon after its text file: the file's own name is cut at
// its first white space or dot, and the directory part stays whole.
TEST(TextNames, TheIconGoesBesideTheText) {
  const struct {
    const char* typed;
    const char* text;  // from the test's directory
    const char* icon;
    bool windows;
  } cases[] = {
      {"face.txt", "work/face.txt", "work/face.icn", false},
      {"my face.txt", "work/my face.txt", "work/my.icn", false},
      {"my icons/face.txt", "work/my icons/face.txt", "work/my icons/face.icn",
       false},
      {"v1.2.txt", "work/v1.2.txt", "work/v1.icn", false},
      {"FACE.TXT", "work/FACE.TXT", "work/FACE.icn", false},
      {"./face.txt", "work/face.txt", "work/face.icn", false},
      {"../icons.d/face.txt", "icons.d/face.txt", "icons.d/face.icn", false},
      {"My Icons\\face.txt", "work/My Icons/face.txt", "work/My Icons/face.icn",
       true},
      {"Z:my face.txt", "work/my face.txt", "work/my.icn", true},
  };
  for (const auto& c : cases) {
    if (c.windows && !kToolsOnWindows) continue;
    SCOPED_TRACE(c.typed);
    TempDir dir;
    make_files(dir.root,
               with_directories({{"work/", ""}, {c.text, face_text()}}));
    expect_run(run_program(invocation_for(PIXPACK_PROGRAM, dir.path("work"),
                                          {c.typed})),
               "", "", 0);
    EXPECT_EQ(face_icon(), read_file(dir.path(c.icon)));
  }
}

}  // namespace
