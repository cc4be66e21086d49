// Save as while a search still runs, with the real siphonex and the fixture GREP writing its
// lines slowly: the program asks first, and either waits for the end and saves every line, or
// saves the lines so far and says how many, while the search goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/grep_run/option_text.h"
#include "app/results/actions/save_results.h"
#include "app/results/live/live_search.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/core/keys.h"
#include "platform/file_entry.h"
#include "support/stored_commands.h"
#include "tests/e2e/programs.h"

namespace {

class SaveRunningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PipeProgramBuilt()) {
      GTEST_SKIP() << "siphonex is not built yet";
    }
    World = std::make_unique<TScratchWorld>();
    const std::string scripts = World->Work() + "/scripts";
    std::filesystem::create_directories(scripts);
    // 400 lines over a second.
    WriteTextFile(scripts + "/slow", "paced 400 1 line\n");
    Script = std::make_unique<TScopedEnvironment>("KELDOR_FIXTURE_SCRIPTS", scripts);
    Here = std::make_unique<TScopedCurrentDirectory>(World->Work());
    std::filesystem::create_directories(World->Work() + "/private");
    T = std::make_unique<TKeldorAppTester>();
    T->Search.Paths = {kFixtureGrep, kPipeProgram, World->Work() + "/private"};
    SetCountedString(T->Record.SearchText, "slow");
    SetCountedString(T->Record.FileMask, "*");
    int error = -1;
    std::string reason;
    std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(T->Search, error, reason);
    ASSERT_NE(search, nullptr) << reason;
    T->App->RunUntilIdle([&] {
      Window = static_cast<TResultWindow*>(
          T->App->InsertWindow(new TResultWindow(std::move(search), "KELDOR.$$$", 1)));
    });
    ASSERT_TRUE(T->App->RunUntil([&] { return Window->Interior->Lines->Count() >= 20; }, 10000));
  }

  // Save as with ANSWER to the question, the name NAME, and AFTER for the boxes that follow;
  // runs until the file is there.
  void SaveAs(uint16_t answer, const std::string& name, std::initializer_list<uint16_t> after) {
    T->Key(answer);
    T->Key(kbCtrlY);
    T->Type(name);
    T->Key(kbEnter);
    for (const uint16_t key : after) {
      T->Key(key);
    }
    T->Terminal.Forget();
    T->App->PutEvent(TEvent::Command(cmSaveResultsAs));
    T->App->RunUntil([&] { return PathExists(name); }, 10000);
  }

  std::unique_ptr<TScratchWorld> World;
  std::unique_ptr<TScopedEnvironment> Script;
  std::unique_ptr<TScopedCurrentDirectory> Here;
  std::unique_ptr<TKeldorAppTester> T;
  TResultWindow* Window = nullptr;
};

int LinesIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    ++count;
  }
  return count;
}

TEST_F(SaveRunningTest, WaitSavesEveryLineOnceTheSearchHasEnded) {
  SaveAs(kbAltW, "ALL.LST", {});
  EXPECT_TRUE(T->Terminal.Showed("The search is still running"));
  EXPECT_TRUE(T->Terminal.Showed("Waiting for the search to end"));
  EXPECT_FALSE(Window->SearchRunning());
  EXPECT_EQ(LinesIn("ALL.LST"), 400);
}

TEST_F(SaveRunningTest, LinesSoFarAreSavedAndTheMessageSaysHowMany) {
  SaveAs(kbAltL, "PART.LST", {kbEnter});
  const int saved = LinesIn("PART.LST");
  EXPECT_GE(saved, 20);
  EXPECT_LT(saved, 400);
  EXPECT_TRUE(T->Terminal.Showed(std::to_string(saved) + " lines saved to"));
  EXPECT_TRUE(T->Terminal.Showed("The search went on"));
  // The search did go on, and the file stays as it was saved.
  EXPECT_TRUE(T->App->RunUntil([&] { return !Window->SearchRunning(); }, 10000));
  EXPECT_EQ(Window->Interior->Lines->Count(), 400);
  EXPECT_EQ(LinesIn("PART.LST"), saved);
}

TEST_F(SaveRunningTest, CancelAsksForNoName) {
  T->Key(kbEsc);
  T->Terminal.Forget();
  T->App->PutEvent(TEvent::Command(cmSaveResultsAs));
  T->App->RunUntil([] { return false; }, 300);
  EXPECT_TRUE(T->Terminal.Showed("The search is still running"));
  EXPECT_FALSE(T->Terminal.Showed("Save File as"));
}

}  // namespace
