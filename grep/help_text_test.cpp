// The help text as a program reads it: for every combination of options, exactly the options
// that are on show as minus-letter-plus, and the set follows "Default set: " on one line.
#include "grep/help_text.h"

#include <gtest/gtest.h>

namespace grepcom {
namespace {

TEST(HelpTextTest, MarkersNameExactlyTheOptionsThatAreOn) {
  const char letters[] = "rcvdolnizw";
  for (unsigned combination = 0; combination < (1u << 10); ++combination) {
    Options options;
    for (int k = 0; k < 10; ++k) {
      std::string argument = std::string("-") + letters[k] + ((combination >> k) & 1 ? "+" : "-");
      ASSERT_FALSE(ApplyOptionArgument(argument, options).has_value());
    }
    options.WordSet = "[a-z\xc3\xa9_]";
    std::string text = HelpText(options);
    for (int k = 0; k < 10; ++k) {
      std::string marker = std::string("-") + letters[k] + "+";
      EXPECT_EQ(text.find(marker) != std::string::npos, ((combination >> k) & 1) != 0)
          << marker << " in combination " << combination;
    }
    EXPECT_EQ(text.find("-u+"), std::string::npos);
    size_t set = text.find("Default set: ");
    ASSERT_NE(set, std::string::npos);
    EXPECT_EQ(text.find("Default set: ", set + 1), std::string::npos);
    EXPECT_EQ(text.substr(set, text.find('\n', set) - set), "Default set: [a-z\xc3\xa9_]");
  }
}

}  // namespace
}  // namespace grepcom
