// text_rules_e2e_test.cc - the rules by which pixpack reads a text, seen
// from outside whatever reads it: here, every CR is dropped before a line
// is looked at for its header, which is "ICON=" exactly, in upper case.
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/e2e_support.h"

namespace {

std::vector<ProgramCase> text_rule_cases() {
  const std::string face = face_icon();
  const std::string text = face_text();
  // The table is laid out by hand, a case to a few lines.
  // clang-format off
  return {
      {.name = "CarriageReturnInsideThePrefix", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON\r=a.icn\r\n" + text}}, .changed = {{"a.icn", face}}},
      // Five characters that are not "ICON=" begin no header, whatever
      // follows them, a prefix of another case included.
      {.name = "AnotherFifthCharacterAfterACarriageReturn", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "ICON\r:Icon=b.icn\r\n" + text}}},
      {.name = "LowerCaseAfterACarriageReturn", .args = {"-h", "all.txt"},
       .before = {{"all.txt", "icon\r=Icon=c.icn\r\n" + text}}},
  };
  // clang-format on
}

class TextRuleTest : public testing::TestWithParam<ProgramCase> {};

TEST_P(TextRuleTest, Run) { check_case(PIXPACK_PROGRAM, GetParam()); }

INSTANTIATE_TEST_SUITE_P(TextRules, TextRuleTest,
                         testing::ValuesIn(text_rule_cases()),
                         [](const testing::TestParamInfo<ProgramCase>& param) {
                           return param.param.name;
                         });

}  // namespace
