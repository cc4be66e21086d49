// Tests of the application object on the memory terminal: the standard screen, quitting,
// screen modes and terminal resizes, palettes, idle broadcasts, validation and modal dialogs,
// and that an unchanged frame sends nothing.
#include "framework/app/program.h"

#include <gtest/gtest.h>

#include <new>

#include "framework/app/app_palettes.h"
#include "framework/app/low_memory.h"
#include "framework/app/testing/app_tester.h"
#include "framework/controls/history_store.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"
#include "framework/views/window.h"

namespace {

TEST(ProgramScreenTest, StandardScreenHasMenuBarDesktopAndStatusLine) {
  TAppTester t(80, 25);
  t.Run();
  std::string pattern;
  for (int i = 0; i < 80; ++i) {
    pattern += "░";
  }
  EXPECT_EQ(t.Row(1), pattern);
  EXPECT_EQ(t.Attr(0, 1), 0x71);  // desktop: entry 1 of the colour palette
  EXPECT_EQ(t.Attr(0, 0), 0x70);  // menu bar: entry 2
  EXPECT_EQ(t.Row(24).substr(0, 11), " Alt-X Exit");
  ASSERT_NE(TProgram::DeskTop, nullptr);
  EXPECT_EQ(TProgram::DeskTop->GetBounds(), TRect(0, 1, 80, 24));
}

TEST(ProgramScreenTest, AltXEndsTheProgram) {
  TAppTester t;
  t.Key(kbAltX);
  t.Run();
  EXPECT_EQ(t.App().EndState, cmQuit);
}

TEST(ProgramScreenTest, PaletteFollowsTheTerminalsColours) {
  struct Case {
    int Colors;
    int Palette;
    bool MonoSelector;
  } cases[] = {{16, apColor, false}, {0, apMonochrome, true}, {8, apColor, false}};
  for (const Case& c : cases) {
    TAppTester t;
    t.Terminal.SetColorCount(c.Colors);
    t.Run();
    EXPECT_EQ(TProgram::AppPalette, c.Palette) << c.Colors;
    EXPECT_EQ(TColorDialog::Monochrome, c.MonoSelector) << c.Colors;
    EXPECT_EQ(t.Attr(0, 1), DefaultAppPalette(c.Palette)[1]);
  }
}

TEST(ProgramScreenTest, AChangedPaletteEntryRecoloursAtOnce) {
  {
    TAppTester t;
    t.Run();
    AppPaletteFor(TProgram::AppPalette).Set(1, 0x4E);  // what the colour dialog does
    t.App().Redraw();
    t.Run();
    EXPECT_EQ(t.Attr(5, 5), 0x4E);
  }
  TAppTester fresh;
  fresh.Run();
  EXPECT_EQ(fresh.Attr(5, 5), 0x71);  // a new program starts with the standard palette
}

TEST(ProgramScreenTest, AnApplicationStartsWithAnEmptyHistoryOfTheSetSize) {
  HistoryAdd(1, "left over");
  uint16_t saved = HistorySize;
  HistorySize = 300;
  {
    TAppTester t;
    t.Run();
    EXPECT_EQ(HistoryCount(1), 0);
    EXPECT_EQ(HistoryBlock().size(), 300u);
    HistoryAdd(1, "typed");
  }
  HistorySize = saved;
  EXPECT_EQ(HistoryCount(1), 0);  // the store went with the application
}

TEST(ProgramScreenTest, ScreenModeChoosesAllRowsOrTheTop25) {
  TAppTester t(80, 50);
  t.Run();
  EXPECT_TRUE(TProgram::HiResScreen);
  EXPECT_NE(TProgram::ScreenMode & smFont8x8, 0);
  EXPECT_EQ(t.App().Size, (TPoint{80, 50}));
  EXPECT_EQ(t.Row(49).substr(0, 11), " Alt-X Exit");
  t.App().SetScreenMode(static_cast<uint16_t>(TProgram::ScreenMode & ~smFont8x8));
  t.Run();
  EXPECT_EQ(t.App().Size, (TPoint{80, 25}));
  EXPECT_EQ(t.Row(24).substr(0, 11), " Alt-X Exit");
  EXPECT_EQ(t.Row(30), std::string(80, ' '));
  TAppTester small(80, 25);
  small.Run();
  EXPECT_FALSE(TProgram::HiResScreen);
}

TEST(ProgramScreenTest, TinyTerminalAndBackNeverCrashes) {
  TAppTester t(80, 25);
  auto* w = new TWindow(TRect(5, 3, 60, 20), "W", 1);
  t.App().InsertWindow(w);
  // A window that covers the desktop and follows its far edges, as result windows do: it cannot
  // shrink below its minimum height on the tiny screen, yet must end at the edge again after.
  auto* full = new TWindow(TProgram::DeskTop->GetExtent(), "full", 2);
  full->GrowMode = gfGrowHiX | gfGrowHiY;
  t.App().InsertWindow(full);
  // And one that scales with the desktop, near its bottom-right corner.
  auto* corner = new TWindow(TRect(40, 10, 75, 20), "corner", 3);
  corner->GrowMode = gfGrowAll | gfGrowRel;
  t.App().InsertWindow(corner);
  t.Run();
  struct Case {
    TPoint Terminal;
    TPoint Program;  // the program never lays itself out smaller than MinScreenSize
  } cases[] = {{{20, 6}, {20, 6}},
               {{1, 1}, {20, 6}},
               {{0, 0}, {20, 6}},
               {{132, 3}, {132, 6}},
               {{80, 25}, {80, 25}}};
  for (const Case& c : cases) {
    t.Resize(c.Terminal.X, c.Terminal.Y);
    t.Run();
    EXPECT_EQ(t.App().Size, c.Program);
    EXPECT_EQ(t.Terminal.Screen().Width(), c.Terminal.X);
  }
  EXPECT_EQ(TProgram::DeskTop->GetBounds(), TRect(0, 1, 80, 24));
  EXPECT_EQ(full->GetBounds(), TRect(0, 0, 80, 23));
  TRect inside = TProgram::DeskTop->GetExtent();
  inside.Union(corner->GetBounds());
  EXPECT_EQ(inside, TProgram::DeskTop->GetExtent()) << "the corner window ran off the desktop";
  EXPECT_EQ(t.Row(24).substr(0, 11), " Alt-X Exit");
}

TEST(ProgramRenderTest, AnUnchangedFrameSendsNothing) {
  TAppTester t;
  t.Run();
  int flushes = t.Terminal.FlushCount();
  t.Run();
  EXPECT_EQ(t.Terminal.FlushCount(), flushes);  // nothing asked for a render
  TProgram::DeskTop->DrawView();
  t.Run();
  EXPECT_EQ(t.Terminal.LastChangedCells(), 0);  // rendered, but no cell differs
}

TEST(ProgramIdleTest, CommandSetChangesAreBroadcastOnIdle) {
  class TListener : public TView {
   public:
    explicit TListener(int* count) : TView(TRect(0, 0, 1, 1)), Count(count) {
      EventMask |= evBroadcast;
    }
    void HandleEvent(TEvent& event) override {
      if (event.What == evBroadcast && event.Message.Command == cmCommandSetChanged) {
        ++*Count;
      }
    }
    int* Count;
  };
  TAppTester t;
  int count = 0;
  t.App().Insert(new TListener(&count));
  t.Run();
  EXPECT_EQ(count, 0);
  TView::DisableCommand(cmTile);
  t.Run();
  EXPECT_EQ(count, 1);
  EXPECT_FALSE(TView::CommandEnabled(cmTile));
  t.Run();
  EXPECT_EQ(count, 1);
}

class TRefusingView : public TView {
 public:
  explicit TRefusingView(bool* destroyed) : TView(TRect(0, 0, 1, 1)), Destroyed(destroyed) {}
  ~TRefusingView() override { *Destroyed = true; }
  bool Valid(uint16_t) override { return false; }
  bool* Destroyed;
};

class TCountingApp : public TApplication {
 public:
  using TApplication::TApplication;
  void OutOfMemory() override { ++OutOfMemoryCalls; }
  int OutOfMemoryCalls = 0;
};

TEST(ProgramValidateTest, InvalidViewsAndLowMemoryDropTheView) {
  TAppTester t;
  auto& app = t.Start<TCountingApp>();
  bool destroyed = false;
  EXPECT_EQ(app.ValidView(new TRefusingView(&destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(app.OutOfMemoryCalls, 0);
  EXPECT_EQ(app.ValidView(nullptr), nullptr);

  // A failed allocation calls the new-handler, which gives the safety pool back.
  std::new_handler handler = std::get_new_handler();
  ASSERT_NE(handler, nullptr);
  handler();
  EXPECT_TRUE(SafetyPoolReleased());
  EXPECT_TRUE(LowMemory());
  EXPECT_EQ(app.InsertWindow(new TWindow(TRect(0, 0, 20, 10), "x", 0)), nullptr);
  EXPECT_EQ(app.OutOfMemoryCalls, 1);
  EXPECT_EQ(TProgram::DeskTop->Count(), 1);  // the background only
  t.Run();                                   // the idle pass takes the pool again
  EXPECT_FALSE(SafetyPoolReleased());
  EXPECT_NE(app.InsertWindow(new TWindow(TRect(0, 0, 20, 10), "x", 0)), nullptr);
}

TEST(ProgramModalTest, ExecuteDialogExchangesDataUnlessCancelled) {
  class TAsk : public TWindow {
   public:
    TAsk() : TWindow(TRect(10, 5, 40, 12), "Ask", wnNoNumber) {}
    void HandleEvent(TEvent& event) override {
      TWindow::HandleEvent(event);
      if (event.What == evKeyDown) {
        if (event.KeyDown.KeyCode == kbEnter) {
          EndModal(cmOK);
        } else if (event.KeyDown.KeyCode == kbEsc) {
          EndModal(cmCancel);
        } else if (event.KeyDown.CharCode() >= 'a') {
          Value = event.KeyDown.CharCode();
        }
        ClearEvent(event);
      }
    }
    std::size_t DataSize() override { return 1; }
    void GetData(void* rec) override { *static_cast<char*>(rec) = Value; }
    void SetData(const void* rec) override { Value = *static_cast<const char*>(rec); }
    char Value = 0;
  };
  struct Case {
    std::string Keys;
    uint16_t Result;
    char Data;
  } cases[] = {
      {"q\r", cmOK, 'q'},
      {"q\x1b", cmCancel, 'a'},
      {"q", cmCancel, 'a'},  // input ends inside the dialog: the tester's Esc closes it
  };
  for (const Case& c : cases) {
    TAppTester t;
    t.Run();
    for (char k : c.Keys) {
      uint16_t code = KeyCodeOf(k);
      if (k == '\r') {
        code = kbEnter;
      } else if (k == '\x1b') {
        code = kbEsc;
      }
      t.Key(code);
    }
    char data = 'a';
    uint16_t result = 0;
    t.Run([&] { result = t.App().ExecuteDialog(new TAsk, &data); });
    EXPECT_EQ(result, c.Result) << c.Keys;
    EXPECT_EQ(data, c.Data) << c.Keys;
    EXPECT_EQ(TProgram::DeskTop->Count(), 1);
  }
}

TEST(ProgramRenderTest, CursorShowsOnlyForTheFocusedViewWhereItIsNotCovered) {
  class TEdit : public TView {
   public:
    TEdit() : TView(TRect(1, 1, 10, 2)) {
      Options |= ofSelectable;
      ShowCursor();
      SetCursor(3, 0);
    }
  };
  TAppTester t;
  auto* w = new TWindow(TRect(10, 5, 40, 15), "Edit", 1);
  auto* edit = new TEdit;
  w->Insert(edit);
  t.App().InsertWindow(w);
  t.Run();
  EXPECT_EQ(t.Terminal.CursorShape(), TCursorShape::Underline);
  EXPECT_EQ(t.Terminal.Cursor(), (TPoint{10 + 1 + 3, 1 + 5 + 1}));
  edit->BlockCursor();
  t.Run();
  EXPECT_EQ(t.Terminal.CursorShape(), TCursorShape::Block);
  // A view in front that covers the cursor cell hides it, though the edit keeps the focus.
  auto* cover = new TView(TRect(12, 4, 30, 10));
  TProgram::DeskTop->Insert(cover);
  t.Run();
  EXPECT_TRUE(edit->GetState(sfFocused));
  EXPECT_EQ(t.Terminal.CursorShape(), TCursorShape::Hidden);
  cover->Hide();
  t.Run();
  EXPECT_EQ(t.Terminal.CursorShape(), TCursorShape::Block);
}

TEST(ProgramRenderTest, ResumeRepaintsEveryCell) {
  TAppTester t(40, 10);
  t.Run();
  t.App().Suspend();
  EXPECT_TRUE(t.Terminal.Suspended());
  t.App().Resume();
  t.Run();
  EXPECT_FALSE(t.Terminal.Suspended());
  EXPECT_EQ(t.Terminal.LastChangedCells(), 40 * 10);
}

TEST(ProgramModalTest, MessageBoxesRunInTheApplication) {
  TAppTester t;
  t.Run();
  t.Key(kbEnter);
  uint16_t result = 0;
  std::string shown;
  t.Run([&] { result = MessageBox("Disk full", mfError | mfOKButton); });
  EXPECT_EQ(result, cmOK);
  t.Key(kbEsc);
  t.Run([&] { result = MessageBox("Quit?", mfConfirmation | mfYesNoCancel); });
  EXPECT_EQ(result, cmCancel);
  EXPECT_EQ(t.App().Count(), 3);  // the boxes are gone again
}

}  // namespace

namespace {

// More windows than the desktop has steps for: cascade still arranges every one, starting
// again at the top-left corner, the front-most window staying in front.
TEST(ProgramArrangeTest, CascadeOfMoreWindowsThanStepsStartsAgainAtTheTopLeft) {
  TAppTester t;
  t.Run();
  std::vector<TWindow*> windows;
  for (int i = 0; i < 30; ++i) {
    auto* w = new TWindow(TRect(40, 10, 70, 20), "W", static_cast<int16_t>(i + 1));
    w->Options |= ofTileable;
    windows.push_back(t.App().InsertWindow(w));
  }
  t.Run();
  TPoint min;
  TPoint max;
  windows[0]->SizeLimits(min, max);
  const int steps = std::min(80 - min.X, 23 - min.Y);
  ASSERT_LT(steps, 30);
  t.Command(cmCascade);
  t.Run();
  for (int i = 0; i < 30; ++i) {
    const int offset = i % steps;
    EXPECT_EQ(windows[i]->GetBounds(), TRect(offset, offset, 80, 23)) << "window " << i + 1;
  }
  EXPECT_EQ(TProgram::DeskTop->Current, windows[29]);
}

}  // namespace
