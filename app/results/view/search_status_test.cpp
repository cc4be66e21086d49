/*
 * Checks the wording and the fitting of the frame line through plain values, with no window or
 * terminal. One table runs each search state through SearchStatusText, and a second runs FrameText
 * at chosen widths, then asks FrameFullWidth for the width at which the name shows whole and draws
 * again at that width. This second step ties the two functions together: if one changes its blanks
 * or its mark without the other, the widths no longer match.
 */
#include "app/results/view/search_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "framework/core/text.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// With the defaults the elapsed time is zero, so a running search made this way shows no time.
TSearchStatus Status(TSearchEnd state, long long lines, long long files,
                     std::chrono::steady_clock::duration elapsed = {}, bool noneFound = false) {
  TSearchStatus status;
  status.State = state;
  status.Lines = lines;
  status.Files = files;
  status.Elapsed = elapsed;
  status.NoneFound = noneFound;
  return status;
}

// The rows sit on the edges of the rules: 999 ms against 1 s for showing the time, 1 against 0 for
// the plural, 999 against 1,000 for the separators. The two finished searches with zero lines
// differ in NoneFound alone.
TEST(SearchStatusTest, EachStateSaysItsWords) {
  struct TCase {
    const char* Name;
    TSearchStatus Status;
    const char* Words;
  } const kCases[] = {
      {"just started", Status(TSearchEnd::None, 0, 0), "Searching... 0 lines"},
      {"under a second, no time", Status(TSearchEnd::None, 1, 1, milliseconds(999)),
       "Searching... 1 line"},
      {"separators", Status(TSearchEnd::None, 12345678, 9, seconds(1)),
       "Searching... 12,345,678 lines, 1 s"},
      {"a minute", Status(TSearchEnd::None, 1000, 3, seconds(65)),
       "Searching... 1,000 lines, 1:05"},
      {"an hour", Status(TSearchEnd::None, 999, 3, seconds(3600)), "Searching... 999 lines, 60:00"},
      {"names only", Status(TSearchEnd::None, -1, 1234, seconds(2)),
       "Searching... 1,234 files, 2 s"},
      {"done", Status(TSearchEnd::Done, 1, 1, seconds(5)), "1 line"},
      {"done, names only", Status(TSearchEnd::Done, -1, 1), "1 file"},
      {"no lines", Status(TSearchEnd::Done, 0, 0, seconds(3), true), "No lines found"},
      {"zero lines, GREP not saying none", Status(TSearchEnd::Done, 0, 0), "0 lines"},
      {"stopped", Status(TSearchEnd::Stopped, 4321, 7, seconds(9)), "Stopped: 4,321 lines"},
      {"failed", Status(TSearchEnd::Failed, 2, 1, seconds(1)), "Search failed: 2 lines"},
      {"failed before a line", Status(TSearchEnd::Failed, 0, 0), "Search failed: 0 lines"},
  };
  for (const TCase& c : kCases) {
    // EXPECT_EQ lets the loop go on after a failure, so the row's name is needed to tell which one
    // failed.
    EXPECT_EQ(SearchStatusText(c.Status), c.Words) << c.Name;
  }
}

// The widths are picked around the sums in FrameText. "123,456,789 lines" needs 17 + 2 = 19
// columns and is cut to 16, the leading blank included. For "3 lines", 13 columns leave a room of
// exactly 1, which the ellipsis fills.
TEST(SearchStatusTest, FrameTextFitsTheLineWidth) {
  struct TCase {
    const char* Name;
    // When this is set, FrameText takes its words from it and Count goes unused, so those rows
    // leave Count empty.
    std::optional<TSearchStatus> Status;
    std::string Count;
    std::string SearchName;
    int Width;
    const char* Text;
  } const kCases[] = {
      {"a count", std::nullopt, "1,234 lines", "", 16, " 1,234 lines "},
      {"a count wider than the room is cut", std::nullopt, "123,456,789 lines", "", 16,
       " 123,456,789 lin"},
      {"nothing to count", std::nullopt, "", "main", 16, ""},
      {"a search", Status(TSearchEnd::Stopped, 12, 1), "", "", 40, " Stopped: 12 lines "},
      {"a search that does not fit", Status(TSearchEnd::None, 1234567, 8, seconds(75)), "", "", 20,
       " Searching... 1,234,"},
      {"no room", Status(TSearchEnd::None, 1, 1), "", "", 0, ""},
      {"the name beside the count", std::nullopt, "10,000,000 lines", "main in *.c", 40,
       " 10,000,000 lines \u00B7 main in *.c "},
      {"the name shortened to the room", std::nullopt, "3 lines", "uint64_t in *.h", 20,
       " 3 lines \u00B7 uint64_\u2026 "},
      {"a wide character is never split", std::nullopt, "3 lines", "\u65E5\u672C\u8A9E", 16,
       " 3 lines \u00B7 \u65E5\u2026 "},
      {"room for the ellipsis alone", std::nullopt, "3 lines", "main", 13,
       " 3 lines \u00B7 \u2026 "},
      {"no room for the name", std::nullopt, "3 lines", "main", 11, " 3 lines "},
      {"a stopped search and its name", Status(TSearchEnd::Stopped, 12, 1), "", "x in *", 40,
       " Stopped: 12 lines \u00B7 x in * "},
  };
  for (const TCase& c : kCases) {
    EXPECT_EQ(FrameText(c.Status, c.Count, c.SearchName, c.Width), c.Text) << c.Name;
    // This is 0 when there is nothing to count. Such a row has no frame text even with a name, so
    // the check below skips it.
    const int full = FrameFullWidth(c.Status, c.Count, c.SearchName);
    // At the width it asks for, everything shows whole.
    if (!c.SearchName.empty() && full > 0) {
      const std::string whole = FrameText(c.Status, c.Count, c.SearchName, full);
      EXPECT_NE(whole.find(c.SearchName), std::string::npos) << c.Name;
      // Compares columns and not bytes, since the mark and the wide characters are longer in bytes
      // than on the screen.
      EXPECT_EQ(TextWidth(whole), full) << c.Name;
    }
  }
}

// The last two rows have no text: a mask alone starts with "in" and no blank before it, and
// nothing at all stays empty.
TEST(SearchStatusTest, SearchNameIsTextAndMask) {
  EXPECT_EQ(SearchName("main", "*.c"), "main in *.c");
  EXPECT_EQ(SearchName("main", ""), "main");
  EXPECT_EQ(SearchName("", "-ui+"), "in -ui+");
  EXPECT_EQ(SearchName("", ""), "");
}

}  // namespace
