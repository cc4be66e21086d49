// The screen saver on the application with a clock turned by hand: the idle count in seconds,
// the corner cell, waking by any input (the waking key still does its work), and the star field
// covering every row.
#include "app/desktop/screen_saver.h"

#include <gtest/gtest.h>

#include <string>

#include "app/testing/keldor_app_tester.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "platform/tick_clock.h"

namespace {

uint64_t FakeTicks = 0;

class ScreenSaverTest : public ::testing::Test {
 public:
  ScreenSaverTest() {
    TScreenSaver::Clock = [] { return FakeTicks; };
  }
  ~ScreenSaverTest() override { TScreenSaver::Clock = ReadTicks; }

  // Lets TICKS pass without input, with one idle pass after it.
  void Idle(TKeldorAppTester& t, uint64_t ticks) {
    FakeTicks += ticks;
    t.Run();
  }
  TScreenSaver* Saver(TKeldorAppTester& t) { return t.App->Saver; }
};

TEST_F(ScreenSaverTest, StartsOnTheIdlePassAfterThreeHundredSeconds) {
  TKeldorAppTester t;
  ASSERT_NE(Saver(t), nullptr);
  EXPECT_EQ(Saver(t)->GetBounds(), TRect(79, 0, 80, 1));
  struct TStep {
    uint64_t Ticks;
    uint16_t Elapsed;
    bool Active;
  };
  // 5461 ticks are 299.9 seconds, 5462 are 300.
  const TStep steps[] = {
      {18, 0, false}, {1, 1, false}, {5442, 299, false}, {1, 300, false}, {0, 300, true}};
  for (const TStep& step : steps) {
    Idle(t, step.Ticks);
    EXPECT_EQ(Saver(t)->Elapsed, step.Elapsed) << step.Ticks;
    EXPECT_EQ(Saver(t)->Active, step.Active) << step.Ticks;
  }
  // The stars cover the whole screen, menu bar and status line included.
  EXPECT_EQ(t.Row(0).find("File"), std::string::npos);
  EXPECT_EQ(t.Row(24).find("Exit"), std::string::npos);
  EXPECT_EQ(TProgram::Application->First(), Saver(t)->SaverWindow);
}

TEST_F(ScreenSaverTest, KeyBeforeTheTimeoutRestartsTheCount) {
  TKeldorAppTester t;
  Idle(t, 5461);
  EXPECT_EQ(Saver(t)->Elapsed, 299);
  t.Key(kbTab);
  t.Run();
  EXPECT_EQ(Saver(t)->Elapsed, 0);
  Idle(t, 5461);
  EXPECT_FALSE(Saver(t)->Active);
}

// The corner cell makes the saver due; moving within it keeps a running saver, moving out or
// any other input ends it and gives the screen and the focus back.
TEST_F(ScreenSaverTest, CornerCellStartsItAndOtherInputEndsIt) {
  struct TCase {
    const char* Name;
    void (*Wake)(TKeldorAppTester&);
  };
  const TCase cases[] = {
      {"move out",
       [](TKeldorAppTester& t) {
         t.Terminal.PushMove({40, 10});
       }},
      {"key", [](TKeldorAppTester& t) { t.Key(kbTab); }},
      {"click",
       [](TKeldorAppTester& t) {
         t.Terminal.PushClick({40, 20});
       }},
  };
  for (const TCase& c : cases) {
    TKeldorAppTester t;
    TView* focused = t.Focused();
    t.Terminal.PushMove({79, 0});
    t.Run();
    EXPECT_TRUE(Saver(t)->Active) << c.Name;
    t.Terminal.PushMove({79, 0});
    t.Run();
    EXPECT_TRUE(Saver(t)->Active) << c.Name;
    c.Wake(t);
    t.Run();
    EXPECT_FALSE(Saver(t)->Active) << c.Name;
    EXPECT_EQ(Saver(t)->Elapsed, 0) << c.Name;
    EXPECT_NE(t.Row(0).find("File"), std::string::npos) << c.Name;
    EXPECT_EQ(t.Focused(), focused) << c.Name;
  }
}

// A modal dialog that lets the saver start and end while it runs, and notes how it is left.
class TSaverProbeDialog : public TDialog {
 public:
  explicit TSaverProbeDialog(TScreenSaver* saver)
      : TDialog(TRect(10, 5, 40, 15), "Probe"), Saver(saver) {}

  uint16_t Execute() override {
    Saver->ActivateNow();
    Saver->Watch(TEvent());
    CoveredActive = (State & sfActive) != 0;
    Saver->Watch(TEvent::Key(kbTab));
    Active = (State & sfActive) != 0;
    Current = TProgram::Application->Current;
    return cmCancel;
  }

  TScreenSaver* Saver;
  bool CoveredActive = true;
  bool Active = false;
  TView* Current = nullptr;
};

TEST_F(ScreenSaverTest, ModalDialogHasTheFocusBackAfterTheSaver) {
  TKeldorAppTester t;
  TView* focused = t.Focused();
  TSaverProbeDialog* dialog = new TSaverProbeDialog(Saver(t));
  t.App->RunUntilIdle([&] { t.App->ExecView(dialog); });
  EXPECT_FALSE(dialog->CoveredActive) << "the stars took the focus";
  EXPECT_TRUE(dialog->Active);
  EXPECT_EQ(dialog->Current, dialog);
  delete dialog;
  EXPECT_EQ(t.Focused(), focused);
  EXPECT_EQ(TProgram::Application->Current, TProgram::DeskTop);
}

TEST_F(ScreenSaverTest, AltXEndsTheSaverAndQuits) {
  TKeldorAppTester t;
  t.Terminal.PushMove({79, 0});
  t.Run();
  ASSERT_TRUE(Saver(t)->Active);
  t.Key(kbAltX);
  t.Run();
  EXPECT_FALSE(Saver(t)->Active);
  EXPECT_EQ(t.App->EndState, cmQuit);
}

TEST_F(ScreenSaverTest, StarsUseEveryRowInTheAllLinesMode) {
  TKeldorAppTester t(80, 50);
  t.Terminal.PushMove({79, 0});
  t.Run();
  ASSERT_TRUE(Saver(t)->Active);
  TSaverWindow* window = Saver(t)->SaverWindow;
  EXPECT_EQ(window->GetBounds(), TRect(0, 0, 80, 50));
  EXPECT_EQ(window->Frame, nullptr);
  EXPECT_EQ(window->Count(), 100);
  bool lowerHalf = false;
  window->ForEach([&](TView* star) { lowerHalf = lowerHalf || star->Origin.Y >= 25; });
  EXPECT_TRUE(lowerHalf);
  // Idle passes step the stars; every one keeps a phase glyph inside the window.
  for (int i = 0; i < 50; ++i) {
    Idle(t, 0);
  }
  window->ForEach([&](TView* v) {
    auto* star = static_cast<TStar*>(v);
    EXPECT_GE(star->Phase, 1);
    EXPECT_LE(star->Phase, 8);
    EXPECT_TRUE(window->GetExtent().Contains(star->Origin));
  });
  EXPECT_EQ(t.Row(49).find("Exit"), std::string::npos);
  // A step ends with every star at a phase from 1 to 7, so each one shows a glyph on the screen.
  window->ForEach([&](TView* star) {
    EXPECT_NE(t.Terminal.CellAt(star->Origin.X, star->Origin.Y).Ch, U' ')
        << "no star at " << star->Origin.X << "," << star->Origin.Y;
  });
}

}  // namespace
