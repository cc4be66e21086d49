// UTF-8 decoding and validation, including the ASCII fast path's block edges.
#include "grep/utf8.h"

#include <gtest/gtest.h>

namespace grepcom {
namespace {

TEST(Utf8Test, Validity) {
  struct Case {
    std::string Text;
    bool Valid;
  };
  // With 31 letters, one block is skipped and fifteen bytes are stepped singly before the
  // three-byte character. With 15, the cut-off character starts on the first block's last byte,
  // and its two bytes are fewer than the three its lead asks for.
  const Case cases[] = {
      {"", true},
      {"plain ascii text, longer than sixteen bytes", true},
      {"caf\xc3\xa9", true},
      {std::string(31, 'a') + "\xe2\x82\xac", true},
      {std::string(15, 'a') + "\xe2\x82", false},
      {"\xc0\xaf", false},          // overlong
      {"\xed\xa0\x80", false},      // surrogate
      {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
      {"caf\xe9 latin-1", false},
      {std::string(40, 'x') + "\x80", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.Text.data(), c.Text.size()), c.Valid) << c.Text;
  }
}

TEST(Utf8Test, EncodesWhatItDecodes) {
  // Covers encoded lengths one to four, then the highest code point.
  for (uint32_t code : {0x41u, 0xE9u, 0x20ACu, 0x1F600u, 0x10FFFFu}) {
    std::string text;
    AppendUtf8(text, code);
    uint32_t back = 0;
    EXPECT_EQ(DecodeUtf8(text, back), text.size());
    EXPECT_EQ(back, code);
  }
}

}  // namespace
}  // namespace grepcom
