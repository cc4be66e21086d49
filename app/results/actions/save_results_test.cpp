// Saving a result window: the file's bytes, an empty result, a failed save that leaves the old
// file whole, and the whole command through the stored save dialog: a typed name gets .LST, an
// existing file is replaced only after Yes.
#include "app/results/actions/save_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/results/read/line_collection.h"
#include "app/results/view/result_window.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/core/keys.h"
#include "platform/testing/test_files.h"
#include "support/keldor_commands.h"

namespace {

TEST(WriteResultLinesTest, LinesEndWithCrLfAndEmptyLinesStay) {
  TScratchDirectory dir;
  TLineCollection lines;
  for (const char* line : {"first", "", "third \x1b", ""}) {
    ASSERT_TRUE(lines.AppendLine(line));
  }
  ASSERT_TRUE(WriteResultLines(lines, dir / "out.lst"));
  EXPECT_EQ(ReadTextFile(dir / "out.lst"), "first\r\n\r\nthird \x1b\r\n\r\n");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);

  TLineCollection none;
  ASSERT_TRUE(WriteResultLines(none, dir / "empty.lst"));
  EXPECT_EQ(ReadTextFile(dir / "empty.lst"), "");
}

TEST(WriteResultLinesTest, FailedSaveLeavesNothingBehind) {
  TScratchDirectory dir;
  TLineCollection lines;
  ASSERT_TRUE(lines.AppendLine("x"));
  // A directory in the way: the rename fails, the directory and its file stay as they were.
  std::filesystem::create_directory(dir / "taken");
  WriteTextFile(dir / "taken/inside", "keep");
  EXPECT_FALSE(WriteResultLines(lines, dir / "taken"));
  EXPECT_EQ(ReadTextFile(dir / "taken/inside"), "keep");
  EXPECT_EQ(EntriesIn(dir.Path()), 1);
  EXPECT_FALSE(WriteResultLines(lines, dir / "no-such-dir/x.lst"));
}

class SaveResultsAsTest : public ::testing::Test {
 public:
  SaveResultsAsTest() : Here(Dir.Path()) {
    WriteTextFile(Dir / "found", "one\r\n\r\nthree\r\n");
    T.App->RunUntilIdle([&] {
      T.App->InsertWindow(
          new TResultWindow(Dir / "found", "KELDOR.$$$", T.Search.NextResultNumber++));
    });
  }

  void Save(const std::string& typed, std::initializer_list<uint16_t> after = {}) {
    T.Key(kbCtrlY);
    T.Type(typed);
    T.Key(kbEnter);
    for (uint16_t key : after) {
      T.Key(key);
    }
    T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmSaveResultsAs, nullptr); });
  }

  TScratchDirectory Dir;
  TScopedCurrentDirectory Here;
  TKeldorAppTester T;
};

TEST_F(SaveResultsAsTest, TypedNameGetsTheListExtension) {
  Save("RESULT");
  EXPECT_EQ(ReadTextFile(Dir / "RESULT.LST"), "one\r\n\r\nthree\r\n");
}

TEST_F(SaveResultsAsTest, ExistingFileIsReplacedOnlyAfterYes) {
  WriteTextFile(Dir / "OLD.LST", "old");
  T.Terminal.Forget();
  Save("OLD.LST", {kbAltN});
  EXPECT_TRUE(T.Terminal.Showed("already exists"));
  EXPECT_EQ(ReadTextFile(Dir / "OLD.LST"), "old");
  Save("OLD.LST", {kbAltY});
  EXPECT_EQ(ReadTextFile(Dir / "OLD.LST"), "one\r\n\r\nthree\r\n");
}

TEST_F(SaveResultsAsTest, NothingHappensWithoutAFocusedResultWindow) {
  T.App->RunUntilIdle([&] { Message(T.App.get(), evCommand, cmOpenSearch, nullptr); });
  T.App->RunUntilIdle([&] { T.App->ClearDesktop(); });
  Save("NONE");
  EXPECT_FALSE(PathExists(Dir / "NONE.LST"));
}

// Another user's link under the typed name is not written through: "Could not create", and the
// file it points to keeps its bytes.
TEST_F(SaveResultsAsTest, ForeignLinkIsNotWrittenThrough) {
  WriteTextFile(Dir / "victim", "root only");
  if (!PlantForeignLink(Dir / "victim", Dir / "PLANTED.LST")) {
    GTEST_SKIP() << "links of another user need root";
  }
  T.Terminal.Forget();
  Save("PLANTED.LST", {kbAltY});
  EXPECT_TRUE(T.Terminal.Showed("Could not create"));
  EXPECT_EQ(ReadTextFile(Dir / "victim"), "root only");
}

}  // namespace
