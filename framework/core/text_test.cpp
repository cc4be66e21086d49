/*
 * Checks that decoding leaves no terminal control in shown text, and that cell widths and byte
 * counts come out right. A table of inputs goes through VisibleText; each result is compared with
 * the exact expected text and then scanned by HasControl, which does not rely on the decoder. The
 * other tests cover an escape sequence split across two texts, wide characters and the bytes
 * DecodeChar reports.
 */
#include "framework/core/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

bool HasControl(const std::string& s) {
  for (unsigned char c : s) {
    // Bytes 80h-9Fh cannot be rejected here, since they are ordinary continuation bytes in valid
    // UTF-8: the arrow U+2190 is E2 86 90.
    if (c < 0x20 || c == 0x7F) {
      return true;
    }
  }
  // A C1 control encoded as UTF-8 would be C2 80..C2 9F.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (static_cast<unsigned char>(s[i]) == 0xC2 && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      return true;
    }
  }
  return false;
}

struct DangerCase {
  const char* Name;
  // A std::string rather than a char pointer, so that the NUL case keeps all three of its bytes.
  std::string Input;
  std::string Shown;
};

TEST(VisibleText, DangerousInputsBecomeGlyphs) {
  const DangerCase cases[] = {
      {"clear screen", "\x1b[2J", "\u2190[2J"},
      {"OSC title with BEL", "\x1b]0;pwned\x07", "\u2190]0;pwned\u2022"},
      {"OSC 52 clipboard", "\x1b]52;c;ZXZpbA==\x07", "\u2190]52;c;ZXZpbA==\u2022"},
      {"lone CR", "abc\rdef", "abc\u266Adef"},
      {"backspace", "ab\bc", "ab\u25D8c"},
      {"tab", "a\tb", "a\u25CBb"},
      {"NUL", std::string("a\0b", 3), "a b"},
      {"raw C1 CSI byte",
       "x\x9b"
       "2J",
       "x\u00A2"
       "2J"},
      {"C1 CSI as UTF-8",
       "x\xc2\x9b"
       "2J",
       "x\u00A2"
       "2J"},
      {"DEL", "a\x7f", "a\u2302"},
      {"trailing ESC", "line\x1b", "line\u2190"},
      {"truncated UTF-8", "\xe2\x82", "\u0393\u00E9"},
      {"overlong slash", "\xc0\xaf", "\u2514\u00BB"},
      {"surrogate", "\xed\xa0\x80", "\u03C6\u00E1\u00C7"},
      {"valid text stays", "K\u00e4se \u2261", "K\u00e4se \u2261"},
      {"right-to-left override", "evil\u202Etxt.exe", "evil\uFFFDtxt.exe"},
      {"isolates and marks", "\u2066a\u2069\u200F", "\uFFFDa\uFFFD\uFFFD"},
  };
  for (const DangerCase& c : cases) {
    std::string shown = VisibleText(c.Input);
    EXPECT_EQ(shown, c.Shown) << c.Name;
    EXPECT_FALSE(HasControl(shown)) << c.Name;
  }
}

// The two texts are decoded apart, so an ESC surviving at the end of the first would join the
// second's "[2J" into a clear-screen sequence.
TEST(VisibleText, LineEndingInEscThenLineStartingWithCsiStaysHarmless) {
  std::string joined = VisibleText("first\x1b") + VisibleText("[2J second");
  EXPECT_FALSE(HasControl(joined));
  EXPECT_EQ(joined, "first\u2190[2J second");
}

TEST(CharWidth, WideAndNarrow) {
  EXPECT_EQ(CharWidth(U'a'), 1);
  EXPECT_EQ(CharWidth(U'\u2261'), 1);
  EXPECT_EQ(CharWidth(U'\u4E2D'), 2);
  EXPECT_EQ(CharWidth(U'\uFF21'), 2);
  EXPECT_EQ(CharWidth(U'\U0001F600'), 2);
  EXPECT_EQ(TextWidth("a\u4E2Db"), 4);
}

TEST(DecodeChar, ReportsBytesTaken) {
  EXPECT_EQ(DecodeChar("\u4E2D!").Bytes, 3u);
  // FFh can never start a UTF-8 sequence, so it is taken alone and the "!" is left for the next
  // call.
  EXPECT_EQ(DecodeChar("\xff!").Bytes, 1u);
  EXPECT_EQ(DecodeChar("\xff!").Ch, U'\u00A0');
}

}  // namespace
