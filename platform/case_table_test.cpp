// The choice of locale and the upper-case forms it gives.
#include "platform/case_table.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_files.h"

namespace {

// Drives InitCaseTable through its three outcomes by changing the locale variables, then checks
// the name it reports or the letters it maps. The locale is process-wide, so each test calls
// InitCaseTable again after setting its environment.
TEST(CaseTableTest, FallsBackWhenTheNamedLocaleIsMissing) {
  TScopedEnvironment all("LC_ALL", "xx_NOWHERE.UTF-8");
  const char* chosen = nullptr;
  ASSERT_TRUE(InitCaseTable(&chosen));
  EXPECT_EQ(std::string(chosen), "C.UTF-8");
  EXPECT_EQ(UpperCaseOf(U'\u00E4'), U'\u00C4');
}

TEST(CaseTableTest, NoLocaleNamedGivesUtf8) {
  TScopedEnvironment all("LC_ALL", std::nullopt);
  TScopedEnvironment ctype("LC_CTYPE", std::nullopt);
  TScopedEnvironment lang("LANG", std::nullopt);
  const char* chosen = nullptr;
  ASSERT_TRUE(InitCaseTable(&chosen));
  EXPECT_EQ(std::string(chosen), "C.UTF-8");
}

// The letter a takes the ASCII branch, while U+00E4 goes to towupper, which has no mapping for it
// in the C locale.
TEST(CaseTableTest, NamedCLocaleKeepsNonAsciiUnchanged) {
  TScopedEnvironment all("LC_ALL", "C");
  ASSERT_TRUE(InitCaseTable());
  EXPECT_EQ(UpperCaseOf(U'a'), U'A');
  EXPECT_EQ(UpperCaseOf(U'\u00E4'), U'\u00E4');
  EXPECT_EQ(UpperCaseOf(U'1'), U'1');
}

}  // namespace
