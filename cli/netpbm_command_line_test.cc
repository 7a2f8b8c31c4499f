// netpbm_command_line_test.cc - options as the netpbm family takes them:
// whole words or unique abbreviations, values after "=" or as the next
// argument, "-" a file name, "--" the end of the options.
#include "cli/netpbm_command_line.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace {

const NetpbmOption kKnown[] = {
    {"plain", false}, {"output", true}, {"help", false}, {"height", true}};

struct Parsed {
  bool ok;
  std::string options;  // "index=value," for each option given
  std::string files;    // "name," for each file name
  std::string error;
};

Parsed parse(std::vector<const char*> words, const NetpbmOption* known = kKnown,
             size_t known_count = 4) {
  words.insert(words.begin(), "tool");
  NetpbmArguments arguments;
  Parsed parsed;
  parsed.ok = parse_netpbm_arguments(int(words.size()), words.data(), known,
                                     known_count, 1, &arguments, &parsed.error);
  for (const auto& [which, value] : arguments.options) {
    parsed.options += std::to_string(which) + "=" + value + ",";
  }
  for (const std::string& file : arguments.files) parsed.files += file + ",";
  return parsed;
}

TEST(NetpbmArguments, WordsAbbreviationsAndValues) {
  const struct {
    std::vector<const char*> words;
    bool ok;
    std::string options, files, error;
  } cases[] = {
      {{"-plain", "in.icn"}, true, "0=,", "in.icn,", ""},
      {{"--plain"}, true, "0=,", "", ""},
      {{"-p", "-pl", "-plai"}, true, "0=,0=,0=,", "", ""},
      {{"-o", "out.icn"}, true, "1=out.icn,", "", ""},
      {{"-output=out.icn", "-"}, true, "1=out.icn,", "-,", ""},
      {{"-o="}, false, "", "", "option -output needs a value"},
      {{"-o", ""}, false, "", "", "option -output needs a value"},
      {{"in.icn", "-plain"}, true, "0=,", "in.icn,", ""},
      {{"--", "-plain"}, true, "", "-plain,", ""},
      {{"-hel"}, true, "2=,", "", ""},
      {{"-he"}, false, "", "", "ambiguous option -he"},
      {{"-hei", "5"}, true, "3=5,", "", ""},
      {{"-h"}, false, "", "", "ambiguous option -h"},
      {{"-x"}, false, "", "", "unknown option -x"},
      {{"-plainer"}, false, "", "", "unknown option -plainer"},
      {{"--=x"}, false, "", "", "unknown option --=x"},
      {{"-output"}, false, "", "", "option -output needs a value"},
      {{"-plain=yes"}, false, "", "", "option -plain takes no value"},
      {{"a.icn", "b.icn"},
       false,
       "",
       "a.icn,b.icn,",
       "too many arguments: b.icn"},
  };
  for (const auto& c : cases) {
    const Parsed parsed = parse(c.words);
    SCOPED_TRACE(c.words.empty() ? "" : c.words[0]);
    EXPECT_EQ(c.ok, parsed.ok);
    if (c.ok) {
      EXPECT_EQ(c.options, parsed.options);
      EXPECT_EQ(c.files, parsed.files);
    } else {
      EXPECT_EQ(c.error, parsed.error);
    }
  }
}

// A whole name is that option even where it begins a longer one, as in
// netpbm; only an abbreviation of both is ambiguous.
TEST(NetpbmArguments, WholeNameThatBeginsAnotherIsThatOption) {
  const NetpbmOption known[] = {{"plainer", false}, {"plain", false}};
  EXPECT_EQ("1=,", parse({"-plain"}, known, 2).options);
  EXPECT_EQ("0=,", parse({"--plaine"}, known, 2).options);
  EXPECT_EQ("ambiguous option -pla", parse({"-pla"}, known, 2).error);
}

}  // namespace
