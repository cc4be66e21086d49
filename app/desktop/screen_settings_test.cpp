// Options|Lines, Options|Heap view and Options|Colors on the application, FindMenuItem over a
// menu of its own, the heap gadget's figure, and the DOS shell's suspension of the terminal.
#include "app/desktop/screen_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <string>

#include "app/desktop/dos_shell.h"
#include "app/desktop/heap_view.h"
#include "app/testing/keldor_app_tester.h"
#include "framework/app/app_palettes.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "platform/testing/test_files.h"
#include "support/hint_status_line.h"
#include "support/keldor_commands.h"

namespace {

int64_t FakeFree = 0;

TMenuItem* BarItem(uint16_t command) {
  // Follows MenuBar and Menu unchecked, so an application with its menu bar must be running.
  return FindMenuItem(TProgram::MenuBar->Menu->Items, command);
}

TView* HeapView() {
  return TProgram::Application->FirstThat(
      [](TView* v) { return dynamic_cast<THeapView*>(v) != nullptr; });
}

TEST(FindMenuItemTest, SearchesSubMenusDepthFirstAndSkipsDisabledItems) {
  // Kept by reference because the item is disabled only after the menu has been built around it.
  TMenuItem& disabled = *new TMenuItem("~D~one", 7, 0);
  TMenu menu(*new TSubMenu("~A~", 0) + *new TMenuItem("~O~ne", 1, 0) + newLine() + disabled +
             *new TSubMenu("~B~", 0) + *new TMenuItem("~T~wo", 2, 0) +
             *new TMenuItem("~A~gain", 1, 0));
  disabled.Disabled = true;
  struct TCase {
    uint16_t Command;
    const char* Name;
  };
  // Command 1 stands under both sub-menus and the first one, "One", must win over "Again". Command
  // 2 is reached only by going on to the second sub-menu after the first yields nothing. Command 7
  // exists but is disabled, and 0 must find nothing although the tree holds a separator and two
  // sub-menus.
  const TCase cases[] = {{1, "~O~ne"}, {2, "~T~wo"}, {7, nullptr}, {0, nullptr}, {99, nullptr}};
  for (const TCase& c : cases) {
    TMenuItem* found = FindMenuItem(menu.Items, c.Command);
    if (c.Name == nullptr) {
      EXPECT_EQ(found, nullptr) << c.Command;
    } else {
      ASSERT_NE(found, nullptr) << c.Command;
      EXPECT_EQ(found->Name, c.Name);
    }
  }
  EXPECT_EQ(FindMenuItem(nullptr, 1), nullptr);
}

// A terminal of 50 rows starts in the all-rows mode, and Options|Lines says so from the start;
// each toggle changes the rows, the item's text and hint, and the heap view keeps to the bottom
// row, one column from the right edge.
TEST(ScreenSettingsTest, LinesToggleBetweenTopRowsAndAllRows) {
  TKeldorAppTester t(80, 50);
  EXPECT_TRUE(TView::CommandEnabled(cmToggleLines));
  EXPECT_TRUE(AllLinesMode());
  ASSERT_NE(BarItem(cmToggleLines), nullptr);
  EXPECT_EQ(BarItem(cmToggleLines)->Param, "43/50");
  // The help contexts are written as numbers here and below, so renumbering hcShortLines (10214)
  // or hcAllLines (10215) makes the test fail.
  EXPECT_EQ(BarItem(cmToggleLines)->HelpCtx, 10214);
  struct TStep {
    int Rows;
    const char* Param;
    uint16_t HelpCtx;
    const char* Hint;
  };
  // The order matters, as each step toggles from the mode the one before it left: 50 rows to 25,
  // then back to 50. Param names the mode now in force, while the hint describes the mode that
  // choosing the item would bring.
  const TStep steps[] = {
      {25, "   25", 10215, "Display 43 lines by 80 columns (EGA) or 50 lines by 80 columns (VGA)"},
      {50, "43/50", 10214, "Use a display of 25 lines by 80 columns"},
  };
  for (const TStep& step : steps) {
    t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, cmToggleLines, nullptr); });
    EXPECT_EQ(TProgram::Application->Size.Y, step.Rows);
    EXPECT_NE(t.Row(step.Rows - 1).find("Alt-X Exit"), std::string::npos) << step.Rows;
    // With 25 rows this is (70, 24, 79, 25): nine cells in columns 70 to 78 of the last row, with
    // column 79 left free.
    EXPECT_EQ(HeapView()->GetBounds(), TRect(70, step.Rows - 1, 79, step.Rows)) << step.Rows;
    EXPECT_EQ(t.Row(step.Rows - 1).substr(70, 9), "   123456");
    TMenuItem* item = BarItem(cmToggleLines);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Param, step.Param);
    EXPECT_EQ(item->HelpCtx, step.HelpCtx);
    EXPECT_EQ(static_cast<THintStatusLine*>(TProgram::StatusLine)->Hint(item->HelpCtx), step.Hint);
  }
}

TEST(ScreenSettingsTest, TwentyFiveRowTerminalKeepsLinesDisabled) {
  TKeldorAppTester t(80, 25);
  EXPECT_FALSE(AllLinesMode());
  EXPECT_FALSE(TView::CommandEnabled(cmToggleLines));
  // The menu bar shows it disabled, so FindMenuItem does not find it.
  EXPECT_EQ(BarItem(cmToggleLines), nullptr);
}

TEST(ScreenSettingsTest, HeapViewHidesAndShowsWithItsItem) {
  TKeldorAppTester t;
  ASSERT_NE(HeapView(), nullptr);
  EXPECT_TRUE(HeapView()->GetState(sfVisible));
  // Column 79 lies just right of the heap view, so its colour must be the same once the view has
  // been hidden and shown again.
  const uint8_t statusAttr = t.Terminal.AttrAt(79, 24);
  EXPECT_EQ(t.Row(24).substr(70, 10), "   123456 ");
  struct TStep {
    bool Visible;
    const char* Param;
    uint16_t HelpCtx;
  };
  // Hiding comes first because the view starts visible; the second step begins from the hidden
  // state.
  for (const TStep& step : {TStep{false, " On", 10331}, TStep{true, "Off", 10330}}) {
    t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, cmHeapView, nullptr); });
    EXPECT_EQ(HeapView()->GetState(sfVisible), step.Visible);
    EXPECT_EQ(t.Row(24).find("123456") != std::string::npos, step.Visible);
    EXPECT_EQ(BarItem(cmHeapView)->Param, step.Param);
    EXPECT_EQ(BarItem(cmHeapView)->HelpCtx, step.HelpCtx);
  }
  EXPECT_EQ(t.Terminal.AttrAt(79, 24), statusAttr);
}

TEST(HeapViewTest, FigureIsRightAlignedAndFollowsTheFreeHeap) {
  TKeldorAppTester t;
  THeapView::FreeMemory = [] { return FakeFree; };
  struct TCase {
    int64_t Free;
    const char* Shown;
  };
  // Nine columns hold a plain byte count up to 999999999. Above that the figure is divided by 1024
  // and cut, not rounded: 1234567890 / 1024 is 1205632.7 and shows as 1205632K. For 2 to the power
  // 62 the gigabytes would still take ten digits, so terabytes are shown: 2 to the power 22, or
  // 4194304T.
  const TCase cases[] = {{0, "        0"},           {4096, "     4096"},
                         {123456789, "123456789"},   {1234567890, " 1205632K"},
                         {98765432101, "96450617K"}, {int64_t{1} << 62, " 4194304T"}};
  for (const TCase& c : cases) {
    FakeFree = c.Free;
    // The next idle pass sees the change.
    t.Run();
    EXPECT_EQ(t.Row(24).substr(70, 9), c.Shown);
    // LastFree keeps the exact byte count, even where the text shows a cut figure.
    EXPECT_EQ(static_cast<THeapView*>(HeapView())->LastFree, c.Free);
  }
  // The figure has the status line's normal colour (application palette entry 2).
  EXPECT_EQ(t.Terminal.AttrAt(72, 24), AppPaletteFor(TProgram::AppPalette)[2]);
}

TEST(ScreenSettingsTest, ColorsChangeThePaletteOnlyWhenNotCancelled) {
  TKeldorAppTester t;
  TPalette& palette = AppPaletteFor(TProgram::AppPalette);
  // A copy of the entry taken before any change, whereas palette is a reference and shows what the
  // dialog did.
  const uint8_t desktop = palette[1];
  // Esc cancels.
  t.Key(kbEsc);
  // The key is queued before the command is sent, because ChangeColors returns only after the
  // dialog has ended and the dialog must find its input waiting.
  t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, cmColors, nullptr); });
  EXPECT_EQ(palette[1], desktop);
  // Desktop/Color, one foreground step on, OK.
  for (uint16_t key : {kbTab, kbTab, kbRight, kbEnter}) {
    t.Key(key);
  }
  // The cancelled dialog had the same title, so earlier output is dropped before looking for the
  // second one.
  t.Terminal.Forget();
  t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, cmColors, nullptr); });
  EXPECT_TRUE(t.Terminal.Showed("Colors"));
  EXPECT_NE(palette[1], desktop);
  // The high four bits hold the background, which a foreground step must leave alone.
  EXPECT_EQ(palette[1] & 0xF0, desktop & 0xF0);
  // The first cell below the menu bar belongs to the desktop; its new colour shows that the screen
  // was redrawn, not just the palette changed.
  EXPECT_EQ(t.Terminal.AttrAt(0, 1), palette[1]);
}

// The file that standard output is sent to while the object lives.
class TCapturedOutput {
 public:
  explicit TCapturedOutput(const std::string& path) {
    // Text still buffered from before the switch would otherwise end up in the file.
    std::fflush(stdout);
    Saved = ::dup(STDOUT_FILENO);
    // Truncating lets several captures use the same path, each one starting from an empty file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
  }
  ~TCapturedOutput() {
    // Flushed while descriptor 1 is still the file, so buffered text goes there and not to the
    // restored output.
    std::fflush(stdout);
    ::dup2(Saved, STDOUT_FILENO);
    ::close(Saved);
  }

 private:
  int Saved = -1;
};

TEST(DosShellTest, TerminalIsGivenToTheInterpreterAndTakenBack) {
  TKeldorAppTester t;
  TScratchDirectory dir;
  const std::string shell = dir / "shell";
  const std::string marker = dir / "ran";
  WriteTextFile(shell, "#!/bin/sh\necho ran > '" + marker + "'\n");
  ASSERT_EQ(chmod(shell.c_str(), 0755), 0);
  struct TCase {
    std::string Comspec;
    bool Runs;
  };
  // With a missing interpreter nothing runs, yet the message, the suspension and the return to the
  // screen are expected all the same.
  const TCase cases[] = {{shell, true}, {dir / "missing", false}};
  int suspends = 0;
  for (const TCase& c : cases) {
    TScopedEnvironment comspec("COMSPEC", c.Comspec);
    // The marker left by the first case would make the second look as if its interpreter had run.
    std::filesystem::remove(marker);
    const int flushes = t.Terminal.FlushCount();
    {
      // The inner block ends the capture, which flushes and restores standard output before the
      // file is read.
      TCapturedOutput output(dir / "output");
      t.App->RunUntilIdle([&] { Message(t.App.get(), evCommand, cmKeldorDosShell, nullptr); });
    }
    // The words a POSIX shell understands, and a line end before the shell's prompt.
    EXPECT_EQ(ReadTextFile(dir / "output"), "Type exit to return...\n");
    // One application serves both cases, so the count goes on from 1 to 2; exactly one suspension
    // per command is allowed.
    EXPECT_EQ(t.Terminal.SuspendCount(), ++suspends);
    EXPECT_FALSE(t.Terminal.Suspended());
    EXPECT_EQ(PathExists(marker), c.Runs);
    EXPECT_GT(t.Terminal.FlushCount(), flushes);
    EXPECT_NE(t.Row(0).find("File"), std::string::npos);
  }
}

}  // namespace
