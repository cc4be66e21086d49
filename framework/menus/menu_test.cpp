// Menu data: the chained builders make the tree they read like, hot characters are found in
// the names, key codes are found through sub-menus, and items follow the command set.
#include "framework/menus/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu_bar.h"
#include "framework/views/testing/command_set_guard.h"
#include "framework/views/view.h"

namespace {

// Names of a menu's items, separators as "-", sub-menus followed by their items in brackets.
std::string Outline(const TMenu* menu) {
  std::string out;
  for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
    out += p->IsSeparator() ? "-" : p->Name;
    // The name has already been added, so a sub-menu reads as its title followed by its bracketed
    // list, to any depth.
    if (p->IsSubMenu() && p->SubMenu != nullptr) {
      out += '[';
      out += Outline(p->SubMenu);
      out += ']';
    }
    out += p->Next != nullptr ? "," : "";
  }
  return out;
}

// Items copy the state of their command when they are built, so the guard has to be in place
// before a test body makes a menu. It also lets a test leave a command disabled without affecting
// the next one.
class MenuDataTest : public ::testing::Test {
 protected:
  // Every command enabled for the test, the program-wide set put back after it.
  TCommandSetGuard Commands{true};
};

// An item added after a TSubMenu goes into that sub-menu until the next TSubMenu starts, which is
// why Exit lands in File and More in Window. A deeper level needs its own TMenu, as Tile has.
TEST_F(MenuDataTest, BuildersMakeTheTreeTheyReadLike) {
  TMenu menu(
      *new TSubMenu("~F~ile", kbNoKey, 10019) + *new TMenuItem("~O~pen", 103, kbNoKey, 10028) +
      newLine() + *new TMenuItem("E~x~it", cmQuit, kbAltX, 10037, "Alt-X") +
      *new TSubMenu("~W~indow", kbNoKey, 10026) +
      *new TMenuItem("~M~ore", kbNoKey, *new TMenu(*new TMenuItem("~T~ile", cmTile, kbNoKey))));
  EXPECT_EQ(Outline(&menu), "~F~ile[~O~pen,-,E~x~it],~W~indow[~M~ore[~T~ile]]");
  EXPECT_EQ(menu.Default, menu.Items);
  // File's list is Open, the separator, then Exit, so two steps along Next reach Exit.
  const TMenuItem* exitItem = menu.Items->SubMenu->Items->Next->Next;
  EXPECT_EQ(exitItem->Command, cmQuit);
  EXPECT_EQ(exitItem->KeyCode, kbAltX);
  EXPECT_EQ(exitItem->HelpCtx, 10037);
  EXPECT_EQ(exitItem->Param, "Alt-X");
  EXPECT_EQ(menu.Items->HelpCtx, 10019);
  EXPECT_TRUE(menu.Items->IsSubMenu());
  EXPECT_TRUE(menu.Items->SubMenu->Items->Next->IsSeparator());
}

// The result is a string because a hot character such as "≡" takes three bytes in UTF-8. A name
// without a tilde, or with nothing after it, gives an empty string.
TEST_F(MenuDataTest, HotCharIsTheCharacterAfterTheTilde) {
  struct Case {
    const char* Name;
    const char* Hot;
  } cases[] = {{"~F~ile", "F"}, {"E~x~it", "x"},   {"~≡~", "≡"},
               {"Plain", ""},   {"Trailing~", ""}, {"", ""}};
  for (const Case& c : cases) {
    TMenuItem item(c.Name, 1, kbNoKey);
    EXPECT_EQ(item.HotChar(), c.Hot) << c.Name;
  }
}

TEST_F(MenuDataTest, ItemsStartDisabledWhenTheirCommandIsOff) {
  // Has to come before the items are built, since the constructor reads the command set.
  TView::DisableCommand(cmResize);
  TMenuItem off("~S~ize/Move", cmResize, kbCtrlF5);
  TMenuItem on("~T~ile", cmTile, kbNoKey);
  EXPECT_TRUE(off.Disabled);
  EXPECT_FALSE(on.Disabled);
}

// HotKey descends through every level, so it finds List two levels down by kbAlt0. FindItem looks
// only at the bar's own titles and ignores case, so "w" finds "~W~indow".
TEST_F(MenuDataTest, HotKeyAndFindItemSearchAsTheMenuDoes) {
  TMenuBar bar(
      TRect(0, 0, 80, 1),
      *new TSubMenu("~≡~", kbNoKey) + *new TMenuItem("~A~bout", 101, kbNoKey) +
          *new TSubMenu("~W~indow", kbNoKey) + *new TMenuItem("~N~ext", cmNext, kbF6, 0, "F6") +
          *new TMenuItem("~M~ore", kbNoKey, *new TMenu(*new TMenuItem("~L~ist", 112, kbAlt0))));
  ASSERT_NE(bar.HotKey(kbF6), nullptr);
  EXPECT_EQ(bar.HotKey(kbF6)->Command, cmNext);
  ASSERT_NE(bar.HotKey(kbAlt0), nullptr);
  EXPECT_EQ(bar.HotKey(kbAlt0)->Command, 112);
  EXPECT_EQ(bar.HotKey(kbF5), nullptr);
  EXPECT_EQ(bar.FindItem("w"), bar.Menu->Items->Next);
  EXPECT_EQ(bar.FindItem(AltHotChar(kbAltSpace)), bar.Menu->Items);
  EXPECT_EQ(bar.FindItem("x"), nullptr);

  // A disabled item is neither a hot key nor a hot character.
  TMenuItem* next = bar.Menu->Items->Next->SubMenu->Items;
  // Sets the flag directly while cmNext stays enabled in the command set, which shows that the
  // search relies on the item's flag alone.
  next->Disabled = true;
  EXPECT_EQ(bar.HotKey(kbF6), nullptr);
}

TEST_F(MenuDataTest, UpdateMenuFollowsTheCommandSetThroughSubMenus) {
  TMenu menu(*new TSubMenu("~W~indow", kbNoKey) + *new TMenuItem("~N~ext", cmNext, kbF6) +
             *new TMenuItem("~T~ile", cmTile, kbNoKey));
  TMenuItem* next = menu.Items->SubMenu->Items;
  TMenuItem* tile = next->Next;
  // Nothing has changed since the items were built, so the first call reports false. Later calls
  // return true only because one flag flips, and Tile keeps its state throughout.
  EXPECT_FALSE(TMenuView::UpdateMenu(&menu));
  TView::DisableCommand(cmNext);
  EXPECT_TRUE(TMenuView::UpdateMenu(&menu));
  EXPECT_TRUE(next->Disabled);
  EXPECT_FALSE(tile->Disabled);
  TView::EnableCommand(cmNext);
  EXPECT_TRUE(TMenuView::UpdateMenu(&menu));
  EXPECT_FALSE(next->Disabled);
}

}  // namespace
