// A search run beside the event loop, with the real siphonex and the real GREP.COM: its private
// directory inside the very tree it searches (as TMPDIR under the current directory would put
// it), with an output large enough to outgrow every buffer on the way; the window gets exactly
// GREP's lines, never the capture read back into itself, and the run leaves nothing behind.
// The fixture GREP shows what the search's GREP is told (KELDOR_CAPTURE_DIR).
#include "app/results/live/live_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/grep_run/option_text.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/terminal/memory_terminal.h"
#include "framework/views/desktop.h"
#include "platform/file_entry.h"
#include "tests/e2e/programs.h"

namespace {

class LiveSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PipeProgramBuilt()) {
      GTEST_SKIP() << "siphonex is not built yet";
    }
    World = std::make_unique<TScratchWorld>();
    Memory = CreateSearchOptionsMemory();
    ASSERT_NE(Memory, nullptr);
    Record = static_cast<TSearchOptions*>(Memory->Record());
    App.Initialize();
  }

  // Runs the search of the record in the current directory into a window; the window.
  TResultWindow* Run(const std::string& grep, const std::string& privateDirectory) {
    TSearchSetup setup{{grep, kPipeProgram, privateDirectory}, Record, "0000:0100"};
    int error = -1;
    std::string reason;
    std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup, error, reason);
    EXPECT_NE(search, nullptr) << reason;
    if (search == nullptr) {
      return nullptr;
    }
    auto* window = static_cast<TResultWindow*>(
        App.InsertWindow(new TResultWindow(std::move(search), "KELDOR.$$$", 1)));
    EXPECT_TRUE(App.RunUntil([&] { return !window->SearchRunning(); }, 60000));
    return window;
  }

  std::unique_ptr<TScratchWorld> World;
  std::unique_ptr<TSharedRecordMemory> Memory;
  TSearchOptions* Record = nullptr;
  TMemoryTerminal Terminal{100, 30};
  TApplication App{Terminal};
};

TEST_F(LiveSearchTest, CaptureInsideTheSearchedTreeIsNeverSearched) {
  if (kRealGrep.empty()) {
    GTEST_SKIP() << "GREP.COM is not built";
  }
  // 30 files of 20,000 matching lines: 600,000 lines, about 17 MB through the capture.
  const std::string tree = World->Work() + "/tree";
  std::filesystem::create_directories(tree + "/tmp");
  std::string lines;
  for (int i = 0; i < 20000; ++i) {
    lines += "needle line " + std::to_string(i) + "\n";
  }
  for (int f = 0; f < 30; ++f) {
    WriteTextFile(tree + "/part" + std::to_string(f) + ".txt", lines);
  }
  Record->OptionFlags = soSubdirectories;
  SetCountedString(Record->SearchText, "needle");
  SetCountedString(Record->FileMask, "*");
  TScopedCurrentDirectory inside(tree);
  TResultWindow* window = Run(kRealGrep, tree + "/tmp");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Search()->Ending(), TSearchEnd::Done) << window->Search()->ErrorText();
  // Each file's name line and its 20,000 lines, and not one line more.
  EXPECT_EQ(window->Interior->Lines->Count(), 30 * 20001);
  for (int i = 0; i < window->Interior->Lines->Count(); ++i) {
    const std::string_view line = window->Interior->Lines->LineAt(i);
    ASSERT_EQ(line.find("KELDOR"), std::string_view::npos) << "line " << i << ": " << line;
  }
  // The run's directory is gone; the tree holds what it held.
  EXPECT_TRUE(std::filesystem::is_empty(tree + "/tmp"));
}

TEST_F(LiveSearchTest, GrepIsToldTheCaptureDirectoryAndItsErrorsAreKept) {
  // The fixture's script prints what it was told and writes one line on standard error.
  const std::string scripts = World->Work() + "/scripts";
  std::filesystem::create_directories(scripts);
  WriteTextFile(scripts + "/told", "env KELDOR_CAPTURE_DIR\nerr complaint\n");
  TScopedEnvironment script("KELDOR_FIXTURE_SCRIPTS", scripts);
  Record->OptionFlags = 0;
  SetCountedString(Record->SearchText, "told");
  SetCountedString(Record->FileMask, "*");
  const std::string base = World->Work() + "/private";
  std::filesystem::create_directories(base);
  TScopedCurrentDirectory inside(World->Work());
  TResultWindow* window = Run(kFixtureGrep, base);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Search()->ErrorText(), "complaint\n");
  const std::string directory = window->Search()->Directory();
  EXPECT_EQ(directory.rfind(base + "/run-", 0), 0u) << directory;
  ASSERT_EQ(window->Interior->Lines->Count(), 1);
  EXPECT_EQ(window->Interior->Lines->LineAt(0), "KELDOR_CAPTURE_DIR=" + directory);
  EXPECT_TRUE(std::filesystem::is_empty(base));
}

// Stopped again and again in the middle of a large output, the window keeps whole lines only:
// its last line is always one of GREP's whole lines, never the one the stop cut, and the frame
// says the search was stopped.
TEST_F(LiveSearchTest, StoppedRealSearchEndsWithAWholeLine) {
  if (kRealGrep.empty()) {
    GTEST_SKIP() << "GREP.COM is not built";
  }
  const std::string tree = World->Work() + "/tree";
  std::filesystem::create_directories(tree);
  std::string lines;
  for (int i = 0; i < 30000; ++i) {
    lines += "needle " + std::string(150, 'x') + " " + std::to_string(i) + " end\n";
  }
  for (int f = 0; f < 4; ++f) {
    WriteTextFile(tree + "/part" + std::to_string(f) + ".txt", lines);
  }
  const std::string base = World->Work() + "/private";
  std::filesystem::create_directories(base);
  Record->OptionFlags = 0;
  SetCountedString(Record->SearchText, "needle");
  SetCountedString(Record->FileMask, "*.txt");
  TScopedCurrentDirectory inside(tree);
  int cut = 0;
  for (int round = 0; round < 20; ++round) {
    TSearchSetup setup{{kRealGrep, kPipeProgram, base}, Record, "0000:0100"};
    int error = -1;
    std::string reason;
    std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup, error, reason);
    ASSERT_NE(search, nullptr) << reason;
    auto* window = static_cast<TResultWindow*>(
        App.InsertWindow(new TResultWindow(std::move(search), "KELDOR.$$$", 1)));
    const int wanted = 1000 + round * 1000;
    ASSERT_TRUE(App.RunUntil(
        [&] { return window->Interior->Lines->Count() >= wanted || !window->SearchRunning(); },
        20000));
    window->StopSearch();
    ASSERT_TRUE(App.RunUntil([&] { return !window->SearchRunning(); }, 20000));
    const int count = window->Interior->Lines->Count();
    const std::string last(window->Interior->Lines->LineAt(count - 1));
    if (!last.ends_with(" end") && !last.starts_with("File ")) {
      ++cut;
      ADD_FAILURE() << "round " << round << ": " << last;
    }
    EXPECT_NE(Terminal.RowText(28).find(" Stopped: "), std::string::npos) << Terminal.RowText(28);
    App.RunUntilIdle([&] {
      App.DeskTop->Delete(window);
      delete window;
    });
  }
  EXPECT_EQ(cut, 0);
}

TEST_F(LiveSearchTest, KilledCaptureIsNamedWithItsSignal) {
  // A capture that is killed as soon as it starts; GREP then writes into a closed pipe.
  const std::string scripts = World->Work() + "/scripts";
  std::filesystem::create_directories(scripts);
  const std::string dying = scripts + "/dying-capture";
  WriteTextFile(dying, "#!/bin/sh\nkill -KILL $$\n");
  std::filesystem::permissions(dying, std::filesystem::perms::owner_all);
  Record->OptionFlags = 0;
  SetCountedString(Record->SearchText, "anything");
  SetCountedString(Record->FileMask, "*");
  const std::string base = World->Work() + "/private";
  std::filesystem::create_directories(base);
  TScopedCurrentDirectory inside(World->Work());
  TSearchSetup setup{{kFixtureGrep, dying, base}, Record, "0000:0100"};
  int error = -1;
  std::string reason;
  std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup, error, reason);
  ASSERT_NE(search, nullptr) << reason;
  auto* window = static_cast<TResultWindow*>(
      App.InsertWindow(new TResultWindow(std::move(search), "KELDOR.$$$", 1)));
  // The end is told in a message box, whose loop waits for a key: a timer reads the screen
  // from inside that loop, then closes the box.
  std::string told;
  std::function<void()> look = [&] {
    const std::string screen = Terminal.Text();
    if (screen.find(" Error ") != std::string::npos) {
      told = screen;
      Terminal.PushKey(kbEnter);
    } else {
      App.StartTimer(20, look);
    }
  };
  App.StartTimer(20, look);
  EXPECT_TRUE(App.RunUntil([&] { return !window->SearchRunning() && !told.empty(); }, 60000));
  EXPECT_NE(told.find("(siphonex)"), std::string::npos) << told;
  EXPECT_NE(told.find("signal 9"), std::string::npos) << told;
  EXPECT_EQ(told.find("GREP was ended"), std::string::npos) << told;
  EXPECT_EQ(window->Search()->Ending(), TSearchEnd::Failed);
  EXPECT_TRUE(std::filesystem::is_empty(base));
}

}  // namespace
