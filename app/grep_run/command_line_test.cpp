// One table of GREP command lines: for each, the command-tail text and the argument vectors,
// redirections and working directories that run. Also the splitting rule of typed text.
#include "app/grep_run/command_line.h"

#include <gtest/gtest.h>

#include "app/grep_run/option_text.h"

namespace {

using TArguments = std::vector<std::string>;

enum class TKind { Search, Update, Query };

struct TCommandCase {
  TKind Kind;
  std::string GrepPath;
  std::uint16_t Flags;
  std::string WordSet;
  std::string SearchText;
  std::string FileMask;
  std::string Tail;
  TArguments Grep;
  TArguments Pipe;
};

const std::string kPipe = "/opt/keldor/siphonex";
const std::string kPrivate = "/run/user/1000/keldor-Ab12Cd";
constexpr std::uint16_t kRN = soRegularExpression | soLineNumbers;

const TCommandCase kCommandCases[] = {
    {TKind::Search,
     "/bin/GREP.COM",
     kRN,
     "",
     "begin",
     "*.PAS",
     "/C /bin/GREP.COM -rc-v-d-u-o-l-ni-z-w- begin *.PAS|/opt/keldor/siphonex 2",
     {"/bin/GREP.COM", "-rc-v-d-u-o-l-ni-z-w-", "begin", "*.PAS"},
     {kPipe, "2"}},
    {TKind::Search,
     "GREP.COM",
     soWordSearch | soRegularExpression,
     "[_a-z]",
     "x",
     "*.c",
     "/C GREP.COM -rc-v-d-u-o-l-n-i-z-w[_a-z] x *.c|/opt/keldor/siphonex 2",
     {"GREP.COM", "-rc-v-d-u-o-l-n-i-z-w[_a-z]", "x", "*.c"},
     {kPipe, "2"}},
    // A blank splits the search text; quotes group and are removed.
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "two words",
     "src/*.cpp \"my dir/*.h\"",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- two words src/*.cpp \"my dir/*.h\"|"
     "/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "two", "words", "src/*.cpp", "my dir/*.h"},
     {kPipe, "2"}},
    // Shell characters are plain argument text.
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "a>b | c",
     "*.txt",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- a>b | c *.txt|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "a>b", "|", "c", "*.txt"},
     {kPipe, "2"}},
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "",
     "",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- \"\" |/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", ""},
     {kPipe, "2"}},
    // An empty search text is still GREP's search string, so a mask is never read as options.
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "  ",
     "-ui+",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- \"\" -ui+|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "", "-ui+"},
     {kPipe, "2"}},
    // The word-character set is part of the one option argument, blanks and quotes and all.
    {TKind::Search,
     "GREP.COM",
     soWordSearch,
     "[a-z -ui+]",
     "x",
     "*",
     "/C GREP.COM \"-r-c-v-d-u-o-l-n-i-z-w[a-z -ui+]\" x *|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w[a-z -ui+]", "x", "*"},
     {kPipe, "2"}},
    {TKind::Search,
     "GREP.COM",
     soWordSearch,
     "[a\"z]",
     "x",
     "*",
     "/C GREP.COM \"-r-c-v-d-u-o-l-n-i-z-w[a\\\"z]\" x *|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w[a\"z]", "x", "*"},
     {kPipe, "2"}},
    // A GREP path with a blank is quoted in the text, one argument in the vector.
    {TKind::Search,
     "/opt/my tools/GREP.COM",
     0,
     "",
     "x",
     "*",
     "/C \"/opt/my tools/GREP.COM\" -r-c-v-d-u-o-l-n-i-z-w- x *|/opt/keldor/siphonex 2",
     {"/opt/my tools/GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "x", "*"},
     {kPipe, "2"}},
    // A search text that GREP would take for options comes after "--".
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "-ui+",
     "*.PAS",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- -- -ui+ *.PAS|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "--", "-ui+", "*.PAS"},
     {kPipe, "2"}},
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     " \"-->\" x",
     "*",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- --  \"-->\" x *|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "--", "-->", "x", "*"},
     {kPipe, "2"}},
    // A "-" inside the text, or in the mask only, changes nothing.
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "a-b -c",
     "-x*",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- a-b -c -x*|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "a-b", "-c", "-x*"},
     {kPipe, "2"}},
    // A backslash keeps a double quote as text, and GREP gets both.
    {TKind::Search,
     "GREP.COM",
     0,
     "",
     "\\\"C\\\"",
     "*.h",
     "/C GREP.COM -r-c-v-d-u-o-l-n-i-z-w- \\\"C\\\" *.h|/opt/keldor/siphonex 2",
     {"GREP.COM", "-r-c-v-d-u-o-l-n-i-z-w-", "\\\"C\\\"", "*.h"},
     {kPipe, "2"}},
    {TKind::Update,
     "GREP.COM",
     soUpdateDefaults | soWordSearch,
     "[a-z]",
     "",
     "",
     "/C GREP.COM -r-c-v-d-uo-l-n-i-z-w[a-z] <" + kPrivate + "/KELDOR.$$$ >nul",
     {"GREP.COM", "-r-c-v-d-uo-l-n-i-z-w[a-z]"},
     {}},
    {TKind::Update,
     "GREP.COM",
     soUpdateDefaults | soWordSearch,
     "[a-z -i+]",
     "",
     "",
     "/C GREP.COM \"-r-c-v-d-uo-l-n-i-z-w[a-z -i+]\" <" + kPrivate + "/KELDOR.$$$ >nul",
     {"GREP.COM", "-r-c-v-d-uo-l-n-i-z-w[a-z -i+]"},
     {}},
    {TKind::Query,
     "C/GREP.COM",
     0,
     "",
     "",
     "",
     "/C C/GREP.COM ? | /opt/keldor/siphonex 1 3F21:0104",
     {"C/GREP.COM", "?"},
     {kPipe, "1", "3F21:0104"}},
};

TCommandLine Build(const TCommandCase& test, bool detached) {
  const TGrepCommandPaths paths{test.GrepPath, kPipe, kPrivate};
  TSearchOptions options{};
  options.OptionFlags = test.Flags;
  SetCountedString(options.WordSet, test.WordSet);
  switch (test.Kind) {
    case TKind::Search:
      return SearchCommandLine(paths, OptionText(options), test.SearchText, test.FileMask,
                               detached);
    case TKind::Update:
      return UpdateCommandLine(paths, OptionText(options), kPrivate + "/KELDOR.$$$", detached);
    case TKind::Query:
      return DefaultsQueryCommandLine(paths, HexAddress(0x3F21, 0x0104), detached);
  }
  return {};
}

TEST(CommandLineTest, TailTextAndWhatRunsAgree) {
  for (const TCommandCase& test : kCommandCases) {
    SCOPED_TRACE(test.Tail);
    const TCommandLine command = Build(test, true);
    EXPECT_EQ(command.Tail, test.Tail);
    const auto& stages = command.Pipeline.Stages;
    ASSERT_EQ(stages.size(), test.Pipe.empty() ? 1u : 2u);
    EXPECT_EQ(stages[0].Arguments, test.Grep);
    // GREP runs where Keldor is; siphonex where KELDOR.$$$ belongs.
    EXPECT_EQ(stages[0].WorkingDirectory, "");
    if (!test.Pipe.empty()) {
      EXPECT_EQ(stages[1].Arguments, test.Pipe);
      EXPECT_EQ(stages[1].WorkingDirectory, kPrivate);
      EXPECT_EQ(stages[0].OutputFile, "");
      EXPECT_EQ(stages[1].InputFile, "");
    }
    if (test.Kind == TKind::Update) {
      EXPECT_EQ(stages[0].InputFile, kPrivate + "/KELDOR.$$$");
      EXPECT_EQ(stages[0].OutputFile, "nul");
    }
    // The text, split again after "/C ", reads as the same words (redirections and pipe aside).
    TArguments words = SplitArguments(command.Tail.substr(3));
    EXPECT_EQ(words.front(), test.GrepPath);
  }
}

TEST(CommandLineTest, DetachedRunsKeepChildrenOffTheTerminal) {
  const TCommandLine quiet = Build(kCommandCases[0], true);
  EXPECT_TRUE(quiet.Pipeline.DiscardErrors);
  EXPECT_TRUE(quiet.Pipeline.DiscardOutput);
  const TCommandLine loud = Build(kCommandCases[0], false);
  EXPECT_FALSE(loud.Pipeline.DiscardErrors);
  EXPECT_FALSE(loud.Pipeline.DiscardOutput);
  EXPECT_EQ(quiet.Tail, loud.Tail);
}

struct TSplitCase {
  const char* Text;
  TArguments Arguments;
};

TEST(CommandLineTest, SplitsLikeARunTime) {
  const TSplitCase cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"one", {"one"}},
      {"  one   two\tthree ", {"one", "two", "three"}},
      {"\"a b\" c", {"a b", "c"}},
      {"x\"a b\"y", {"xa by"}},
      {"\"\"", {""}},
      {"\"open quote rest", {"open quote rest"}},
      {"<in >out a|b", {"<in", ">out", "a|b"}},
      {"back\\slash \\\"", {"back\\slash", "\\\""}},
      // A backslash before a quote keeps both, inside quotes too; a lone backslash is text.
      {"\\\"C\\\"", {"\\\"C\\\""}},
      {"\"\\\"C\\\"\"", {"\\\"C\\\""}},
      {"\"a \\\" b\" c", {"a \\\" b", "c"}},
      {"a\\\\\"b c\"", {"a\\\\\"b", "c"}},
      {"$HOME `id` ;*", {"$HOME", "`id`", ";*"}},
  };
  for (const TSplitCase& test : cases) {
    EXPECT_EQ(SplitArguments(test.Text), test.Arguments) << test.Text;
  }
}

}  // namespace
