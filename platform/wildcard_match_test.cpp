// Cases of the DOS-style name matcher that FileExists and the file lists rely on.
#include "platform/wildcard_match.h"

#include <gtest/gtest.h>

#include "platform/case_table.h"
#include "platform/testing/test_files.h"

namespace {

// Runs pairs of pattern and name through WildcardMatch and checks HasWildcard by itself; a row
// that fails prints its pair and the loop goes on to the next.
struct TMatchCase {
  const char* Pattern;
  const char* Name;
  bool Matches;
};

// "data.*" matches "data" because a name without a dot drops the pattern's trailing ".*";
// "database" is then compared with plain "data" and fails.
constexpr TMatchCase kMatchCases[] = {
    {"*.PAS", "unit.pas", true},
    {"*.pas", "UNIT.PAS", true},
    {"*.pas", "unit.pasx", false},
    {"*.*", "Makefile", true},
    {"*.*", "a.b.c", true},
    {"data.*", "data", true},
    {"data.*", "database", false},
    {"?.txt", "a.txt", true},
    {"?.txt", "ab.txt", false},
    {"?.txt", "\xC3\xA4.txt", true},
    {"a*b*c", "aXXbYYc", true},
    {"a*b*c", "aXXbYY", false},
    {"*", "", true},
    {"", "a", false},
    {"GREP.COM", "grep.com", true},
    {"*x", "xxxx", true},
    {"-?", "-h", true},
    {"-?", "--", true},
    {"-?", "-help", false},
    {"\xC3\x84*", "\xC3\xA4", true},
    {"a\xFF", "A\xFF", true},
    {"a\xFF", "a\xFE", false},
};

TEST(WildcardMatchTest, MatchesLikeDos) {
  // Set before InitCaseTable, since the row pairing \xC3\x84 with \xC3\xA4 matches only when the
  // table folds letters beyond ASCII.
  TScopedEnvironment all("LC_ALL", "C.UTF-8");
  ASSERT_TRUE(InitCaseTable());
  for (const TMatchCase& test : kMatchCases) {
    EXPECT_EQ(WildcardMatch(test.Pattern, test.Name), test.Matches)
        << test.Pattern << " against " << test.Name;
  }
}

TEST(WildcardMatchTest, HasWildcardSeesStarAndQuestionMark) {
  EXPECT_TRUE(HasWildcard("*.c"));
  EXPECT_TRUE(HasWildcard("a?"));
  EXPECT_FALSE(HasWildcard("GREP.COM"));
}

}  // namespace
