// pixpack_e2e_test.cc - pixpack run as a user runs it, every byte compared:
// standard output, standard error, the files in its directory, exit status.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"

namespace {

const std::string kUsage = usage_screen(Tool::kPack);
const std::string kHelp = help_screen(Tool::kPack);

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::vector<ProgramCase> pack_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();
  const std::string blank = icon_with_rows(std::string(6, '\0'));
  const std::string ones =
      icon_with_rows(std::string("\xFF\xFF\xFF\xFF\xFF\xF0", 6));
  const std::string ones_text = repeated_row(std::string(44, '1'));
  const std::string all =
      "ICON=a.icn\r\n" + text + "ICON=b.icn\r\n" + ones_text;
  // Row 10 ends the text: it and every row after it are off.
  const size_t row10 = 10 * 46;
  const std::string cut_face = icon_with_rows(std::string(6, '\0'))
                                   .replace(0, 8 + 60, face.substr(0, 8 + 60));
  const std::string long_stem(240, 'n');
  std::string
      deep_name;  // a header line of 1019 characters, its newline the 1020th
  for (int i = 0; i < 505; ++i) deep_name += "./";
  deep_name += "face";
  // The table is laid out by hand, a case to a few lines.
  // clang-format off
  return {
      {.name = "PlainModeDerivedName", .args = {"face.txt"}, .before = {{"face.txt", text}},
       .changed = {{"face.icn", face}}},
      {.name = "EmptyTextGivesAllOff", .args = {"empty.txt"}, .before = {{"empty.txt", ""}},
       .changed = {{"empty.icn", blank}}},
      {.name = "LineFeedsAloneGiveTheSameIcon", .args = {"face.txt"},
       .before = {{"face.txt", without_cr(text)}},
       .changed = {{"face.icn", face}}},
      {.name = "OnlyTheFirst32LinesCount", .args = {"face.txt"},
       .before = {{"face.txt", text + ones_text}},
       .changed = {{"face.icn", face}}},
      {.name = "EndOfTextByteEndsThePicture", .args = {"face.txt"},
       .before = {{"face.txt", text.substr(0, row10) + "\x1A" + text.substr(row10)}},
       .changed = {{"face.icn", cut_face}}},
      {.name = "OnCharChosen", .args = {"-n#", "face.txt"},
       .before = {{"face.txt", replace_chars(text, '#', '1')}},
       .changed = {{"face.icn", face}}},
      // With a blank as on-char, the digits are off pixels like any other.
      {.name = "BlankOnChar", .args = {"-n", "-ospace.icn", "face.txt", "-oones.icn", "ones.txt"},
       .before = {{"face.txt", replace_chars(text, ' ', '1')}, {"ones.txt", ones_text}},
       .changed = {{"space.icn", face}, {"ones.icn", blank}}},
      {.name = "HeaderModeWritesEveryPicture", .args = {"-h", "all.txt"},
       .before = {{"all.txt", all}},
       .changed = {{"a.icn", face}, {"b.icn", ones}}},
      {.name = "LinesBetweenPicturesSkipped", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "notes\r\nicon=x.icn\r\n" + text + "ICON=a.icn\r\n" + text +
                                  "more notes\r\n\r\nICON=b.icn\r\n" + ones_text + "end\r\n"}},
       .changed = {{"all.txt", "notes\r\nicon=x.icn\r\n" + text + "ICON=a.icn\r\n" + text +
                                 "more notes\r\n\r\nICON=b.icn\r\n" + ones_text + "end\r\n"}, {"a.icn", face}, {"b.icn", ones}}},
      {.name = "NoHeaderLineWritesNothing", .args = {"-h", "face.txt"},
       .before = {{"face.txt", text}}},
      // The 32 lines after a header are its rows, even another header line.
      {.name = "RowsAfterHeaderWhateverTheyHold", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON=a.icn\nICON=b.icn\n" + ones_text}},
       .changed = {{"a.icn", std::string(ones).replace(8, 6, 6, '\0')}}},
      {.name = "HeaderNameCutAtBlank", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON=my face\r\n" + text + "ICON=\r\n" + ones_text}},
       .changed = {{"my.icn", face}, {".icn", ones}}},
      {.name = "LastHeaderWithNewlineGivesAllOff", .args = {"-h", "last.txt"},
       .before = {{"last.txt", text + "ICON=a.icn\r\n"}},
       .changed = {{"a.icn", blank}}},
      {.name = "LastHeaderWithoutNewlineGivesNothing", .args = {"-h", "last.txt"},
       .before = {{"last.txt", text + "ICON=a.icn"}}},
      {.name = "HeaderNamesKeepTheirDirectories", .args = {"-h", "all.txt"},
       .before = {{"sub.d/", ""}, {"all.txt", "ICON=./sub.d/face.icn\r\n" + text}},
       .changed = {{"sub.d/face.icn", face}}},
      {.name = "LongHeaderLineNotTruncated", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON=" + deep_name + "\n" + text}},
       .changed = {{"face.icn", face}},
       .linux_only = "a name past the 260 characters of a Windows path"},
      {.name = "StandardInputGivesPxp", .args = {"-s"}, .standard_input = text,
       .changed = {{"pxp.icn", face}}},
      {.name = "StandardInputNamedByO", .args = {"-oface.icn", "-s"}, .standard_input = text,
       .changed = {{"face.icn", face}}},
      {.name = "StandardInputInHeaderMode", .args = {"-h", "-s"}, .standard_input = all,
       .changed = {{"a.icn", face}, {"b.icn", ones}}},
      // Standard input that cannot be read at all is not an empty picture.
      {.name = "UnreadableStandardInput", .args = {"-s"}, .before = {{"d/", ""}},
       .standard_input_path = "$DIR/d", .err = error_line("cannot open text-file:", "standard input"), .status = 1},
      {.name = "FileNameAfterSCancelsStandardInput", .args = {"-s", "face.txt"},
       .before = {{"face.txt", text}}, .standard_input = ones_text,
       .changed = {{"face.icn", face}}},
      {.name = "SAfterTheLastFileName", .args = {"face.txt", "-s"},
       .before = {{"face.txt", text}}, .standard_input = ones_text,
       .changed = {{"face.icn", face}, {"pxp.icn", ones}}},
      {.name = "NoArguments", .err = kUsage, .status = 1},
      // The usage screen wired to the tool: what answers --help and --version
      // is tested with the command line.
      {.name = "HelpWinsOverEverythingElse", .args = {"-w", "face.txt", "-x", "--help", "--version"},
       .before = {{"face.txt", text}}, .out = kHelp},
      {.name = "OptionsOnly", .args = {"-w", "-h"}},
      // An option given again stays in force.
      {.name = "OptionRepeated", .args = {"-h", "/H", "all.txt"}, .before = {{"all.txt", all}},
       .changed = {{"a.icn", face}, {"b.icn", ones}}},
      {.name = "IllegalOptionEndsTheRunAndCountsOneMore", .args = {"nothere.txt", "-x", "face.txt"},
       .before = {{"face.txt", text}},
       .err = error_line("cannot open text-file:", "nothere.txt") + error_line("illegal option ", "-x"),
       .status = 2},
      {.name = "IllegalOptionEndsTheRunBeforeStandardInput", .args = {"-s", "/x"},
       .standard_input = text, .err = error_line("illegal option ", "/x"), .status = 1},
      {.name = "MissingOperandNotCounted", .args = {"-o", "face.txt"},
       .before = {{"face.txt", text}}, .err = error_line("missing operand ", "-o"),
       .changed = {{"face.icn", face}}},
      {.name = "SlashOptionsEitherCase", .args = {"/W", "/N#", "/Oout.icn", "face.txt"},
       .before = {{"face.txt", replace_chars(text, '#', '.')}, {"out.icn", "old"}},
       .changed = {{"out.icn", face}}},
      {.name = "MissingTextFile", .args = {"nothere.txt"},
       .err = error_line("cannot open text-file:", "nothere.txt"), .status = 1},
      {.name = "DirectoryAsTextFile", .args = {"d.txt"}, .before = {{"d.txt/", ""}},
       .err = error_line("cannot open text-file:", "d.txt"),
       .status = 1},
      {.name = "IconFileCannotBeOpened", .args = {"-w", "-onodir/x.icn", "face.txt"},
       .before = {{"face.txt", text}}, .err = error_line("cannot open icn-file:", "nodir/x.icn"), .status = 1},
      {.name = "IconFileOfStandardInputCannotBeOpened", .args = {"-w", "-s"},
       .before = {{"pxp.icn/", ""}}, .standard_input = text,
       .err = error_line("cannot open icn-file:", "pxp.icn"),
       .status = 1},
      // The other icons are still written; the error names the last that failed.
      {.name = "HeaderModeReportsOncePerSource", .args = {"-w", "-h", "all.txt"},
       .before = {{"all.txt", "ICON=nodir/a.icn\n" + text + "ICON=b.icn\n" + text +
                                  "ICON=nodir/c.icn\n" + text + "ICON=d.icn\n" + text}},
       .err = error_line("cannot open icn-file:", "nodir/c.icn"),
       .changed = {{"all.txt", "ICON=nodir/a.icn\n" + text + "ICON=b.icn\n" + text +
                                 "ICON=nodir/c.icn\n" + text + "ICON=d.icn\n" + text}, {"b.icn", face}, {"d.icn", face}},
       .status = 1},
      // An icon file that cannot be opened outweighs one that cannot be
      // written, though that comes after it.
      {.name = "OpenFailureOutweighsAWriteFailure", .args = {"-w", "-h", "all.txt"},
       .before = {{"all.txt", "ICON=nodir/a.icn\n" + text + "ICON=b.icn\n" + text}},
       .max_file_bytes = 100, .err = error_line("cannot open icn-file:", "nodir/a.icn"),
       .status = 1, .linux_only = "ulimit -f"},
      {.name = "IconOntoADirectory", .args = {"-w", "-od", "face.txt"},
       .before = {{"face.txt", text}, {"d/", ""}}, .err = error_line("cannot open icn-file:", "d"), .status = 1},
      {.name = "TextFromAFifo", .args = {"-oface.icn", "face.txt"}, .before = {{"face.txt|", text}},
       .changed = {{"face.icn", face}}},
      // CRs are dropped before a line is looked at, and 0x1A ends the text, so
      // neither can be an on pixel.
      {.name = "CarriageReturnAsOnChar", .args = {"-n\r", "face.txt"},
       .before = {{"face.txt", text}}, .changed = {{"face.icn", blank}}},
      {.name = "EndOfTextAsOnChar", .args = {"-n\x1A", "face.txt"},
       .before = {{"face.txt", replace_chars(text, '\x1A', '0')}},
       .changed = {{"face.icn", blank}}},
      {.name = "HighBitOnChars", .args = {"-n\xE9", "-oe9.icn", "e9.txt", "-n\xFF", "-off.icn", "ff.txt"},
       .before = {{"e9.txt", replace_chars(text, '\xE9', '\xFF')}, {"ff.txt", replace_chars(text, '\xFF', '\xE9')}},
       .changed = {{"e9.icn", face}, {"ff.icn", face}},
       .linux_only = kBytesAsArguments},
      // Every byte of UTF-8 text is a character of its own.
      {.name = "Utf8TextByteByByte", .args = {"-n\xE2", "block.txt"},
       .before = {{"block.txt", repeated_row("\xE2\x96\x88" + std::string(41, '.'))}},
       .changed = {{"block.icn", icon_with_rows(std::string("\x80\0\0\0\0\0", 6))}},
       .linux_only = kBytesAsArguments},
      // A name that does not end in .icn is cut at white space and at its
      // first dot; one that does is taken whole, a tab in it included.
      {.name = "HeaderNamesWithTabsAndDots", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON=a\tb\n" + text + "ICON=c.d.e\n" + ones_text +
                              "ICON=f\tg.icn\t\n" + ones_text}},
       .changed = {{"a.icn", face}, {"c.icn", ones}, {"f\tg.icn", ones}},
       .linux_only = "a tab in a file name"},
      // A name the platform rejects is reported whole, not cut to fit.
      {.name = "HeaderNameOf1000Characters", .args = {"-w", "-h", "all.txt"},
       .before = {{"all.txt", "ICON=" + std::string(1000, 'n') + "\n" + text}},
       .err = error_line("cannot open icn-file:", std::string(1000, 'n') + ".icn"), .status = 1},
      {.name = "FullDiskForIconFile", .args = {"-w", "-o/dev/full", "face.txt"},
       .before = {{"face.txt", text}}, .err = error_line("cannot write icn-file:", "/dev/full"), .status = 1,
       .linux_only = "/dev/full"},
      // Without a terminal the question is refused, which ends the source.
      {.name = "RefusalEndsTheSource", .args = {"-h", "all.txt"},
       .before = {{"all.txt", all}, {"a.icn", "old"}},
       .err = question("Icon file", "a.icn")},
      {.name = "AbsolutePath", .args = {"$DIR/face.txt"}, .before = {{"face.txt", text}},
       .changed = {{"face.icn", face}}},
      {.name = "DotInDirectoryPart", .args = {"icons.d/face.txt", "./a.txt"},
       .before = {{"icons.d/", ""}, {"icons.d/face.txt", text}, {"a.txt", ones_text}},
       .changed = {{"icons.d/face.icn", face}, {"a.icn", ones}}},
      {.name = "LongTextFileName", .args = {long_stem + ".txt"},
       .before = {{long_stem + ".txt", text}},
       .changed = {{long_stem + ".icn", face}}},
  };
  // clang-format on
}

class PackTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(PackTest, Run) { check_case(PIXPACK_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Pixpack, PackTest, testing::ValuesIn(pack_cases()),
                         [](const testing::TestParamInfo<ProgramCase>& param) {
                           return param.param.name;
                         });

}  // namespace
