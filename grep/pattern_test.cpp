// The dialect end to end: each search string is parsed, emitted and compiled by the real engine,
// then run over one line through the searcher. Also the translator's errors.
#include <gtest/gtest.h>

#include <random>

#include "grep/matcher.h"
#include "grep/searcher.h"
#include "grep/utf8.h"

namespace grepcom {
namespace {

struct MatchCase {
  const char* Search;
  const char* Letters;  // option letters switched on besides the defaults, e.g. "iw"
  std::string Text;     // the text searched, one or more lines
  uint64_t Lines;       // lines expected to match
  const char* Set = "[0-9A-Z_a-z]";
};

uint64_t CountMatches(const MatchCase& c) {
  Options options;
  std::string argument = std::string("-") + c.Letters;
  EXPECT_FALSE(ApplyOptionArgument(argument, options).has_value());
  options.WordSet = c.Set;
  std::string error;
  auto matcher = CompileMatcher(c.Search, options, error);
  EXPECT_NE(matcher, nullptr) << c.Search << ": " << error;
  if (!matcher) {
    return UINT64_MAX;
  }
  auto scanner = matcher->NewScanner();
  options.CountOnly = true;
  Searcher searcher(*scanner, ModeFor(options));
  UnitResult result;
  searcher.SearchBlock(c.Text.data(), c.Text.size(), result);
  return result.Selected;
}

TEST(PatternTest, MatchesLines) {
  const MatchCase cases[] = {
      // literal search (r off)
      {"a.c", "r-", "a.c", 1},
      {"a.c", "r-", "abc", 0},
      {"[x", "r-", "a[x", 1},
      // the dialect
      {"a.c", "", "abc", 1},
      {"^beg", "", "xbeg", 0},
      {"^beg", "", "x\nbeg y\n", 1},
      {"end$", "", "the end", 1},
      {"end$", "", "the end\r\n", 1},
      // the "\r" of a "\r\n" line end is no text
      {"b.", "", "ab\r\n", 0},
      {"b[^x]", "", "ab\r\nab\r\n", 0},
      {"b.", "", "ab\rc\n", 1},
      {"b.", "r-", "ab\r\n", 0},
      {"b*", "", "ab\r\n", 1},
      {"ab", "w", "ab\r\n", 1},
      {"ab", "", "xx\r\nab\r\n", 1},
      {"end$", "", "the ending\n", 0},
      {"a*b", "", "b", 1},
      {"x+y", "", "xxy", 1},
      {"x+y", "", "y", 0},
      {"*a", "", "*a", 1},
      {"*a", "", "a", 0},
      {"[abc]x", "", "bx", 1},
      {"[^abc]x", "", "bx", 0},
      {"[^abc]x", "", "dx", 1},
      {"[a-c]+z", "", "abcz", 1},
      {"\\.", "", "ab", 0},
      {"\\.", "", "a.b", 1},
      {"\\[x]", "", "[x]", 1},
      {"a.b", "", "a\nb\n", 0},
      {"a[^x]b", "", "a\nb\n", 0},
      {"a.*b", "", "a\nb\n", 0},
      {"a[\t-\r]b", "", "a\nb\n", 0},
      {"a[\t-\r]*b", "", "a\n\nb\n", 0},
      {"a[\t-\r]b", "i", "A\nb\n", 0},
      {"", "", "one\ntwo\n\nfour", 4},
      {"^", "", "one\n\nthree\n", 3},
      {"^$", "", "one\n\nthree\n", 1},
      {"x*", "", "aaa\nbbb\n", 2},
      // a match near the end of a block longer than 64 bytes
      {"a[bc]", "", std::string(100, 'x') + "\nab\n", 1},
      {"[ab]c", "", std::string(100, 'x') + "\nac", 1},
      {"a[bc]", "", std::string(63, 'x') + "\nab\n" + std::string(40, 'x') + "ac\n", 2},
      {"\xc7\x84", "i", std::string(100, 'x') + "\n\xc7\x85\n", 1},
      {"\xc7\x84", "i", std::string(62, 'x') + "\n\xc7\x86\n", 1},
      {"\xc7\xb2", "i", std::string(500, 'x') + "\n\xc7\xb1\n", 1},
      {"a[bc]", "w", std::string(100, 'x') + "\nab\n", 1},
      {"^a[bc]*$", "", std::string(100, 'x') + "\nab\nabc\n", 2},
      // characters beyond ASCII, in UTF-8 and in other text
      {"caf.", "", "caf\xc3\xa9", 1},
      {"caf.", "", "caf\xe9", 1},
      {"a.b", "",
       "a\xc3\xa9"
       "b",
       1},
      {"a..b", "",
       "a\xc3\xa9"
       "b",
       0},
      {"[\xc3\xa9]", "", "\xc3\xa9", 1},
      {"[^\xc3\xa9]x", "", "\xc3\xa9x", 0},
      {"[^\xc3\xa9]x", "", "\xc3\xa8x", 1},
      {"\xff", "",
       "a\xff"
       "b",
       1},
      // ignore case
      {"BEGIN", "i", "begin", 1},
      {"BEGIN", "r-i", "Begin", 1},
      {"\xc3\xa9t\xc3\xa9", "i", "\xc3\x89T\xc3\x89", 1},
      {"k", "i", "\xe2\x84\xaa", 1},
      {"[a-c]", "i", "B", 1},
      {"[^a]", "i", "A", 0},
      // word search
      {"begin", "w", "begin end", 1},
      {"begin", "w", "beginning", 0},
      {"begin", "w", "xbegin", 0},
      {"begin", "w", "_begin", 0},
      {"begin", "w", "begin_x begin", 1},
      {"begin", "w", "(begin)", 1},
      {"-*foo", "w", "a-foo", 1},
      // anchored word searches of varying length (the engine takes no anchor inside)
      {"^be*gin", "w", "begin x\nbegins\nx begin\n", 1},
      {"be*gin$", "w", "x begin\nxbegin\nbegin x\n", 1},
      {"foo", "w", "Xfoo", 1, "[a-z]"},
      {"foo", "wi", "Xfoo", 1, "[a-z]"},
      {"foo", "w",
       "\xc3\xa9"
       "foo",
       0, "[a-z\xc3\xa9]"},
      {"foo", "w",
       "\xc3\xa8"
       "foo",
       1, "[a-z\xc3\xa9]"},
      {"foo", "w",
       "\xc3\xa9"
       "foo",
       1},
      {"", "w", "a  b\nab\n", 1},
      // word search over one fixed length checks the neighbours of every match, overlaps too
      {"aa", "w", "aaa aa", 1},
      {"aa", "w", "aaa", 0},
      {"[ab]b", "w", "xab bb", 1},
      {"^ab", "w", "ab", 1},
      {"\xc3\xa9", "w", "x\xc3\xa9", 0},
      {"\xc3\xa9", "w", " \xc3\xa9 ", 1},
      {"ab", "w", "ab\xc3\xa9", 1},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(CountMatches(c), c.Lines)
        << "search '" << c.Search << "' -" << c.Letters << " in '" << c.Text << "'";
  }
}

// Search strings longer than the engine takes: the engine looks for a prefix and each line it
// finds is checked for the whole string, so a difference far behind the prefix still counts.
TEST(PatternTest, SearchStringsOfAnyLength) {
  std::string literal;
  std::mt19937 random(7);
  while (literal.size() < 50000) {
    literal += static_cast<char>('a' + random() % 10);
  }
  std::string late = literal;
  late[40000] = 'Z';
  std::string upper = literal;
  for (char& c : upper) {
    c = static_cast<char>(c - 'a' + 'A');
  }
  std::string text = "x" + literal + "y\n" + literal.substr(0, 49999) + "\n" + late + "\n" + upper +
                     "\n" + literal + "\n";
  std::string set = "[";
  for (uint32_t code = 0x4E00; code < 0x4E00 + 10000; ++code) {
    AppendUtf8(set, code);
  }
  set += "]";
  std::string anchored = "^" + literal.substr(0, 30000) + "$";
  const MatchCase cases[] = {
      {literal.c_str(), "r-", text, 2},
      {literal.c_str(), "", text, 2},
      {literal.c_str(), "i", text, 3},
      {literal.c_str(), "w", text, 1},
      {literal.c_str(), "e", text, 2},
      {literal.c_str(), "ei", text, 3},
      {anchored.c_str(), "", text, 0},
      {set.c_str(), "", "\xe4\xb8\x85\nabc\n\xe4\xb8\x80x\n", 2},
      {set.c_str(), "e", "\xe4\xb8\x85\nabc\n", 1},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(CountMatches(c), c.Lines)
        << "-" << c.Letters << " of " << std::string(c.Search).size() << " bytes";
  }
}

TEST(PatternTest, MalformedSearchStringsAreRejected) {
  const char* malformed[] = {"[abc", "abc\\", "[z-a]", "x[^", "[\\"};
  for (const char* search : malformed) {
    std::string error;
    EXPECT_EQ(CompileMatcher(search, Options{}, error), nullptr) << search;
    EXPECT_FALSE(error.empty()) << search;
  }
  // The same texts are fine as literals.
  Options literal;
  literal.Regex = false;
  for (const char* search : malformed) {
    std::string error;
    EXPECT_NE(CompileMatcher(search, literal, error), nullptr) << search << ": " << error;
  }
}

}  // namespace
}  // namespace grepcom
