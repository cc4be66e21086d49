// The replacement's checks, its expansion over groups, and the case forms of Keep case.
#include "app/results/replace/replace_text.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Runs tables of cases through Parse, Expand and KeepCase. A refusal is judged by a part of its
// message, an expansion and a case form by the whole text. The case forms also depend on the C
// library's locale, which the last test sets for the whole process.
TEST(ReplacementTextTest, RefusesWhatCannotBeWrittenIntoALine) {
  struct TCase {
    std::string Text;
    int Groups;
    const char* Message;  // a part of the message
  };
  // The text with a NUL needs its length given, or the string would end at the NUL.
  const TCase cases[] = {
      {"a\nb", 0, "line end"},
      {"a\rb", 0, "line end"},
      {std::string("a\0b", 3), 0, "NUL"},
      {"abc\\", 0, "lone \\"},
      {"\\1", 0, "group 1, but the search text has no groups"},
      {"\\3x", 2, "group 3, but the search text has only 2"},
  };
  for (const TCase& c : cases) {
    TReplacementText text;
    std::string error;
    EXPECT_FALSE(TReplacementText::Parse(c.Text, c.Groups, text, error)) << c.Text;
    EXPECT_NE(error.find(c.Message), std::string::npos) << c.Text << ": " << error;
  }
}

TEST(ReplacementTextTest, ExpandsGroupsAndEscapes) {
  // "key=value" with group 1 "key" and group 2 "value"; group 3 took no part.
  const std::string line = "<key=value>";
  // Each group is an offset, a length and whether it took part; value starts at 5 in the line,
  // after "<key=".
  const TReplaceMatch match{{{1, 9, true}, {1, 3, true}, {5, 5, true}, {0, 0, false}}};
  struct TCase {
    const char* Replacement;
    const char* Expected;
  };
  const TCase cases[] = {
      {"plain", "plain"}, {"\\2=\\1", "value=key"}, {"[\\0]", "[key=value]"},
      {"a\\\\b", "a\\b"}, {"\\n\\.", "n."},         {"x\\3y", "xy"},
      {"", ""},
  };
  for (const TCase& c : cases) {
    TReplacementText text;
    std::string error;
    ASSERT_TRUE(TReplacementText::Parse(c.Replacement, 3, text, error)) << error;
    EXPECT_EQ(text.Expand(line, match, false), c.Expected) << c.Replacement;
  }
}

TEST(ReplacementTextTest, KeepCaseTakesTheFormOfTheMatch) {
  // A program starts in the plain C locale, which need not map letters such as É, so the accented
  // rows need this.
  std::setlocale(LC_ALL, "C.UTF-8");
  struct TCase {
    const char* Matched;
    const char* Replacement;
    const char* Expected;
  };
  // The literals with \xff are split because a following b would be read as one more hex digit.
  const TCase cases[] = {
      {"foo", "bar", "bar"},
      {"Foo", "bar", "Bar"},
      {"FOO", "bar", "BAR"},
      {"fOo", "bar", "bar"},
      {"FOO", "newName", "NEWNAME"},
      {"Foo", "newName", "NewName"},
      {"F", "bar", "Bar"},
      {"FOO_2", "x_y", "X_Y"},
      {"123", "Abc", "Abc"},
      {"ÉTÉ", "hiver", "HIVER"},
      {"Été", "ähm", "Ähm"},
      {"FOO",
       "a\xff"
       "b",
       "A\xff"
       "B"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(KeepCase(c.Matched, c.Replacement), c.Expected) << c.Matched << " " << c.Replacement;
  }
}

}  // namespace
