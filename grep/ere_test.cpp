// The extended dialect (e) end to end: each case is compiled by the real engine and searched
// through the searcher, and run by the match finder that marks matches in Keldor; both must
// select the expected lines. Then the refusals, the marked spans, and a comparison with GNU
// grep -E over generated expressions and lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "grep/match_finder.h"
#include "grep/matcher.h"
#include "grep/searcher.h"

namespace grepcom {
namespace {

Options OptionsFor(const std::string& letters, const std::string& set = "[0-9A-Z_a-z]") {
  Options options;
  EXPECT_FALSE(ApplyOptionArgument("-e" + letters, options).has_value()) << letters;
  options.WordSet = set;
  return options;
}

FinderOptions FinderFor(const Options& options) {
  FinderOptions finder;
  finder.Extended = true;
  finder.IgnoreCase = options.IgnoreCase;
  finder.Word = options.WordSearch;
  finder.WordSet = options.WordSet;
  return finder;
}

// The lines of `text` the engine selects (numbers from 1), or an error text.
std::set<int> EngineLines(const std::string& search, const Options& options,
                          const std::vector<std::string>& lines, std::string& error) {
  std::set<int> selected;
  auto matcher = CompileMatcher(search, options, error);
  if (!matcher) {
    return selected;
  }
  auto scanner = matcher->NewScanner();
  Options counting = options;
  counting.CountOnly = true;
  for (size_t k = 0; k < lines.size(); ++k) {
    Searcher searcher(*scanner, ModeFor(counting));
    UnitResult result;
    std::string text = lines[k] + "\n";
    searcher.SearchBlock(text.data(), text.size(), result);
    if (result.Selected > 0) {
      selected.insert(static_cast<int>(k + 1));
    }
  }
  return selected;
}

// The count of lines the engine selects when `lines` are searched as one block.
size_t BlockCount(const std::string& search, const Options& options,
                  const std::vector<std::string>& lines) {
  std::string error;
  auto matcher = CompileMatcher(search, options, error);
  if (!matcher) {
    ADD_FAILURE() << error;
    return 0;
  }
  auto scanner = matcher->NewScanner();
  Options counting = options;
  counting.CountOnly = true;
  Searcher searcher(*scanner, ModeFor(counting));
  UnitResult result;
  std::string text;
  for (const std::string& line : lines) {
    text += line + "\n";
  }
  searcher.SearchBlock(text.data(), text.size(), result);
  return result.Selected;
}

std::set<int> FinderLines(const std::string& search, const Options& options,
                          const std::vector<std::string>& lines, std::string& error) {
  std::set<int> selected;
  auto finder = MatchFinder::Create(search, FinderFor(options), error);
  if (!finder) {
    return selected;
  }
  for (size_t k = 0; k < lines.size(); ++k) {
    if (finder->LineMatches(lines[k]) != options.Invert) {
      selected.insert(static_cast<int>(k + 1));
    }
  }
  return selected;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    lines.push_back(line);
  }
  return lines;
}

struct EreCase {
  const char* Search;
  const char* Letters;  // besides e
  const char* Text;     // lines, each ended by "\n"
  std::set<int> Lines;  // the lines selected
};

TEST(EreTest, SelectsLinesAsTheStandardSays) {
  const EreCase cases[] = {
      // alternation, empty alternatives and groups
      {"cat|dog", "", "a cat\na dog\nbird\n", {1, 2}},
      {"ca(t|r)s", "", "cats\ncars\ncaps\n", {1, 2}},
      {"a||b", "", "x\n\n", {1, 2}},
      {"(|a)x", "", "x\nb\n", {1}},
      {"()", "", "x\n", {1}},
      {"foo(", "", "foo(\n", {}},  // unclosed: refused, see below
      {"a)", "", "a)\na\n", {1}},  // a ) with no group open is a character
      // repetition, nested and counted
      {"colou?r", "", "color\ncolour\ncolouur\n", {1, 2}},
      {"(ab)+c", "", "ababc\nac\n", {1}},
      {"(a*)*b", "", "b\naab\nc\n", {1, 2}},
      {"(a+|b)*c$", "", "abbac\nxc\nxd\n", {1, 2}},
      {"^(ab|a)(bc|c)$", "", "abc\nabcc\n", {1}},
      {"^a{2}$", "", "a\naa\naaa\n", {2}},
      {"^a{2,}$", "", "a\naa\naaa\n", {2, 3}},
      {"^a{,2}$", "", "\na\naa\naaa\n", {1, 2, 3}},
      {"^a{1,2}b", "", "ab\naab\naaab\n", {1, 2}},
      {"^(a{2}){2}$", "", "aaa\naaaa\naaaaa\n", {2}},
      {"^x{0}y", "", "y\nxy\n", {1}},
      {"a{", "", "a{\na\n", {1}},  // no count: "{" is a character
      {"a{1", "", "a{1\na\n", {1}},
      {"a{x}", "", "a{x}\n", {1}},
      {"*a", "", "a\nb\n", {1}},  // a repetition with nothing before it is ignored
      {"(+a|b)", "", "a\n", {1}},
      {"^*x", "", "x\nyx\n", {1, 2}},
      // brackets: ] and - as members, classes, negation, a backslash as a member
      {"[]a]", "", "]\na\nb\n", {1, 2}},
      {"[^]a]", "", "]\na\nb\n", {3}},
      {"[a-]", "", "-\nb\n", {1}},
      {"[-a]x", "", "-x\nbx\n", {1}},
      {"[]-a]", "", "^\nb\n", {1}},
      {"[\\n]", "", "\\\nn\nx\n", {1, 2}},
      {"^[[:digit:]]+$", "", "123\n12a\n", {1}},
      {"[[:alpha:]][[:digit:]]", "", "a1\n11\n", {1}},
      {"^[[:upper:][:space:]]+$", "", "AB C\nAb\n", {1}},
      {"[[:alpha:]]", "", "\xc3\xa9\n1\n", {1}},
      {"[[.-.]]", "", "-\nx\n", {1}},
      {"[[=e=]]", "", "e\nx\n", {1}},
      {"^[^a]$", "", "\xc3\xa9\na\n", {1}},
      // anchors anywhere, inside groups too
      {"(^a|b$)", "", "ax\nxb\nxa\n", {1, 2}},
      {"x(^a)", "", "xa\n", {}},
      {"a$b", "", "a$b\n", {}},
      {"(a|^)b", "", "b\nab\ncb\n", {1, 2}},
      {"^$", "", "\nx\n", {1}},
      {"end$", "", "the end\r\nends\n", {1}},
      {"b(.|\\W|\\s|[^x]|[[:cntrl:]])", "", "ab\r\nb\r\r\nb\rc\n", {2, 3}},
      {"b\\r?$", "", "ab\r\n", {1}},
      {"b\\b", "w", "ab\r\nb\r\n", {2}},
      // word assertions, at the ends and in the middle
      {"\\bfoo\\b", "", "foo\na foo.\nfoobar\nbarfoo\n", {1, 2}},
      {"\\Bfoo", "", "foo\nbarfoo\n", {2}},
      {"\\<foo", "", "foo\nbarfoo\n(foo\n", {1, 3}},
      {"foo\\>", "", "foo\nfoobar\nfoo)\n", {1, 3}},
      {"\\<", "", "\n...\na\n", {3}},
      {"\\>", "", "\n...\na\n", {3}},
      {"\\b", "", "\n a \n", {2}},
      {"\\B", "", "\nab\n-\n", {1, 2, 3}},
      {"a\\bb", "", "ab\na b\n", {}},
      {"\\bcaf",
       "",
       "\xc3\xa9"
       "caf\n"
       "-caf\n",
       {2}},  // é is a letter
      {"caf\\>", "", "caf\xc3\xa9\ncaf-\n", {2}},
      {"x\\b", "", "x\xc3\xa9\nx-\n", {2}},
      {"\\bfoo\\b",
       "",
       "foo\n\xc3\xa9"
       "foo\nfoo\xc3\xa9\n-foo-\nfoox\n",
       {1, 4}},
      {"\\bfoo",
       "",
       "foox\nxfoo\n\xc3\xa9"
       "foo\n",
       {1}},
      {"foo\\b", "", "xfoo\nfoox\nfoo\xc3\xa9\n", {1}},
      // \w \W \s \S \d
      {"^\\w+$", "", "ab_1\nab-1\n\xc3\xa9t\xc3\xa9\n", {1, 3}},
      {"\\W", "", "ab\na-b\n", {2}},
      {"a\\sb", "", "a b\na\tb\nab\n", {1, 2}},
      {"^\\S+$", "", "ab\na b\n", {1}},
      // a match in a block's last 32 bytes, beyond its first 64
      {"\xc7\x84",
       "i",
       "................................................................\n\xc7\x86\n",
       {2}},
      {"x[yz]", "", "................................................................\nxz\n", {2}},
      // no class holds the line end, so no match runs into the next line
      {"a\\sc", "", "a\nc\n", {}},
      {"\\s", "", "x\n\ny\n", {}},
      {"\\s", "v", "x \n\ny\n", {2, 3}},
      {"[[:space:]]+$", "", "a\n\nb\n", {}},
      {"a[[:cntrl:]]", "", "a\nb\na\tb\n", {3}},
      {"a[^b]", "", "a\nc\n", {}},
      {"a\\W", "", "a\n-\n", {}},
      {"a[\t-\r]", "", "a\nb\n", {}},
      {"a[[:space:]]", "i", "A\nb\n", {}},
      {"a\\s", "w", "a\nb\n", {}},
      {"^\\d+$", "", "123\n12a\n", {1}},
      {"\\.", "", "a.b\nab\n", {1}},
      // with ignore case, word search and inverted selection
      {"COLOU?R", "i", "Colour\ncolr\n", {1}},
      {"[[:upper:]]x", "i", "ax\n1x\n", {1}},
      {"\\bFOO\\b", "i", "a foo b\nfoobar\n", {1}},
      {"cat|dog", "w", "cat\ncats\nhotdog\na dog.\n", {1, 4}},
      {"a+", "w", "aaa\nbaaa\n", {1}},
      {"(^|x)ab", "w", "ab\nxab\nzab\n", {1, 2}},
      {"cat|dog", "v", "cat\nbird\n", {2}},
  };
  for (const EreCase& c : cases) {
    SCOPED_TRACE(std::string("search '") + c.Search + "' -e" + c.Letters + " in '" + c.Text + "'");
    Options options = OptionsFor(c.Letters);
    std::vector<std::string> lines = SplitLines(c.Text);
    std::string error;
    std::set<int> engine = EngineLines(c.Search, options, lines, error);
    if (std::string(c.Search) == "foo(") {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(engine, c.Lines) << "engine";
    // All lines in one block too: ASCII lines and others then share the engine's choice of form.
    auto matcher = CompileMatcher(c.Search, options, error);
    ASSERT_NE(matcher, nullptr);
    auto scanner = matcher->NewScanner();
    Options counting = options;
    counting.CountOnly = true;
    Searcher searcher(*scanner, ModeFor(counting));
    UnitResult result;
    searcher.SearchBlock(c.Text, std::strlen(c.Text), result);
    EXPECT_EQ(result.Selected, c.Lines.size()) << "one block";
    EXPECT_EQ(FinderLines(c.Search, options, lines, error), c.Lines) << "finder";
  }
}

TEST(EreTest, RefusesWhatItCannotRunAndNamesIt) {
  const struct {
    std::string Search;
    const char* Named;  // a part of the message
  } refused[] = {
      {"(a)\\1", "back-reference \\1"},
      {"a(?=b)", "look-ahead"},
      {"a(?!b)", "negative look-ahead"},
      {"(?<=a)b", "look-behind"},
      {"(?<!a)b", "negative look-behind"},
      {"(?:ab)", "non-capturing group"},
      {"(ab", "unclosed ("},
      {"[ab", "unclosed ["},
      {"[[:alpha:]", "unclosed ["},
      {"[[:nope:]]", "unknown character class [:nope:]"},
      {"[z-a]", "range out of order"},
      {"a\\", "lone \\"},
      {"a{2,1}", "minimum above its maximum"},
      {"a{40000}", "above 32767"},
      {"((a{100}){100}){300}", "too large"},
      {std::string(5000, '(') + "a" + std::string(5000, ')'), "nested more than"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Search.substr(0, 40));
    std::string error;
    EXPECT_EQ(CompileMatcher(c.Search, OptionsFor(""), error), nullptr);
    EXPECT_NE(error.find(c.Named), std::string::npos) << error;
    std::string finder_error;
    EXPECT_EQ(MatchFinder::Create(c.Search, FinderFor(OptionsFor("")), finder_error), nullptr);
    EXPECT_FALSE(finder_error.empty());
  }
}

TEST(EreTest, LargeExpressionsGetAResultInBoundedTime) {
  // Many alternatives become separate engine expressions; a long repetition stays counted.
  std::string words;
  for (int k = 0; k < 100000; ++k) {
    words += (k ? "|w" : "w") + std::to_string(k) + "x";
  }
  std::string error;
  std::vector<std::string> lines = {"a w99999x b", "w100000x", "w5x"};
  EXPECT_EQ(EngineLines(words, OptionsFor(""), lines, error), (std::set<int>{1, 3})) << error;
  EXPECT_EQ(
      EngineLines("^a{1000,}$", OptionsFor(""),
                  {std::string(999, 'a'), std::string(1000, 'a'), std::string(5000, 'a')}, error),
      (std::set<int>{2, 3}))
      << error;
  // Invalid UTF-8 in the expression is a raw byte that matches itself.
  EXPECT_EQ(EngineLines("a\xff+b", OptionsFor(""),
                        {"a\xff\xff"
                         "b",
                         "ab"},
                        error),
            (std::set<int>{1}))
      << error;
  EXPECT_EQ(FinderLines("a\xff+b", OptionsFor(""),
                        {"a\xff\xff"
                         "b",
                         "ab"},
                        error),
            (std::set<int>{1}))
      << error;
}

TEST(EreTest, MarksLeftmostLongestMatches) {
  const struct {
    const char* Search;
    const char* Letters;
    std::string Line;
    std::vector<MatchSpan> Spans;
  } cases[] = {
      {"ab|abcd|x", "", "abcd x ab", {{0, 4}, {5, 1}, {7, 2}}},
      {"(a|ab)(c|bcd)", "", "abcd", {{0, 4}}},
      {"\\bfoo\\b", "", "foo foobar foo", {{0, 3}, {11, 3}}},
      {"\\<\\w", "", "ab cd", {{0, 1}, {3, 1}}},
      {"o{2,3}", "", "ooooo", {{0, 3}, {3, 2}}},
      {"CAT|dog", "i", "Cat DOG", {{0, 3}, {4, 3}}},
      {"a*", "", "baa", {{1, 2}}},
      {"b.*", "", "ab\r", {{1, 1}}},  // the line end's "\r" is not marked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    std::string error;
    auto finder = MatchFinder::Create(c.Search, FinderFor(OptionsFor(c.Letters)), error);
    ASSERT_NE(finder, nullptr) << error;
    EXPECT_EQ(finder->FindAll(c.Line), c.Spans);
  }
}

// Generated expressions over a small alphabet, so that they often match.
class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  std::string Expression(int depth = 0) {
    std::string out = Branch(depth);
    while (depth < 2 && Chance(15)) {
      out += "|" + (Chance(10) ? std::string() : Branch(depth));
    }
    return out;
  }

  std::string Line() {
    static const char* const kPieces[] = {"a", "b", "c", " ", "-", "_", "1", "A", "\xc3\xa9"};
    std::string line;
    int length = Pick(12);
    for (int k = 0; k < length; ++k) {
      line += kPieces[Pick(std::size(kPieces))];
    }
    return line;
  }

  bool Chance(int percent) { return Pick(100) < percent; }
  int Pick(size_t n) { return static_cast<int>(random_() % n); }

 private:
  std::string Branch(int depth) {
    std::string out;
    int atoms = 1 + Pick(4);
    for (int k = 0; k < atoms; ++k) {
      out += Atom(depth);
    }
    return out;
  }

  std::string Atom(int depth) {
    static const char* const kLeaves[] = {
        "a",           "b",           "c",     "a",    "b",     ".",           "[ab]",
        "[^a]",        "[]a]",        "[a-c]", "[-a]", "[^-b]", "[[:alpha:]]", "[[:digit:]]",
        "[[:space:]]", "[[:upper:]]", "\\w",   "\\W",  "\\s",   "\\S",         " ",
        "-",           "\\.",         "^",     "$",    "\\b",   "\\B",         "\\<",
        "\\>",         "1",           "_"};
    std::string atom;
    if (depth < 3 && Chance(20)) {
      atom = "(" + Expression(depth + 1) + ")";
    } else {
      atom = kLeaves[Pick(std::size(kLeaves))];
    }
    static const std::set<std::string> kAssertions = {"^", "$", "\\b", "\\B", "\\<", "\\>"};
    bool repeatable = kAssertions.count(atom) == 0;
    if (repeatable && Chance(35)) {
      static const char* const kCounts[] = {"*",    "+",     "?",     "{2}", "{1,}",
                                            "{,2}", "{0,1}", "{1,3}", "{0}"};
      atom += kCounts[Pick(std::size(kCounts))];
      if (Chance(10)) {
        atom += Chance(50) ? "*" : "+";
      }
    }
    return atom;
  }

  std::mt19937 random_;
};

struct Grep {
  int Status = -1;
  std::set<int> Lines;
};

// GNU grep -E -n over `file`, in a UTF-8 locale; the expression goes as one argument.
Grep RunGnuGrep(const std::string& expression, const std::vector<std::string>& flags,
                const std::string& file) {
  int out[2];
  Grep result;
  if (pipe(out) != 0) {
    return result;
  }
  pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(out[0]);
    setenv("LC_ALL", "C.UTF-8", 1);
    std::vector<std::string> args = {"grep", "-E", "-n", "-a"};
    args.insert(args.end(), flags.begin(), flags.end());
    args.insert(args.end(), {"-e", expression, file});
    std::vector<char*> argv;
    for (std::string& arg : args) {
      argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    execv("/usr/bin/grep", argv.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char chunk[4096];
  ssize_t got;
  while ((got = read(out[0], chunk, sizeof chunk)) > 0) {
    text.append(chunk, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    result.Lines.insert(std::atoi(line.c_str()));
  }
  return result;
}

TEST(EreTest, SelectsTheLinesGnuGrepSelects) {
  if (access("/usr/bin/grep", X_OK) != 0) {
    GTEST_SKIP() << "/usr/bin/grep (GNU grep) is not installed";
  }
  const uint32_t seed = 20270105;
  Generator generate(seed);
  char path[] = "/tmp/ere-differential-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const struct {
    const char* Letters;
    std::vector<std::string> GnuFlags;
  } variants[] = {{"", {}}, {"i", {"-i"}}, {"w", {"-w"}}, {"v", {"-v"}}};
  auto start = std::chrono::steady_clock::now();
  int compared = 0;
  // At least a few rounds, then as many as three seconds allow.
  for (int round = 0;
       round < 4 || std::chrono::steady_clock::now() - start < std::chrono::seconds(3); ++round) {
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k) {
      lines.push_back(generate.Line());
    }
    {
      std::ofstream file(path, std::ios::binary | std::ios::trunc);
      for (const std::string& line : lines) {
        file << line << "\n";
      }
    }
    const auto& variant = variants[round % std::size(variants)];
    // -w over the generated lines, whose letters include é, needs é among the word characters.
    Options options = OptionsFor(variant.Letters, "[0-9A-Z_a-z\xc3\xa9]");
    for (int k = 0; k < 10; ++k) {
      std::string expression = generate.Expression();
      Grep gnu = RunGnuGrep(expression, variant.GnuFlags, path);
      std::string error;
      std::set<int> engine = EngineLines(expression, options, lines, error);
      std::string context = "seed " + std::to_string(seed) + " round " + std::to_string(round) +
                            ": grep -E " + (variant.GnuFlags.empty() ? "" : variant.GnuFlags[0]) +
                            " '" + expression + "' (lines in " + path + ")";
      if (gnu.Status == 2) {
        EXPECT_FALSE(error.empty()) << context << ": GNU grep refuses it, we do not";
        continue;
      }
      ASSERT_TRUE(error.empty()) << context << ": " << error;
      if (engine != gnu.Lines) {
        // GNU grep's fast matcher and its regex matcher disagree on some \< \> inside
        // repetitions; a back-reference that cannot match makes it take the regex matcher.
        std::string forced =
            expression + "|(Q)\\" +
            std::to_string(std::count(expression.begin(), expression.end(), '(') + 1) + "QQQ";
        gnu = RunGnuGrep(forced, variant.GnuFlags, path);
      }
      ASSERT_EQ(engine, gnu.Lines) << context << " (engine)";
      // The same lines read as one block, where a match must not run across a line end.
      ASSERT_EQ(BlockCount(expression, options, lines), gnu.Lines.size()) << context << " (block)";
      ASSERT_EQ(FinderLines(expression, options, lines, error), gnu.Lines)
          << context << " (finder)";
      ++compared;
    }
  }
  RecordProperty("compared", compared);
  unlink(path);
}

}  // namespace
}  // namespace grepcom
