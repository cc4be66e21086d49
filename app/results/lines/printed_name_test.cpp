// GREP.COM's printed file names read back: plain ones as they are, quoted ones decoded, cut
// ones refused.
#include "app/results/lines/printed_name.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintedNameTest, QuotedNamesAreDecodedAndCutOnesRefused) {
  struct TCase {
    std::string Printed;
    bool Whole;
    std::string Name;
    std::size_t QuotedLength;  // of the printed text followed by ":rest"
  };
  const TCase cases[] = {
      {"src/a.c", true, "src/a.c", 0},
      {"dir\\name with blanks.c", true, "dir\\name with blanks.c", 0},
      {"a\"b.c", true, "a\"b.c", 0},  // a quote inside is printed quoted, never like this
      {"\"a\\nb.c\"", true, "a\nb.c", 8},
      {"\"say \\\"hi\\\".c\"", true, "say \"hi\".c", 14},
      {"\"t\\tr\\r\\\\\\x01\\x1B.c\"", true, "t\tr\r\\\x01\x1b.c", 20},
      {"\"a:b\\n.c\"", true, "a:b\n.c", 9},
      {"\"cut", false, "", 0},
      {"\"cut\\", false, "", 0},
      {"\"bad\\q\"", false, "", 0},
      {"\"bad\\x4\"", false, "", 0},
      {"\"two\"\"names\"", false, "", 5},
  };
  for (const TCase& c : cases) {
    std::string name = "left over";
    EXPECT_EQ(TrueFileName(c.Printed, name), c.Whole) << c.Printed;
    EXPECT_EQ(name, c.Name) << c.Printed;
    EXPECT_EQ(QuotedNameLength(c.Printed + ":rest"), c.QuotedLength) << c.Printed;
  }
}

}  // namespace
