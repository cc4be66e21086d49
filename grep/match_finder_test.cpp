// The match finder: a table of lines and the spans it marks, its errors, and agreement with
// GREP.COM's engine on which lines match over many generated search strings and lines.
#include "grep/match_finder.h"

#include <gtest/gtest.h>

#include <random>

#include "grep/matcher.h"
#include "grep/searcher.h"

namespace grepcom {
namespace {

FinderOptions OptionsFrom(const std::string& letters, const char* set) {
  FinderOptions options;
  options.Regex = letters.find('R') == std::string::npos;  // R: a literal search
  options.IgnoreCase = letters.find('i') != std::string::npos;
  options.Word = letters.find('w') != std::string::npos;
  options.WordSet = set;
  return options;
}

struct SpanCase {
  const char* Search;
  const char* Letters;  // R literal, i ignore case, w word search
  std::string Line;
  std::vector<MatchSpan> Spans;
  bool Matches;
  const char* Set = "[0-9A-Z_a-z]";
};

TEST(MatchFinderTest, MarksTheMatchesOfALine) {
  const SpanCase cases[] = {
      // at the line's start and end, and repeated
      {"ab", "", "ab x ab", {{0, 2}, {5, 2}}, true},
      {"^ab", "", "ab x ab", {{0, 2}}, true},
      {"ab$", "", "ab x ab", {{5, 2}}, true},
      {"ab$", "", "ab x ab\r", {{5, 2}}, true},
      {"ab$", "", "ab x abc", {}, false},
      // overlapping candidates: leftmost, then behind it
      {"aa", "", "aaaaa", {{0, 2}, {2, 2}}, true},
      {"aba", "", "ababa", {{0, 3}}, true},
      // longest from the leftmost start
      {"a+", "", "baaab", {{1, 3}}, true},
      {"a.*b", "", "xaxbxbx", {{1, 5}}, true},
      {"[0-9]+", "", "r2d22", {{1, 1}, {3, 2}}, true},
      // empty matches select the line but mark nothing
      {"x*", "", "abc", {}, true},
      {"", "", "abc", {}, true},
      {"^", "", "", {}, true},
      {"b*", "", "abbc", {{1, 2}}, true},
      // literal against the dialect
      {"a.c", "R", "abc a.c", {{4, 3}}, true},
      {"a.c", "", "abc a.c", {{0, 3}, {4, 3}}, true},
      {"[x]*", "R", "a[x]*b", {{1, 4}}, true},
      {"\\.", "", "a.b", {{1, 1}}, true},
      // ignore case, ASCII and beyond
      {"abc", "i", "xABcx", {{1, 3}}, true},
      {"straße", "i", "STRAẞE", {{0, 8}}, true},  // ß and ẞ differ in length
      {"é", "i", "É é", {{0, 2}, {3, 2}}, true},
      {"[à-ÿ]+", "i", "xÀÉx", {{1, 4}}, true},
      {"k", "i", "\u212a", {{0, 3}}, true},  // the Kelvin sign folds to k
      // word search with the default set and with others
      {"foo", "w", "foo food foo_ (foo)", {{0, 3}, {15, 3}}, true},
      {"foo", "w", "foobar", {}, false},
      {"fo*", "w", "f fo foo foox", {{0, 1}, {2, 2}, {5, 3}}, true},
      // a later start qualifies where the leftmost one does not
      {"-*b", "w", "a-b", {{2, 1}}, true},
      {"-*b", "w", "a -b", {{2, 2}}, true},
      {"é", "w", "aé é", {{4, 2}}, true},
      {"a", "w", "éa a", {{2, 1}, {4, 1}}, true},
      {"a", "w", "éa a", {{4, 1}}, true, "[a-zé]"},
      {"ab", "w", "-ab- xab", {{1, 2}}, true, "[a-z]"},
      {"ab", "w", "-ab-", {{1, 2}}, true, "[^-]"},  // all but "-" are word characters
      {"ab", "w", " ab ", {}, false, "[^-]"},
      {"", "w", "a b", {}, false},
      {"", "w", "a  b", {}, true},
      // UTF-8: "." is one character, and text that is not UTF-8 is taken bytewise
      {"a.b", "", "aéb", {{0, 4}}, true},
      {"a.b", "", "a\xe9\x62", {{0, 3}}, true},
      {"a..b", "", "aéb", {}, false},
      {"[^x]", "", "é", {{0, 2}}, true},
      {"\xff", "R", "a\xff\xfe", {{1, 1}}, true},
      {"é+", "", "ééé!", {{0, 6}}, true},
  };
  for (const SpanCase& c : cases) {
    std::string error;
    auto finder = MatchFinder::Create(c.Search, OptionsFrom(c.Letters, c.Set), error);
    ASSERT_NE(finder, nullptr) << c.Search << ": " << error;
    EXPECT_EQ(finder->FindAll(c.Line), c.Spans)
        << c.Search << " -" << c.Letters << " in " << c.Line;
    EXPECT_EQ(finder->LineMatches(c.Line), c.Matches) << c.Search << " in " << c.Line;
  }
}

// Groups are counted by their "(" and found inside each match; the plain dialects have none.
TEST(MatchFinderTest, GivesTheGroupsOfAnExtendedMatch) {
  struct Case {
    const char* Search;
    bool Extended;
    int Count;
    std::string Line;
    std::vector<GroupSpan> Groups;  // of the first match, group 0 first
  };
  const Case cases[] = {
      {"\\(a\\)", false, 0, "(a)", {{0, 3, true}}},
      {"(a)((b)|c)", true, 3, "xac", {{1, 2, true}, {1, 1, true}, {2, 1, true}, {}}},
      {"((a)*)*b", true, 2, "aab", {{0, 3, true}, {0, 2, true}, {1, 1, true}}},
      {"(x)|y", true, 1, "y", {{0, 1, true}, {}}},
      // A byte that is not UTF-8 is a character of its own.
      {"(.)(\xff)", true, 2, "a\xff", {{0, 2, true}, {0, 1, true}, {1, 1, true}}},
  };
  for (const Case& c : cases) {
    FinderOptions options;
    options.Extended = c.Extended;
    std::string error;
    auto finder = MatchFinder::Create(c.Search, options, error);
    ASSERT_NE(finder, nullptr) << c.Search << ": " << error;
    EXPECT_EQ(finder->GroupCount(), c.Count) << c.Search;
    std::vector<MatchSpan> spans = finder->FindAll(c.Line);
    ASSERT_FALSE(spans.empty()) << c.Search;
    std::vector<GroupSpan> groups;
    ASSERT_TRUE(finder->FindGroups(c.Line, spans[0], groups, error)) << error;
    EXPECT_EQ(groups, c.Groups) << c.Search;
  }
}

TEST(MatchFinderTest, RefusesBadSearchStringsAndSets) {
  std::string error;
  EXPECT_EQ(MatchFinder::Create("[abc", OptionsFrom("", "[a-z]"), error), nullptr);
  EXPECT_NE(error.find("unclosed ["), std::string::npos) << error;
  error.clear();
  EXPECT_EQ(MatchFinder::Create("ab\\", OptionsFrom("", "[a-z]"), error), nullptr);
  EXPECT_FALSE(error.empty());
  for (const char* set : {"[z-a]", "a-z", "[a-z", "[a-z]x"}) {
    error.clear();
    EXPECT_EQ(MatchFinder::Create("ab", OptionsFrom("w", set), error), nullptr) << set;
    EXPECT_NE(error.find("word-character set"), std::string::npos) << error;
  }
  // Without w the set is not looked at; a literal has no syntax to get wrong.
  EXPECT_NE(MatchFinder::Create("ab", OptionsFrom("", "a-z"), error), nullptr);
  EXPECT_NE(MatchFinder::Create("[abc\\", OptionsFrom("R", "[a-z]"), error), nullptr);
}

// GREP.COM's engine for the same search, or null with its message in `error`.
std::unique_ptr<Matcher> EngineFor(const std::string& search, const FinderOptions& finder,
                                   std::string& error) {
  Options options;
  options.Regex = finder.Regex;
  options.IgnoreCase = finder.IgnoreCase;
  options.WordSearch = finder.Word;
  options.WordSet = finder.WordSet;
  return CompileMatcher(search, options, error);
}

// Whether the engine selects `line`, searched as a file of that one line.
bool EngineMatches(Scanner& scanner, const std::string& line) {
  Options options;
  options.CountOnly = true;
  Searcher searcher(scanner, ModeFor(options));
  UnitResult result;
  std::string file = line + "\n";
  searcher.SearchBlock(file.data(), file.size(), result);
  return result.Selected == 1;
}

TEST(MatchFinderTest, AgreesWithTheEngineOnWhichLinesMatch) {
  const std::vector<std::string> pattern_parts = {
      "a",    "b",     "A",     "é", "É", "-",   " ", ".",    "*",      "+",      "[a-b]",
      "[^a]", "[é-ê]", "[^é ]", "^", "$", "\\*", "k", "\xff", "[\xff]", "[^\xff]"};
  const std::vector<std::string> line_parts = {
      "a", "b", "A", "é", "É", "-", " ", "k", "\xff", "\xc3", "\r", "\u212a", "\xe9", "ê", "*"};
  const char* sets[] = {"[0-9A-Z_a-z]", "[a-zé]", "[^ -]", "[-]"};
  std::mt19937 random(1234);
  int compared = 0;
  int matched = 0;
  for (int round = 0; round < 2500; ++round) {
    std::string search;
    for (int k = random() % 4; k >= 0; --k) {
      search += pattern_parts[random() % pattern_parts.size()];
    }
    std::string letters;
    letters += random() % 4 == 0 ? "R" : "";
    letters += random() % 2 ? "i" : "";
    letters += random() % 2 ? "w" : "";
    FinderOptions options = OptionsFrom(letters, sets[random() % 4]);
    std::string error;
    auto finder = MatchFinder::Create(search, options, error);
    std::string engine_error;
    auto engine = EngineFor(search, options, engine_error);
    ASSERT_EQ(engine != nullptr, finder != nullptr)
        << search << " -" << letters << " " << options.WordSet << ": " << error << engine_error;
    if (!finder) {
      continue;
    }
    auto scanner = engine->NewScanner();
    for (int n = 0; n < 8; ++n) {
      std::string line;
      for (int k = random() % 8; k > 0; --k) {
        line += line_parts[random() % line_parts.size()];
      }
      bool selected = EngineMatches(*scanner, line);
      ++compared;
      matched += selected;
      ASSERT_EQ(finder->LineMatches(line), selected)
          << "search \"" << search << "\" -" << letters << " " << options.WordSet << " line \""
          << line << "\"";
      if (!finder->FindAll(line).empty()) {
        ASSERT_TRUE(selected) << search << " marks a match in \"" << line << "\"";
      }
    }
  }
  // The generated cases must exercise both answers.
  EXPECT_GT(compared, 10000);
  EXPECT_GT(matched, compared / 10);
  EXPECT_LT(matched, compared * 9 / 10);
}

}  // namespace
}  // namespace grepcom
