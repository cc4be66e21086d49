/*
 * Runs BlankSplitWarning over a table of search texts and expects the exact sentence, or "" when
 * there is nothing to warn of. The rows go from no argument through one, quoted or padded, to one,
 * two and three file masks, since the joining words change with the count.
 */
#include "app/grep_run/blank_split.h"

#include <gtest/gtest.h>

TEST(BlankSplit, NamesTheSearchStringAndTheFilesTheRestBecomes) {
  const struct {
    const char* text;
    const char* warning;
  } cases[] = {
      {"", ""},
      {"task_struct", ""},
      {"\"struct task_struct\"", ""},
      {"  padded  ", ""},
      {"struct task_struct",
       "Blanks split the text: \"struct\" is searched in \"task_struct\"; put it in quotes to "
       "search it whole"},
      {"struct task_struct {",
       "Blanks split the text: \"struct\" is searched in \"task_struct\" and \"{\"; put it in "
       "quotes to search it whole"},
      {"a\tb \"c d\" e",
       "Blanks split the text: \"a\" is searched in \"b\", \"c d\" and \"e\"; put it in quotes "
       "to search it whole"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BlankSplitWarning(c.text), c.warning) << c.text;
  }
}
