// The hint status line: its stored form with and without a hint list, the hints it gives and
// draws, a damaged form, and the status message laid over it.
#include "support/hint_status_line.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/memory_stream.h"
#include "framework/views/testing/render_view.h"
#include "support/keldor_types.h"

namespace {

// Most tests start from this line, which has one F1 item and no hint list, write it to a memory
// stream and rewind before reading. RoundTrip does that for a whole line, while the tests that
// inspect or alter the stored bytes keep a stream of their own. Reading back relies on the types
// that the fixture registers before its first test. The palette test needs neither the fixture nor
// a stream.
THintStatusLine* MakeLine() {
  return new THintStatusLine(TRect(0, 0, 80, 1), &(*new TStatusDef(0, 0xFFFF) +
                                                   *new TStatusItem("~F1~ Help", kbF1, cmHelp)));
}

// The caller takes ownership, here by passing the maker to SetHintList. Key 10242 is left out on
// purpose of the lookups: a test asks for it to see a miss.
TStrListMaker* MakeHints() {
  auto* hints = new TStrListMaker();
  hints->Put(10105, "Welcome to The Keldor. Press Enter to close dialog");
  hints->Put(10241, "Adjust the double-click speed of your mouse");
  return hints;
}

class HintStatusLineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }

  static std::unique_ptr<THintStatusLine> RoundTrip(const THintStatusLine& line) {
    TMemoryStream stream;
    stream.Put(&line);
    stream.Seek(0);
    std::unique_ptr<TStreamable> back(stream.Get());
    // Ownership moves only when the cast succeeds; otherwise back still disposes of the object and
    // the result is null.
    auto* read = dynamic_cast<THintStatusLine*>(back.get());
    if (read != nullptr) {
      back.release();
    }
    return std::unique_ptr<THintStatusLine>(read);
  }
};

TEST_F(HintStatusLineTest, StoredWithoutAListEndsInTheNullObject) {
  std::unique_ptr<THintStatusLine> line(MakeLine());
  TMemoryStream stream;
  stream.Put(line.get());
  const auto& bytes = stream.Bytes();
  ASSERT_GE(bytes.size(), 4u);
  // The null list is written last and takes two zero bytes, the same two that the damage test
  // overwrites.
  EXPECT_EQ(bytes[bytes.size() - 1], 0);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);

  std::unique_ptr<THintStatusLine> read = RoundTrip(*line);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->HintList, nullptr);
  // With neither a HintSource nor a list, the lookup falls through to an empty string.
  EXPECT_EQ(read->Hint(10105), "");
  ASSERT_NE(read->Defs, nullptr);
  EXPECT_EQ(read->Defs->Items->Text, "~F1~ Help");
}

TEST_F(HintStatusLineTest, HintsComeFromTheListAndAreDrawnBehindTheItems) {
  std::unique_ptr<THintStatusLine> line(MakeLine());
  line->SetHintList(MakeHints());
  std::unique_ptr<THintStatusLine> read = RoundTrip(*line);
  ASSERT_NE(read, nullptr);
  ASSERT_NE(read->HintList, nullptr);
  EXPECT_EQ(read->Hint(10241), "Adjust the double-click speed of your mouse");
  EXPECT_EQ(read->Hint(10242), "");

  // The drawn hint follows HelpCtx, so setting it to 10105 should bring up the first text of
  // MakeHints.
  read->HelpCtx = 10105;
  TScreenBuffer buffer(80, 1);
  RenderView(*read, buffer);
  const std::string row = buffer.RowText(0);
  EXPECT_NE(row.find("F1 Help"), std::string::npos) << row;
  EXPECT_NE(row.find("│ Welcome to The Keldor."), std::string::npos) << row;
}

TEST_F(HintStatusLineTest, AStoredObjectOtherThanAStringListIsDamage) {
  std::unique_ptr<THintStatusLine> line(MakeLine());
  TMemoryStream stream;
  stream.Put(line.get());
  // Replace the null hint list by a stored status line.
  stream.Seek(static_cast<int64_t>(stream.Bytes().size()) - 2);
  // The second copy is itself a well-formed object of a registered type, so it loads; what rejects
  // it is the outer line's cast to TStringList.
  stream.Put(line.get());
  stream.Seek(0);
  std::unique_ptr<TStreamable> back(stream.Get());
  EXPECT_EQ(back, nullptr);
  EXPECT_EQ(stream.Status, stReadError);
}

TEST(StatusMessageTest, FollowsAllEdgesInTheStatusLinesColour) {
  TStatusMessage message("Writing desk top file");
  EXPECT_EQ(message.Text, "Writing desk top file");
  EXPECT_EQ(message.GrowMode, gfGrowAll);
  const TPalette& palette = message.GetPalette();
  // Palette entries count from 1, so a size of 2 must hold before entries 1 and 2 are read.
  ASSERT_EQ(palette.Size(), 2u);
  EXPECT_EQ(palette[1], 2);
  EXPECT_EQ(palette[2], 2);
}

}  // namespace
