// The menu bar and its boxes driven as the user drives them: keys (F10 through the status line,
// Alt+letters, arrows, Enter, Esc, hot keys) and the mouse, with the screen read back.
#include "framework/menus/menu_bar.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/testing/menu_test_root.h"
#include "framework/views/testing/command_set_guard.h"

namespace {

// Plays scripts of keys, mouse events and actions against a test root and checks the commands sent
// and the text and colours on the screen. NewBar and NewLine build the views, the fixture hands
// them to a TMenuTestRoot, and a test queues its steps before Run plays them. An action runs
// between two events, while a menu's modal loop is still waiting, which is how a test looks at an
// open box. The command set is program-wide, so a command turned off stays off for a root built
// later in the same test.
constexpr uint16_t cmAbout = 101;
constexpr uint16_t cmOpenSearch = 103;
constexpr uint16_t cmSaveResultsAs = 106;
constexpr uint16_t cmVersionHistory = 121;
constexpr uint16_t cmToggleLines = 110;
constexpr uint16_t cmWindowList = 112;

// "+" groups from the left, so the whole expression stays one TSubMenu chain: a TSubMenu on the
// right becomes the next title, a TMenuItem goes into the box of the last title so far. "More" is
// therefore a plain TMenuItem with a menu of its own; as a TSubMenu it would end up on the bar
// instead of inside Options.
TMenuBar* NewBar() {
  return new TMenuBar(
      TRect(0, 0, 80, 1),
      *new TSubMenu("~≡~", kbNoKey, 10018) + *new TMenuItem("~A~bout...", cmAbout, kbNoKey, 10015) +
          newLine() + *new TMenuItem("~H~istory/Fixes", cmVersionHistory, kbNoKey, 10311) +
          *new TSubMenu("~F~ile", kbNoKey, 10019) +
          *new TMenuItem("~O~pen", cmOpenSearch, kbNoKey, 10028) +
          *new TMenuItem("Save ~a~s", cmSaveResultsAs, kbNoKey, 10031) + newLine() +
          *new TMenuItem("~C~hange Dir", cmChangeDir, kbNoKey, 10033) +
          *new TMenuItem("E~x~it", cmQuit, kbAltX, 10037, "Alt-X") +
          *new TSubMenu("~O~ptions", kbNoKey, 10025) +
          *new TMenuItem("~L~ines", cmToggleLines, kbNoKey, 10215, "   25") +
          *new TMenuItem("~M~ore", kbNoKey, *new TMenu(*new TMenuItem("~D~eep", cmTile, kbNoKey))) +
          *new TSubMenu("~W~indow", kbNoKey, 10026) +
          *new TMenuItem("~S~ize/Move", cmResize, kbCtrlF5, 10083, "Ctrl-F5") +
          *new TMenuItem("~N~ext", cmNext, kbF6, 10087, "F6") +
          *new TMenuItem("~L~ist...", cmWindowList, kbAlt0, 10095, "Alt-0"));
}

// The bar reacts to cmMenu and not to the F10 key itself, so the F10 scripts depend on this line's
// first item to turn the key into that command.
TStatusLine* NewLine() {
  return new TStatusLine(TRect(0, 24, 80, 25), *new TStatusDef(0, 0xFFFF) +
                                                   *new TStatusItem("~F10~ Menu", kbF10, cmMenu) +
                                                   *new TStatusItem("", kbF1, cmHelp));
}

// The guard member is constructed before SetUp runs, so the commands are on when NewBar's items
// read their state, and it is destroyed only after TearDown has deleted the root.
class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = new TMenuTestRoot(NewBar(), NewLine());
    // Save as is off, as with no result window; the bar learns it on the next idle pass.
    TView::DisableCommand(cmSaveResultsAs);
  }
  void TearDown() override { delete Root; }
  // Rows 1..N of the screen while a menu is open, taken before the next scripted event.
  void Snapshot(std::vector<std::string>& rows, int count = 8) {
    // Row 0, the bar, is taken too, so COUNT gives COUNT + 1 strings and rows[n] is screen row n.
    // ROWS is held by reference and has to outlive the Run that plays the action.
    Root->PushAction([this, &rows, count] {
      for (int y = 0; y <= count; ++y) {
        rows.push_back(Root->RowText(y));
      }
    });
  }
  // Every command enabled for the test, the program-wide set put back after it.
  TCommandSetGuard Commands{true};
  // Owned by the fixture. Tests with a case table delete and replace it for each case, and
  // TearDown deletes the last one.
  TMenuTestRoot* Root = nullptr;
};

// A key that a box cannot use travels up by being put back. In the last case Left closes the inner
// box, then the Options box, and reaches the bar, which moves to File; the bar still opens menus
// by itself, so File's box appears and 'x' picks Exit. Esc ends that self-opening, which is why
// "Esc closes the box only" needs one Enter to open Options and a second to choose Lines.
TEST_F(MenuBarTest, KeyRouting) {
  struct Case {
    const char* Name;
    std::vector<uint16_t> Keys;
    std::vector<uint16_t> Commands;  // what the menus sent
  } cases[] = {
      {"hot key without opening", {kbAltX}, {cmQuit}},
      {"hot key in a later menu", {kbCtrlF5}, {cmResize}},
      {"F10 highlights the first title, Enter opens, Enter chooses",
       {kbF10, kbEnter, kbEnter},
       {cmAbout}},
      {"F10 then Down opens", {kbF10, kbDown, kbEnter}, {cmAbout}},
      {"Alt+letter opens, a letter chooses", {kbAltF, 'x'}, {cmQuit}},
      {"Alt-Space opens the system menu", {kbAltSpace, 'h'}, {cmVersionHistory}},
      {"Down skips the disabled item and the separator", {kbAltF, kbDown, kbEnter}, {cmChangeDir}},
      {"Up wraps to the last item", {kbAltF, kbUp, kbEnter}, {cmQuit}},
      {"Down wraps to the first item", {kbAltF, kbUp, kbDown, kbEnter}, {cmOpenSearch}},
      {"End and Home", {kbAltF, kbEnd, kbHome, kbEnter}, {cmOpenSearch}},
      {"End goes to the last item", {kbAltF, kbEnd, kbEnter}, {cmQuit}},
      {"a letter chooses with the box open", {kbAltF, 'c'}, {cmChangeDir}},
      {"Right moves to the next open menu", {kbAltF, kbRight, kbEnter}, {cmToggleLines}},
      {"Left wraps from the first menu to the last", {kbAltSpace, kbLeft, kbEnter}, {cmResize}},
      {"Esc closes the box only", {kbAltF, kbEsc, kbRight, kbEnter, kbEnter}, {cmToggleLines}},
      {"Esc twice leaves the menu", {kbAltF, kbEsc, kbEsc}, {}},
      {"Esc on the bar leaves it", {kbF10, kbEsc}, {}},
      {"the letter of a disabled item does nothing", {kbAltF, 'a', kbEsc, kbEsc}, {}},
      {"a hot key works while a box is open", {kbAltF, kbF6}, {cmNext}},
      {"Alt+letter of another menu switches", {kbAltF, kbAltW, kbEnter}, {cmResize}},
      {"Alt+letter of the open menu keeps it", {kbAltF, kbAltF, 'c'}, {cmChangeDir}},
      {"F10 in an open box goes back to the bar", {kbAltF, kbF10, kbEnter, 'c'}, {cmChangeDir}},
      {"Alt+letter that names no menu does nothing", {kbAltZ}, {}},
      {"a box opens a box", {kbAltO, 'm', 'd'}, {cmTile}},
      {"Esc leaves the inner box only", {kbAltO, 'm', kbEsc, kbUp, kbEnter}, {cmToggleLines}},
      {"Esc three times leaves all", {kbAltO, 'm', kbEsc, kbEsc, kbEsc}, {}},
      {"Left in the inner box goes to the previous menu", {kbAltO, 'm', kbLeft, 'x'}, {cmQuit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    delete Root;
    // SetUp turned cmSaveResultsAs off and nothing here turns it on, so the new "Save as" item is
    // disabled from its constructor on, as the cases about skipped and dead items need.
    Root = new TMenuTestRoot(NewBar(), NewLine());
    // Boxes are run as views of the root, so an equal count after Run shows that each opened box
    // was taken out again.
    int views = Root->Count();
    for (uint16_t k : c.Keys) {
      Root->PushKey(k);
    }
    Root->Run();
    EXPECT_EQ(Root->Commands, c.Commands);
    EXPECT_FALSE(Root->Starved) << "a menu stayed open";
    EXPECT_EQ(Root->Count(), views) << "a box stayed in the root";
    // A box opened from the bar has its top frame in row 1, so a corner left there means the
    // closed box was not painted over.
    EXPECT_EQ(Root->RowText(1).find("┌"), std::string::npos);
  }
}

// With Exit off, its key code, its letter and the highlight must all pass it by. End starts from
// Open and steps backwards: it wraps to Exit, finds it disabled and stops at Change Dir.
TEST_F(MenuBarTest, DisabledItemsCannotBeChosenAndTheirKeysDoNothing) {
  TView::DisableCommand(cmQuit);
  // The first Esc closes the File box, the second leaves the bar.
  Root->PushKeys({kbAltX, kbAltF, 'x', kbEsc, kbEsc});
  Root->Run();
  EXPECT_TRUE(Root->Commands.empty());
  EXPECT_FALSE(Root->Starved);
  // End lands on the last item that can be chosen.
  Root->PushKeys({kbAltF, kbEnd, kbEnter});
  Root->Run();
  // The first run sent nothing, so the list holds just the second run's command.
  EXPECT_EQ(Root->Commands, std::vector<uint16_t>{cmChangeDir});
}

// File's cell starts at column 4 and the bar opens the box one column further left, so the margin
// is column 3 and the frame column 4. "Exit" with "Alt-X" is the widest row: 4 + 6 + 5 + 2 = 17
// columns, of which 13 lie between the frame sides.
TEST_F(MenuBarTest, BoxShowsItemsParamsSeparatorsAndTheHighlight) {
  std::vector<std::string> rows;
  Root->PushKey(kbAltF);
  Snapshot(rows, 7);
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  ASSERT_EQ(rows.size(), 8u);
  const std::string titles = "  ≡  File  Options  Window  ";
  EXPECT_EQ(rows[0].substr(0, titles.size()), titles);
  // The box opens below "File" with its margin column under the title's leading blank.
  std::vector<std::string> box = {"    ┌─────────────┐  ", "    │ Open        │  ",
                                  "    │ Save as     │  ", "    ├─────────────┤  ",
                                  "    │ Change Dir  │  ", "    │ Exit  Alt-X │  ",
                                  "    └─────────────┘  "};
  for (int i = 0; i < 7; ++i) {
    // Sizes here are bytes, not columns, since a frame character takes several bytes in UTF-8. The
    // comparison holds because both strings start at column 0.
    EXPECT_EQ(rows[i + 1].substr(0, box[i].size()), box[i]) << "row " << i + 1;
  }
}

TEST_F(MenuBarTest, ColoursFollowHighlightShortcutAndDisabledState) {
  uint8_t title = 0, titleHot = 0, open = 0, openHot = 0, disabled = 0, bar = 0;
  Root->PushKey(kbAltF);
  Root->PushAction([&] {
    int file = Root->ColumnOf("File", 0);
    titleHot = Root->AttrAt(file, 0);
    // One column past the hot letter, where the title has its plain colour; the same offset is
    // used for "Open" and "Options". "Save as" needs none, as its hot letter is the "a" and not
    // the "S".
    title = Root->AttrAt(file + 1, 0);
    int openX = Root->ColumnOf("Open", 2);
    openHot = Root->AttrAt(openX, 2);
    open = Root->AttrAt(openX + 1, 2);
    disabled = Root->AttrAt(Root->ColumnOf("Save as", 3), 3);
    bar = Root->AttrAt(Root->ColumnOf("Options", 0) + 1, 0);
  });
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  EXPECT_EQ(title, kMenuSelected);
  EXPECT_EQ(titleHot, kMenuShortcutSelected);
  EXPECT_EQ(open, kMenuSelected);
  EXPECT_EQ(openHot, kMenuShortcutSelected);
  EXPECT_EQ(disabled, kMenuDisabled);
  EXPECT_EQ(bar, kMenuNormal);
}

// F10 highlights "≡", Right moves to File without opening it, the first Down opens the box on Open
// and the second skips "Save as" and the separator to Change Dir. Before the menu starts and after
// it is left the context is 0.
TEST_F(MenuBarTest, OpenMenuReportsTheHighlightedItemsHelpContext) {
  std::vector<uint16_t> contexts;
  auto record = [&] { contexts.push_back(Root->GetHelpCtx()); };
  Root->PushAction(record);
  Root->PushKey(kbF10);
  Root->PushAction(record);
  Root->PushKey(kbRight);
  Root->PushAction(record);
  Root->PushKey(kbDown);
  Root->PushAction(record);
  Root->PushKey(kbDown);
  Root->PushAction(record);
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  record();
  EXPECT_EQ(contexts, (std::vector<uint16_t>{0, 10018, 10019, 10028, 10033, 0}));
}

TEST_F(MenuBarTest, ChangedParamTextShowsWhenTheMenuOpensAgain) {
  // The third title is Options and its first item is Lines; the assertion below stops the test if
  // NewBar's order changes.
  TMenuItem* lines = Root->MenuBar->Menu->Items->Next->Next->SubMenu->Items;
  ASSERT_EQ(lines->Command, cmToggleLines);
  std::vector<std::string> before, after;
  Root->PushKey(kbAltO);
  Snapshot(before, 3);
  Root->PushKeys({kbEsc, kbEsc});
  Root->PushAction([&] {
    // Changed while the menu is closed. Both texts are five columns wide, so the box keeps its 18
    // columns and only the padding differs: "   25" brings three blanks of its own after the two
    // blanks of the gap, "43/50" none.
    lines->Param = "43/50";
    lines->HelpCtx = 10214;
  });
  Root->PushKey(kbAltO);
  Snapshot(after, 3);
  Root->PushAction([&] { EXPECT_EQ(Root->GetHelpCtx(), 10214); });
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  EXPECT_NE(before[2].find("Lines     25"), std::string::npos) << before[2];
  EXPECT_NE(after[2].find("Lines  43/50"), std::string::npos) << after[2];
}

TEST_F(MenuBarTest, CommandSetChangesReachTheLookOfTheItems) {
  uint8_t before = 0, after = 0;
  Root->PushKey(kbAltF);
  Root->PushAction([&] {
    before = Root->AttrAt(Root->ColumnOf("Save as", 3) + 1, 3);
    TView::EnableCommand(cmSaveResultsAs);
  });
  // A second action, because the item learns of the change from the idle pass between the two. The
  // highlight is still on Open, so the enabled item shows in the normal colour.
  Root->PushAction([&] { after = Root->AttrAt(Root->ColumnOf("Save as", 3) + 1, 3); });
  Root->PushKeys({kbEsc, kbEsc});
  Root->Run();
  EXPECT_EQ(before, kMenuDisabled);
  EXPECT_EQ(after, kMenuNormal);
}

// An item enabled while its menu is open (the idle passes inside the menu) is sent when chosen,
// although closing the menu puts back the command set of its opening.
TEST_F(MenuBarTest, ItemEnabledWhileTheMenuIsOpenIsSent) {
  Root->PushKey(kbAltF);
  Root->PushAction([] { TView::EnableCommand(cmSaveResultsAs); });
  // The box checks the command when the letter is typed, and the bar accepts a box's choice
  // without checking again. A second check would meet the restored set, where the command is off,
  // and drop the choice.
  Root->PushKey('a');
  Root->Run();
  EXPECT_EQ(Root->Commands, std::vector<uint16_t>{cmSaveResultsAs});
}

// A view that, on 'q', disables File|Open and hands on Alt-F at once, as a key handled with more
// keys typed ahead: no idle pass comes between.
class TDisablesOpen : public TView {
 public:
  using TView::TView;
  // The event is cleared so 'q' goes no further, and Alt-F is put back as the next event. The
  // bar's items still carry the old state then, so the look depends on Execute updating them
  // before it sets the highlight.
  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown && event.KeyDown.CharCode() == 'q') {
      DisableCommand(cmOpenSearch);
      ClearEvent(event);
      PutEvent(TEvent::Key(kbAltF));
    }
  }
};

// File's box rows: Open 2, Save as 3 (disabled), Change Dir 5. Open must look disabled, its hot
// letter included, whether or not the highlight was on it, and the highlight never rests on it.
TEST_F(MenuBarTest, DisabledItemsAlwaysLookDisabled) {
  struct Case {
    const char* Name;
    std::vector<std::function<void()>> Before;  // steps until the File box is open
  };
  // The steps capture the fixture and not the root, so they read Root when they are called, after
  // the loop has replaced it. DISABLE likewise returns a step, which queues an action; the command
  // goes off only when the script reaches it.
  auto key = [this](uint16_t k) { return [this, k] { Root->PushKey(k); }; };
  auto disable = [this] {
    return [this] { Root->PushAction([] { TView::DisableCommand(cmOpenSearch); }); };
  };
  // In the first case Right and Esc leave File as the bar's default, so the second F10 starts
  // there and Down opens its box.
  const Case cases[] = {
      {"disabled before the menu, the bar left and opened again",
       {disable(), key(kbF10), key(kbRight), key(kbEsc), key(kbF10), key(kbDown)}},
      {"disabled by a key, the box opened by the key typed after it", {key('q')}},
      {"disabled while the box is open with the highlight on it", {key(kbAltF), disable()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    delete Root;
    Root = new TMenuTestRoot(NewBar(), NewLine());
    TView::DisableCommand(cmSaveResultsAs);
    // The case before turned this command off program-wide; without this line Open would be
    // disabled from the start in the later cases.
    TView::EnableCommand(cmOpenSearch);
    auto* handler = new TDisablesOpen(TRect(0, 1, 80, 24));
    handler->Options |= ofSelectable;
    Root->Insert(handler);
    // Makes the handler the view that gets the typed 'q'; it leaves other keys alone.
    handler->Select();
    std::vector<uint8_t> open, openHot, changeDir;
    auto look = [&] {
      int x = Root->ColumnOf("Open", 2);
      // A missing "Open" gives a negative column; 0 is recorded then, so the comparison fails
      // without reading a cell outside the row.
      openHot.push_back(x < 0 ? 0 : Root->AttrAt(x, 2));
      open.push_back(x < 0 ? 0 : Root->AttrAt(x + 1, 2));
      changeDir.push_back(Root->AttrAt(Root->ColumnOf("Change Dir", 5) + 1, 5));
    };
    for (const auto& step : c.Before) {
      step();
    }
    Root->PushAction(look);
    Root->PushKey(kbDown);
    Root->PushAction(look);
    Root->PushKey(kbEnter);
    Root->Run();
    EXPECT_EQ(open, (std::vector<uint8_t>{kMenuDisabled, kMenuDisabled}));
    EXPECT_EQ(openHot, (std::vector<uint8_t>{kMenuDisabled, kMenuDisabled}));
    // The highlight starts on Change Dir (or moved there); Down takes it to Exit, Enter sends that.
    EXPECT_EQ(changeDir, (std::vector<uint8_t>{kMenuSelected, kMenuNormal}));
    EXPECT_EQ(Root->Commands, std::vector<uint16_t>{cmQuit});
    EXPECT_FALSE(Root->Starved);
  }
}

// One press outside closes both levels: the box returns and puts the press back for its parent,
// and the bar, not hit either, returns too but drops it. A click on a title leaves the box open
// because the release is still over the title that opened it.
TEST_F(MenuBarTest, Mouse) {
  // Title columns: "≡" at 2, "File" at 6..9, "Options" at 13, "Window" at 23.
  // File's box rows: Open 2, Save as 3, separator 4, Change Dir 5, Exit 6.
  struct Case {
    const char* Name;
    std::vector<std::pair<uint16_t, TPoint>> Script;
    std::vector<uint16_t> Commands;
    bool Open;  // a box is still open afterwards (then Esc Esc closes it)
  } cases[] = {
      {"click on a title opens its box", {{evMouseDown, {7, 0}}, {evMouseUp, {7, 0}}}, {}, true},
      {"click on an item chooses it",
       {{evMouseDown, {7, 0}}, {evMouseUp, {7, 0}}, {evMouseDown, {8, 5}}, {evMouseUp, {8, 5}}},
       {cmChangeDir},
       false},
      {"press on a title, release on an item",
       {{evMouseDown, {7, 0}}, {evMouseMove, {8, 6}}, {evMouseUp, {8, 6}}},
       {cmQuit},
       false},
      {"dragging over the titles switches menus",
       {{evMouseDown, {7, 0}},
        {evMouseMove, {24, 0}},
        {evMouseMove, {25, 2}},
        {evMouseUp, {25, 2}}},
       {cmResize},
       false},
      {"release on a disabled item sends nothing",
       {{evMouseDown, {7, 0}}, {evMouseUp, {7, 0}}, {evMouseDown, {8, 3}}, {evMouseUp, {8, 3}}},
       {},
       true},
      {"click outside closes",
       {{evMouseDown, {7, 0}}, {evMouseUp, {7, 0}}, {evMouseDown, {60, 15}}, {evMouseUp, {60, 15}}},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    delete Root;
    Root = new TMenuTestRoot(NewBar(), NewLine());
    TView::DisableCommand(cmSaveResultsAs);
    for (auto [what, where] : c.Script) {
      Root->PushMouse(what, where);
    }
    bool open = false;
    // Read before the closing Esc keys, which would hide whether the script itself had closed the
    // box.
    Root->PushAction([&] { open = Root->RowText(1).find("┌") != std::string::npos; });
    // Enough for the box and the bar, so a script that leaves the menu open still ends; where it
    // is already closed they send nothing.
    Root->PushKeys({kbEsc, kbEsc});
    Root->Run();
    EXPECT_EQ(open, c.Open);
    EXPECT_EQ(Root->Commands, c.Commands);
    EXPECT_FALSE(Root->Starved);
  }
}

}  // namespace
