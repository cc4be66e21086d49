// Upper-casing of UTF-8 text under a UTF-8 locale and under "C".
#include "support/upcase.h"

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"

namespace {

struct TUpCaseCase {
  const char* Text;
  const char* Upper;
};

TEST(UpCaseTest, Utf8TextCharacterByCharacter) {
  TScopedEnvironment all("LC_ALL", "C.UTF-8");
  ASSERT_TRUE(InitUpCase());
  constexpr TUpCaseCase kCases[] = {
      {"", ""},
      {"/help", "/HELP"},
      {"/Help", "/HELP"},
      {"-?", "-?"},
      {"stra\xC3\x9F"
       "e \xC3\xA4\xC3\xB6\xC3\xBC",
       "STRA\xC3\x9F"
       "E \xC3\x84\xC3\x96\xC3\x9C"},
      {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x91\xCE\x92\xCE\x93"},
      // Invalid bytes and an overlong form pass through unchanged, letters around them do not.
      {"a\xFF"
       "b\xC0\xAF"
       "c",
       "A\xFF"
       "B\xC0\xAF"
       "C"},
      {"tail\xC3", "TAIL\xC3"},
  };
  for (const TUpCaseCase& test : kCases) {
    EXPECT_EQ(UpCaseStr(test.Text), test.Upper) << test.Text;
  }
  EXPECT_EQ(UpCaseChar(U'z'), U'Z');
  EXPECT_EQ(UpCaseChar(U'\u00FF'), U'\u0178');
}

TEST(UpCaseTest, CLocaleChangesAsciiOnly) {
  TScopedEnvironment all("LC_ALL", "C");
  ASSERT_TRUE(InitUpCase());
  EXPECT_EQ(UpCaseStr("abc\xC3\xA4"), "ABC\xC3\xA4");
}

}  // namespace
