// The help request rule and the fixed texts of the start-up. The steps themselves run end to
// end in tests/e2e, with the real programs.
#include "app/startup.h"

#include <gtest/gtest.h>

#include "platform/testing/test_files.h"
#include "support/upcase.h"

namespace {

TEST(StartupTest, HelpRequests) {
  TScopedEnvironment all("LC_ALL", "C.UTF-8");
  ASSERT_TRUE(InitUpCase());
  struct THelpCase {
    const char* Parameter;
    bool IsHelp;
  };
  const THelpCase cases[] = {
      {"?", true},     {"/?", true},        {"/H", true},      {"/h", true},      {"/HELP", true},
      {"/help", true}, {"/Help", true},     {"--help", true},  {"-h", true},      {"-?", false},
      {"", false},     {"help", false},     {"/HELPS", false}, {"--HELP", false}, {"-H", false},
      {" /h", false},  {"GREP.COM", false}, {"??", false},
  };
  for (const THelpCase& test : cases) {
    EXPECT_EQ(IsHelpRequest(test.Parameter), test.IsHelp) << test.Parameter;
  }
}

TEST(StartupTest, BannerEndsInLineFeedThenCarriageReturn) {
  const std::string banner = kBanner;
  EXPECT_EQ(banner.rfind("Keldor 1.0, ", 0), 0u);
  EXPECT_EQ(banner.substr(banner.size() - 2), "\n\r");
  EXPECT_EQ(banner.find_first_of("\r\n"), banner.size() - 2);
}

TEST(StartupTest, UsageText) {
  ASSERT_EQ(kUsageLineCount, 9u);
  EXPECT_STRNE(kUsageLines[0], "");
  EXPECT_STRNE(kUsageLines[1], "");
  const char* const kFixed[] = {
      "",
      " Syntax: KELDOR [<grepfile>]",
      "",
      "    grepfile = file where grep program is loacated ",
      "               if no parameter exists the program will ",
      "               search in PATH directories !",
      "",
  };
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_STREQ(kUsageLines[i + 2], kFixed[i]);
  }
}

}  // namespace
