// Mask matching: case, *.*, the dot rule, ? over UTF-8 characters, splitting.
#include "grep/mask.h"

#include <gtest/gtest.h>

namespace grepcom {
namespace {

// Both tests run tables of literal cases through the mask functions, one for matching and one for
// splitting. Bytes are written as escapes, so the cases do not depend on the source file's
// encoding.
TEST(MaskTest, Matches) {
  struct Case {
    const char* Pattern;
    const char* Name;
    bool Match;
  };
  // "READ.*" fails on "readme" because, with no dot in the name, the mask is retried as "READ",
  // which leaves "me" over; "README.*" retried the same way fits. In the last row the star takes
  // two bytes that are not valid UTF-8.
  const Case cases[] = {
      {"*.PAS", "unit.pas", true},
      {"*.pas", "UNIT.PAS", true},
      {"*.pas", "unit.pass", false},
      {"*.*", "Makefile", true},
      {"*.*", "a.b.c", true},
      {"*", "x", true},
      {"*.*", ".hidden", false},
      {".*", ".hidden", true},
      {"*", ".profile", false},
      {"?.c", "a.c", true},
      {"?.c", "ab.c", false},
      {"?.c", "\xc3\xa9.c", true},
      {"\xc3\x89*", "\xc3\xa9t\xc3\xa9", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"READ.*", "readme", false},
      {"README.*", "readme", true},
      {"FOO.C", "foo.c", true},
      {"", "x", false},
      {"*x", "\xff\xfex", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskMatches(c.Pattern, c.Name), c.Match) << c.Pattern << " " << c.Name;
  }
}

TEST(MaskTest, Splits) {
  struct Case {
    const char* Mask;
    const char* Directory;
    const char* Name;
  };
  // The slash stays with the directory, so joining both parts gives the mask back.
  const Case cases[] = {
      {"*.c", "", "*.c"},
      {"src/*.c", "src/", "*.c"},
      {"/abs/dir/", "/abs/dir/", ""},
      {"a/b/c", "a/b/", "c"},
  };
  for (const Case& c : cases) {
    SplitMask split = SplitMaskPath(c.Mask);
    EXPECT_EQ(split.Directory, c.Directory);
    EXPECT_EQ(split.Name, c.Name);
  }
  EXPECT_TRUE(HasWildcards("a?"));
  EXPECT_FALSE(HasWildcards("plain"));
}

}  // namespace
}  // namespace grepcom
