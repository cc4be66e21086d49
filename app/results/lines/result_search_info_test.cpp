// The hint text of a result window's search, whole and fitted to the room the status line has.
#include "app/results/lines/result_search_info.h"

#include <gtest/gtest.h>

#include "framework/core/text.h"

namespace {

TEST(ResultSearchInfoTest, HintGivesItsRoomToTheSearchFirst) {
  TResultSearch search = SearchFromArguments({"-rn-", "mainly_a_long_search_text", "*.c"},
                                             "mainly_a_long_search_text", "*.c", "/usr/src/");
  const std::string whole =
      "mainly_a_long_search_text  in *.c  -r  /usr/src/  1,234 lines in 5 files";
  struct THintCase {
    int Room;
    std::string Hint;
  } const kHintCases[] = {
      {-1, whole},
      {static_cast<int>(whole.size()), whole},
      // The directory goes first, then the options, the counts and the mask.
      {static_cast<int>(whole.size()) - 1,
       "mainly_a_long_search_text  in *.c  -r  1,234 lines in 5 files"},
      {57, "mainly_a_long_search_text  in *.c  1,234 lines in 5 files"},
      {56, "mainly_a_long_search_text  in *.c"},
      {30, "mainly_a_long_search_text"},
      // Never less than the search: the status line cuts it and marks the cut.
      {21, "mainly_a_long_search_text"},
  };
  for (const THintCase& c : kHintCases) {
    EXPECT_EQ(SearchHint(search, 1234, 5, c.Room), c.Hint) << c.Room;
  }
}

}  // namespace
