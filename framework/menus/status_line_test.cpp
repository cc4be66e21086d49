// The status line: the definition chosen by the focused view's help context, the items and the
// hint it draws, the keys it turns into commands (shown or not), clicks on items, and the hint of
// the highlighted item while a menu is open.
#include "framework/menus/status_line.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/testing/menu_test_root.h"
#include "framework/views/testing/command_set_guard.h"

namespace {

// Each test puts a fresh status line into a scripted root, lets Run play the queued input, and
// then checks the rendered bottom row, its colours or the commands the root recorded. MakeRoot
// replaces the previous root and sets the focused view's help context, which the line picks up in
// an idle pass. A changed context therefore shows only after a further Run. The expected columns
// follow from the item texts in NewKeldorLine.
const std::string kLongHint(200, 'h');

// A status line with hints from a table, as an application's hint status line has.
class THintLine : public TStatusLine {
 public:
  using TStatusLine::TStatusLine;
  // A context missing from the table yields an empty string, which makes Draw leave out the
  // separator too; 0, 1, 5000 and 10000 are such contexts here.
  std::string Hint(uint16_t aHelpCtx) override {
    static const std::map<uint16_t, std::string> kHints = {
        {10015, "Show version and copyright information"},
        {10105, "Welcome to The Keldor. Press Enter to close dialog"},
        {10999, kLongHint},
    };
    auto it = kHints.find(aHelpCtx);
    return it == kHints.end() ? std::string() : it->second;
  }
};

// The chained + runs left to right, so the order of the terms decides which range an item belongs
// to. The ranges are 0, 1 and 10000..0xFFFF, which leaves 2..9999 without a definition. The line
// deletes the whole chain in its destructor.
THintLine* NewKeldorLine() {
  return new THintLine(
      TRect(0, 24, 80, 25),
      *new TStatusDef(0, 0) + *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
          *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
          *new TStatusItem("~Alt-F3~ Close", kbAltF3, cmClose) +
          *new TStatusItem("~F10~ Menu", kbF10, cmMenu) + *new TStatusItem("", kbCtrlF5, cmResize) +
          *new TStatusItem("", kbF6, cmNext) + *new TStatusItem("", kbShiftF6, cmPrev) +
          *new TStatusDef(1, 1) +
          *new TStatusItem("~↑↓→←~ Move ~Shift-↑↓→←~ Resize ~◄┘~ Done ~Esc~ Cancel", kbNoKey, 0) +
          *new TStatusDef(10000, 0xFFFF) + *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
          *new TStatusItem("", kbCtrlF5, cmResize));
}

class StatusLineTest : public ::testing::Test {
 protected:
  void TearDown() override { delete Root; }
  void MakeRoot(uint16_t helpCtx, TMenuBar* bar = nullptr) {
    delete Root;
    Root = new TMenuTestRoot(bar, NewKeldorLine());
    Root->Focused->HelpCtx = helpCtx;
  }
  std::string StatusRow() const { return Root->RowText(24); }
  // Every command enabled for the test, the program-wide set put back after it.
  TCommandSetGuard Commands{true};
  TMenuTestRoot* Root = nullptr;
};

TEST_F(StatusLineTest, DefinitionAndHintFollowTheHelpContext) {
  struct Case {
    uint16_t HelpCtx;
    std::string Row;  // the row up to its trailing blanks
  } cases[] = {
      {0, " F1 Help  Alt-X Exit  Alt-F3 Close  F10 Menu"},
      {1, " ↑↓→← Move Shift-↑↓→← Resize ◄┘ Done Esc Cancel"},
      {10000, " F1 Help"},
      {10105, " F1 Help │ Welcome to The Keldor. Press Enter to close dialog"},
      {10015, " F1 Help │ Show version and copyright information"},
      {5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.HelpCtx);
    MakeRoot(c.HelpCtx);
    Root->Run();
    std::string row = StatusRow();
    // An all-blank row gives npos here, and npos + 1 wraps to 0, so erase leaves an empty string,
    // as context 5000 expects.
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(row, c.Row);
  }
}

// A hint too long for its room is cut with a mark in the room's last cell; one that fits ends
// where it ends. A view lying over the line's right end (a memory figure) is not written under:
// the hint ends before the cells it covers.
TEST_F(StatusLineTest, LongHintIsCutWithAMarkAtTheEndOfItsRoom) {
  struct TCutCase {
    int Covered;
    std::string Row;
  } const kCutCases[] = {
      {0, " F1 Help │ " + kLongHint.substr(0, 80 - 11 - 1) + "…"},
      {11, " F1 Help │ " + kLongHint.substr(0, 80 - 11 - 11 - 1) + "…" + std::string(11, ' ')},
  };
  for (const TCutCase& c : kCutCases) {
    MakeRoot(10999);
    Root->StatusLine->CoveredRight = c.Covered;
    Root->Run();
    EXPECT_EQ(StatusRow(), c.Row) << c.Covered;
    EXPECT_EQ(Root->StatusLine->HintRoom(), 80 - 11 - c.Covered);
  }
}

TEST_F(StatusLineTest, ChangingFocusChangesTheLineOnTheNextIdlePass) {
  MakeRoot(0);
  Root->Run();
  EXPECT_EQ(StatusRow().find("│"), std::string::npos);
  Root->Focused->HelpCtx = 10105;
  Root->Run();
  EXPECT_NE(StatusRow().find("│ Welcome"), std::string::npos);
}

TEST_F(StatusLineTest, KeysOfTheCurrentDefinitionBecomeCommands) {
  struct Case {
    const char* Name;
    uint16_t HelpCtx;
    uint16_t Key;
    uint16_t Disabled;  // a command to disable first, or 0
    std::vector<uint16_t> Commands;
  } cases[] = {
      {"shown item", 0, kbAltX, 0, {cmQuit}},
      {"item without text", 0, kbF6, 0, {cmNext}},
      {"another item without text", 0, kbShiftF6, 0, {cmPrev}},
      {"key of another definition", 10105, kbAltX, 0, {}},
      {"binding of the dialog definition", 10105, kbCtrlF5, 0, {cmResize}},
      {"disabled command", 0, kbAltF3, cmClose, {}},
      {"unbound key", 0, kbF2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeRoot(c.HelpCtx);
    // The command set is shared program-wide, so a command disabled by one case must be enabled
    // again for the next.
    TView::CurCommandSet.EnableAll();
    if (c.Disabled != 0) {
      TView::DisableCommand(c.Disabled);
    }
    // This run has no input yet; its idle pass lets the line adopt the case's help context, so
    // that the key pushed next is matched against that definition and not the one chosen at
    // construction.
    Root->Run();
    Root->PushKey(c.Key);
    Root->Run();
    EXPECT_EQ(Root->Commands, c.Commands);
  }
}

TEST_F(StatusLineTest, ShortcutsAreHighlightedAndDisabledItemsDimmed) {
  MakeRoot(0);
  TView::DisableCommand(cmClose);
  Root->Run();
  int exitKey = Root->ColumnOf("Alt-X", 24);
  int closeText = Root->ColumnOf("Close", 24);
  EXPECT_EQ(Root->AttrAt(exitKey, 24), kMenuShortcut);
  // Alt-X starts in column 10, so 6 further is the E of Exit, past the key name and the blank.
  EXPECT_EQ(Root->AttrAt(exitKey + 6, 24), kMenuNormal);
  EXPECT_EQ(Root->AttrAt(closeText, 24), kMenuDisabled);
}

TEST_F(StatusLineTest, ClicksOnItemsSendTheirCommands) {
  struct Case {
    const char* Name;
    std::vector<std::pair<uint16_t, TPoint>> Script;
    std::vector<uint16_t> Commands;
  } cases[] = {
      // " F1 Help  Alt-X Exit  Alt-F3 Close  F10 Menu": Alt-X Exit takes columns 9..20.
      {"click on an item", {{evMouseDown, {12, 24}}, {evMouseUp, {12, 24}}}, {cmQuit}},
      {"press on one item, release on another",
       {{evMouseDown, {12, 24}}, {evMouseMove, {3, 24}}, {evMouseUp, {3, 24}}},
       {cmHelp}},
      {"dragged off the items",
       {{evMouseDown, {12, 24}}, {evMouseMove, {70, 24}}, {evMouseUp, {70, 24}}},
       {}},
      {"click on a disabled item", {{evMouseDown, {25, 24}}, {evMouseUp, {25, 24}}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MakeRoot(0);
    TView::CurCommandSet.EnableAll();
    TView::DisableCommand(cmClose);
    // The whole script is queued before Run, because the line's press loop fetches the moves and
    // the release itself. Column 3 lies in F1 Help (0..8), 25 in Alt-F3 Close (21..34), and 70 is
    // past the last item, which ends at 44.
    for (auto [what, where] : c.Script) {
      Root->PushMouse(what, where);
    }
    Root->Run();
    EXPECT_EQ(Root->Commands, c.Commands);
    // The release in each script has to end the press loop before the input runs out.
    EXPECT_FALSE(Root->Starved);
  }
}

TEST_F(StatusLineTest, PressedItemIsDrawnSelected) {
  MakeRoot(0);
  uint8_t pressed = 0;
  Root->PushMouse(evMouseDown, {12, 24});
  // The action runs inside the press loop, when it asks for its next event, so the item is still
  // selected. Column 16 is the E of Exit, which has the plain text colour and not the shortcut's.
  Root->PushAction([&] { pressed = Root->AttrAt(16, 24); });
  Root->PushMouse(evMouseUp, {70, 24});
  Root->Run();
  EXPECT_EQ(pressed, kMenuSelected);
  EXPECT_EQ(Root->AttrAt(16, 24), kMenuNormal);
}

TEST_F(StatusLineTest, OpenMenuShowsTheHintOfItsHighlightedItem) {
  MakeRoot(0,
           new TMenuBar(TRect(0, 0, 80, 1), *new TSubMenu("~≡~", kbNoKey, 10018) +
                                                *new TMenuItem("~A~bout...", 101, kbNoKey, 10015)));
  std::string open;
  Root->PushKeys({kbF10, kbEnter});
  // Read while the menu's own loop waits for input; the Esc keys that follow close the menu so
  // that Run can finish.
  Root->PushAction([&] { open = StatusRow(); });
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  const std::string expected = " F1 Help │ Show version and copyright information";
  EXPECT_EQ(open.substr(0, expected.size()), expected);
  EXPECT_EQ(StatusRow().find("│"), std::string::npos);
}

// A notice (as a refused key in an input line sends it) covers the line until the next key.
TEST_F(StatusLineTest, ANoticeStandsUntilTheNextKey) {
  struct Case {
    uint16_t HelpCtx;
    std::string Notice;
    std::string Row;  // while the notice stands, up to its trailing blanks
    std::string After;
  } cases[] = {
      {10000, "The Search field holds at most 40 characters",
       " The Search field holds at most 40 characters", " F1 Help"},
      {10015, "This field holds at most 8 characters", " This field holds at most 8 characters",
       " F1 Help │ Show version and copyright information"},
      {0, "The Search field holds at most 40 characters",
       " The Search field holds at most 40 characters",
       " F1 Help  Alt-X Exit  Alt-F3 Close  F10 Menu"},
  };
  auto trimmed = [this] {
    std::string row = StatusRow();
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Notice + " at " + std::to_string(c.HelpCtx));
    MakeRoot(c.HelpCtx);
    std::string shown;
    Root->PushAction([&] {
      std::string notice = c.Notice;
      // The broadcast carries a pointer to a local string; that is enough because ShowNotice takes
      // its text by value, so the line keeps a copy.
      Message(Root, evBroadcast, cmStatusNotice, &notice);
    });
    // A separate action, so that a frame with the notice is rendered before the row is read.
    Root->PushAction([&] { shown = trimmed(); });
    // No item binds this key: the line clears the notice on a key press before it looks for a
    // matching item.
    Root->PushKey(kbDown);
    Root->Run();
    EXPECT_EQ(shown, c.Row);
    EXPECT_EQ(trimmed(), c.After);
    EXPECT_TRUE(Root->StatusLine->Notice().empty());
  }
}

}  // namespace
