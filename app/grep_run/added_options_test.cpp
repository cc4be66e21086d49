// The added options: their command-line text against the stored defaults, their reading from
// GREP's help text, and the menu's steps of context lines.
#include "app/grep_run/added_options.h"

#include <gtest/gtest.h>

namespace {

grepcom::Options With(bool ignore_files, bool archives, int context) {
  grepcom::Options options;
  options.IgnoreFiles = ignore_files;
  options.Archives = archives;
  options.ContextLines = context;
  return options;
}

struct TTextCase {
  grepcom::Options Wanted;
  grepcom::Options Stored;
  const char* Text;
};

TEST(AddedOptionsTest, TextSpellsOutWhatDiffersFromOffOrFromTheStoredDefaults) {
  const TTextCase cases[] = {
      // All off and stored off: the command line GREP always had.
      {With(false, false, -1), With(false, false, -1), ""},
      {With(true, false, -1), With(false, false, -1), "g+"},
      {With(false, false, -1), With(true, true, 2), "x-g-a-"},
      {With(true, true, 3), With(true, false, -1), "x3g+a+"},
      {With(false, false, 0), With(false, false, -1), "x0"},
  };
  for (const TTextCase& test : cases) {
    EXPECT_EQ(AddedOptionText({test.Wanted, test.Stored}), test.Text) << test.Text;
    // GREP reads the text back as the wanted states, whatever it had stored.
    grepcom::Options read = test.Stored;
    ASSERT_FALSE(grepcom::ApplyOptionArgument(std::string("-") + test.Text, read).has_value());
    EXPECT_EQ(read.IgnoreFiles, test.Wanted.IgnoreFiles);
    EXPECT_EQ(read.Archives, test.Wanted.Archives);
    EXPECT_EQ(read.ContextLines, test.Wanted.ContextLines);
  }
}

TEST(AddedOptionsTest, StatesAreReadFromTheHelpTextsRows) {
  const std::string help =
      "Usage: GREP.COM [-options ...] searchstring [filemask ...]\n"
      "  A letter alone or followed by\n"
      "  -r+  regular expression search\n"
      "  -u   update default options (with the options given; nothing is searched)\n"
      "  -x12  context lines: xN shows N lines before and after each line found\n"
      "  -g+  leave out what ignore files leave out (with d):\n"
      "       .gitignore, .ignore, info/exclude and git's global excludes\n"
      "  -a-  search inside compressed files and archives\n";
  grepcom::Options options = With(false, true, -1);
  options.Regex = false;
  EXPECT_TRUE(ReadAddedStates(help, options));
  EXPECT_EQ(options.ContextLines, 12);
  EXPECT_TRUE(options.IgnoreFiles);
  EXPECT_FALSE(options.Archives);
  // Only added letters are read: the record's eleven come through siphonex.
  EXPECT_FALSE(options.Regex);
}

TEST(AddedOptionsTest, AHelpTextWithoutAddedRowsOrWithBadStatesChangesNothing) {
  const char* texts[] = {
      "",
      "  -r+  regular expression search\n  -w-  word search\n",
      "  -x?  context lines\n  -g*  leave out\n  -a  archives\n",
      "  -x1x  context\n  -g+\n",
  };
  for (const char* text : texts) {
    grepcom::Options options = With(true, false, 5);
    EXPECT_FALSE(ReadAddedStates(text, options)) << text;
    EXPECT_EQ(options, With(true, false, 5)) << text;
  }
}

TEST(AddedOptionsTest, SwitchesAreTheAddedOnOffLettersOnly) {
  grepcom::Options options;
  EXPECT_TRUE(FlipAddedSwitch(options, 'g'));
  EXPECT_TRUE(AddedSwitch(options, 'g'));
  EXPECT_TRUE(FlipAddedSwitch(options, 'g'));
  EXPECT_FALSE(AddedSwitch(options, 'g'));
  // A specified letter, a number letter and no letter at all are not switches here.
  for (char letter : {'r', 'x', 'q'}) {
    EXPECT_FALSE(HasAddedSwitch(letter)) << letter;
    EXPECT_FALSE(FlipAddedSwitch(options, letter)) << letter;
  }
  EXPECT_EQ(options, grepcom::Options());
}

TEST(AddedOptionsTest, ContextLinesGoRoundTheSteps) {
  const int cases[][2] = {{-1, 1}, {1, 2}, {3, 5}, {4, 5}, {5, 10}, {10, -1}, {0, 1}, {400, -1}};
  for (const auto& test : cases) {
    EXPECT_EQ(NextContextLines(test[0]), test[1]) << test[0];
  }
}

}  // namespace
