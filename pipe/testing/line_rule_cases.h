// The line rules as a table of input bytes and the KELDOR.$$$ bytes they give, shared by the
// line reader's own test and by the test of the real program in mode 2.
#pragma once

#include <string>
#include <vector>

namespace siphonex::testing {

struct TLineRuleCase {
  const char* Name;
  std::string Input;
  std::string Expected;
};

inline std::vector<TLineRuleCase> LineRuleCases() {
  const std::string x255(255, 'x');
  return {
      {"EmptyInputGivesNoLines", "", ""},
      {"MissingLastLineEndKeepsLine", "abc", "abc\r\n"},
      {"CarriageReturnLineFeedEndsLine", "a\r\nb\r\n", "a\r\nb\r\n"},
      {"LoneCarriageReturnEndsLine", "a\rb\r", "a\r\nb\r\n"},
      {"LoneLineFeedEndsLine", "a\nb\n", "a\r\nb\r\n"},
      {"LineFeedCarriageReturnIsTwoLineEnds", "a\n\rb", "a\r\n\r\nb\r\n"},
      {"CarriageReturnTwiceThenLineFeed", "a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"EmptyLinesStay", "\r\n\n\r\r\n", "\r\n\r\n\r\n\r\n"},
      // Ctrl-Z is data: it ends neither a line nor the result.
      {"CtrlZIsTextInsideLine",
       "a\r\nb\x1a"
       "c\r\nd\r\n",
       "a\r\nb\x1a"
       "c\r\nd\r\n"},
      {"CtrlZAtLineStartStartsALine", "a\r\n\x1amore", "a\r\n\x1amore\r\n"},
      {"CtrlZBetweenCarriageReturnAndLineFeed", "a\r\x1a\nb", "a\r\n\x1a\r\nb\r\n"},
      {"CtrlZRunThenMoreLines", "\x1a\x1a\nb\x1a\r\nc", "\x1a\x1a\r\nb\x1a\r\nc\r\n"},
      {"LineOf255BytesStaysWhole", x255 + "\r\n", x255 + "\r\n"},
      {"LineOf256BytesLosesLastByte", x255 + "y\r\nb", x255 + "\r\nb\r\n"},
      {"LineOf300BytesIsCutTo255", x255 + std::string(45, 'y') + "\nnext\n", x255 + "\r\nnext\r\n"},
      {"LongLastLineWithoutEndIsCut", x255 + "yyyy", x255 + "\r\n"},
      {"CtrlZBeyondTheCutIsCutToo", x255 + "yy\x1azz\nnext", x255 + "\r\nnext\r\n"},
      {"ControlAndHighBytesAreText", std::string("a\0b\tc\x1b\x7f\xc3\xa9", 9) + "\n",
       std::string("a\0b\tc\x1b\x7f\xc3\xa9", 9) + "\r\n"},
  };
}

}  // namespace siphonex::testing
