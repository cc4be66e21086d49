// Command-line parsing: Keldor's three command lines, letters with + and -, the set after w,
// help requests and the errors.
#include "grep/options.h"

#include <gtest/gtest.h>

namespace grepcom {
namespace {

// Runs argument lists through ParseCommandLine and single arguments through ApplyOptionArgument,
// and compares the outcome mainly as OptionStateText, so that one string checks many letters. The
// set, the update flag, the search string and the masks are compared apart because that text does
// not carry them. Round trips feed the state text back into ApplyOptionArgument and compare whole
// Options objects. A row with empty States is a command line that must fail.
struct ParseCase {
  std::vector<std::string> Args;
  std::string States;  // OptionStateText of the result, or "" when an error is expected
  std::string Set;
  std::string Search;
  std::vector<std::string> Masks;
  bool Update = false;
};

// Rows start from the factory options, so r+ is expected where no argument names r. In the fourth
// row -n follows the search string x, so it is expected as a mask and n stays off.
TEST(OptionsTest, ParsesCommandLines) {
  const ParseCase cases[] = {
      {{"-rc-v-d-u-o-l-ni-z-w-", "begin", "*.PAS"},
       "-r+c-v-d-o-l-n+i-z-w-",
       "[0-9A-Z_a-z]",
       "begin",
       {"*.PAS"}},
      {{"-r-c-v-d-uo-l-n-i-z-w[a-z]"}, "-r-c-v-d-o-l-n-i-z-w+", "[a-z]", "", {}, true},
      {{"-i", "-n+", "x"}, "-r+c-v-d-o-l-n+i+z-w-", "[0-9A-Z_a-z]", "x", {}},
      {{"-i", "-i-", "x", "-n", "a"}, "-r+c-v-d-o-l-n-i-z-w-", "[0-9A-Z_a-z]", "x", {"-n", "a"}},
      {{"-w[a-z0-9_]n", "x"}, "-r+c-v-d-o-l-n+i-z-w+", "[a-z0-9_]", "x", {}},
      {{"-w-[]x]", "x"}, "-r+c-v-d-o-l-n-i-z-w-", "[]x]", "x", {}},
      {{"--", "-x", "m"}, "-r+c-v-d-o-l-n-i-z-w-", "[0-9A-Z_a-z]", "-x", {"m"}},
      {{"-x3i", "x"}, "-r+c-v-d-o-l-n-i+z-w-x3", "[0-9A-Z_a-z]", "x", {}},
      {{"-ex2", "x"}, "-r+c-v-d-o-l-n-i-z-w-e+x2", "[0-9A-Z_a-z]", "x", {}},
      {{"-ee-", "x"}, "-r+c-v-d-o-l-n-i-z-w-", "[0-9A-Z_a-z]", "x", {}},
      {{"-x12", "-x0", "x"}, "-r+c-v-d-o-l-n-i-z-w-x0", "[0-9A-Z_a-z]", "x", {}},
      {{"-x3x-n", "x"}, "-r+c-v-d-o-l-n+i-z-w-", "[0-9A-Z_a-z]", "x", {}},
      {{"-x", "x"}, "", "", "", {}},
      {{"-xn", "x"}, "", "", "", {}},
      {{"-x2000000", "x"}, "", "", "", {}},
      {{"-q", "x"}, "", "", "", {}},
      {{"-w[a-z", "x"}, "", "", "", {}},
      {{"-n"}, "", "", "", {}},
  };
  for (const ParseCase& c : cases) {
    CommandLine command;
    auto error = ParseCommandLine(c.Args, Options{}, command);
    // The first argument names the row in a failure message, so no row may have empty Args.
    SCOPED_TRACE(c.Args[0]);
    if (c.States.empty()) {
      EXPECT_TRUE(error.has_value());
      continue;
    }
    // The streamed *error is evaluated only on failure, when it holds a value. A failure here also
    // ends the whole test, so later rows do not run.
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(OptionStateText(command.Opts), c.States);
    EXPECT_EQ(command.Opts.WordSet, c.Set);
    EXPECT_EQ(command.Opts.Update, c.Update);
    // With value_or a missing search string and an empty one look alike, which lets the row that
    // only updates the defaults leave Search empty.
    EXPECT_EQ(command.SearchString.value_or(""), c.Search);
    EXPECT_EQ(command.Masks, c.Masks);
  }
}

TEST(OptionsTest, HelpRequests) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"?"}, {"--help"}, {"-i", "--help"}}) {
    CommandLine command;
    ASSERT_FALSE(ParseCommandLine(args, Options{}, command).has_value());
    EXPECT_TRUE(command.Help);
  }
  // "?" with more arguments is an ordinary search string.
  CommandLine command;
  ASSERT_FALSE(ParseCommandLine({"?", "*.c"}, Options{}, command).has_value());
  EXPECT_FALSE(command.Help);
  EXPECT_EQ(*command.SearchString, "?");
}

// Settings the command line does not name must survive from the defaults: i and [a-z] come from
// there, n from the argument.
TEST(OptionsTest, StartsFromDefaultsAndStateTextReadsBack) {
  Options defaults;
  defaults.IgnoreCase = true;
  defaults.WordSet = "[a-z]";
  CommandLine command;
  ASSERT_FALSE(ParseCommandLine({"-n", "x"}, defaults, command).has_value());
  EXPECT_TRUE(command.Opts.IgnoreCase);
  EXPECT_TRUE(command.Opts.LineNumbers);
  EXPECT_EQ(command.Opts.WordSet, "[a-z]");

  Options read_back;
  // Flipped away from its factory value, so that the comparison below holds only if the r+ in the
  // text was really applied.
  read_back.Regex = false;
  ASSERT_FALSE(ApplyOptionArgument(OptionStateText(command.Opts), read_back).has_value());
  // The state text has no set, so without this copy read_back would keep the factory one and
  // differ from [a-z].
  read_back.WordSet = command.Opts.WordSet;
  EXPECT_EQ(read_back, command.Opts);
}

TEST(OptionsTest, LettersBeyondTheFirstElevenShowOnlyWhenOn) {
  struct Case {
    const char* Argument;
    const char* States;
  };
  const Case cases[] = {
      {"-r", "-r+c-v-d-o-l-n-i-z-w-"},
      {"-g", "-r+c-v-d-o-l-n-i-z-w-g+"},
      {"-ag", "-r+c-v-d-o-l-n-i-z-w-g+a+"},
      {"-g+a+g-", "-r+c-v-d-o-l-n-i-z-w-a+"},
  };
  for (const Case& c : cases) {
    Options options;
    ASSERT_FALSE(ApplyOptionArgument(c.Argument, options).has_value()) << c.Argument;
    EXPECT_EQ(OptionStateText(options), c.States) << c.Argument;
    Options read_back;
    read_back.IgnoreFiles = read_back.Archives = false;
    ASSERT_FALSE(ApplyOptionArgument(OptionStateText(options), read_back).has_value());
    // No set needs copying here: none of these arguments carries one, so both objects keep the
    // factory set.
    EXPECT_EQ(read_back, options) << c.Argument;
  }
}

}  // namespace
}  // namespace grepcom
