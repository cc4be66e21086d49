// What a menu leaves behind when it closes: the view that was current before it opened (here a
// stand-in desktop holding a check box) is current and selected again, so the next click goes
// straight to the control under the mouse instead of being taken as the click that selects it.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "framework/controls/cluster_kinds.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/testing/menu_test_root.h"
#include "framework/views/testing/command_set_guard.h"

namespace {

constexpr uint16_t cmOpenSearch = 103;
constexpr uint16_t cmDeep = 104;

TMenuBar* NewBar() {
  return new TMenuBar(
      TRect(0, 0, 80, 1),
      *new TSubMenu("~F~ile", kbNoKey) + *new TMenuItem("~O~pen", cmOpenSearch, kbNoKey) +
          *new TMenuItem("~C~hange Dir", cmChangeDir, kbNoKey) +
          *new TMenuItem("~M~ore", kbNoKey, *new TMenu(*new TMenuItem("~D~eep", cmDeep, kbNoKey))) +
          *new TSubMenu("~W~indow", kbNoKey) + *new TMenuItem("~T~ile", cmTile, kbNoKey));
}

struct Step {
  enum { Key, Click } Kind;
  uint16_t KeyCode;
  TPoint Where;
};
Step Key(uint16_t k) { return {Step::Key, k, {}}; }
Step Click(int x, int y) { return {Step::Click, kbNoKey, {x, y}}; }

// Titles: "File" at columns 2..5, "Window" at 9..14. File's box rows: Open 2, Change Dir 3,
// More 4.
struct MenuCase {
  const char* Name;
  std::vector<Step> Script;
  std::vector<uint16_t> Commands;
};

const MenuCase kMenuCases[] = {
    {"opened and closed by keys", {Key(kbAltF), Key(kbEsc), Key(kbEsc)}, {}},
    {"F10 and the bar only", {Key(kbF10), Key(kbEsc)}, {}},
    {"an item chosen by keys", {Key(kbAltF), Key('c')}, {cmChangeDir}},
    {"a box opened from a box, then Esc three times",
     {Key(kbAltF), Key('m'), Key(kbEsc), Key(kbEsc), Key(kbEsc)},
     {}},
    {"opened by a click, closed by a click outside", {Click(3, 0), Click(60, 15)}, {}},
    {"an item chosen by clicks", {Click(3, 0), Click(4, 3)}, {cmChangeDir}},
    {"switched to another menu, then closed by keys",
     {Click(3, 0), Key(kbRight), Key(kbEsc), Key(kbEsc)},
     {}},
};

void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.Name; }

class MenuFocusTest : public testing::TestWithParam<MenuCase> {
 protected:
  void SetUp() override {
    Root = new TMenuTestRoot(NewBar(), nullptr);
    Desktop = new TGroup(TRect(0, 1, 80, 24));
    Boxes = new TCheckBoxes(TRect(2, 5, 30, 6), {"match ~c~ount only"});
    Desktop->Insert(Boxes);
    Root->Insert(Desktop);
    Desktop->Select();
  }
  void TearDown() override { delete Root; }
  // A click on the check box (row 6 of the screen).
  void ClickBox() { Root->PushClick(TPoint{4, 6}); }

  // Every command enabled for the test, the program-wide set put back after it.
  TCommandSetGuard Commands{true};
  TMenuTestRoot* Root = nullptr;
  TGroup* Desktop = nullptr;
  TCheckBoxes* Boxes = nullptr;
};

TEST_P(MenuFocusTest, TheNextClickReachesTheControl) {
  const MenuCase& c = GetParam();
  ClickBox();
  Root->Run();
  ASSERT_EQ(Boxes->Value, 1) << "the first click toggles";
  const uint16_t stateBefore = Desktop->State;
  for (const Step& s : c.Script) {
    if (s.Kind == Step::Key) {
      Root->PushKey(s.KeyCode);
    } else {
      Root->PushClick(s.Where);
    }
  }
  Root->Run();
  EXPECT_EQ(Root->Commands, c.Commands);
  EXPECT_FALSE(Root->Starved) << "a menu stayed open";
  EXPECT_EQ(Desktop->State, stateBefore);
  EXPECT_EQ(Root->Current, Desktop);
  ClickBox();
  Root->Run();
  EXPECT_EQ(Boxes->Value, 0) << "the click after the menu toggles";
  ClickBox();
  Root->Run();
  EXPECT_EQ(Boxes->Value, 1) << "and so does the one after it";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuFocusTest, testing::ValuesIn(kMenuCases),
                         [](const testing::TestParamInfo<MenuCase>& p) {
                           std::string name;
                           for (const char* c = p.param.Name; *c != '\0'; ++c) {
                             if (std::isalnum(static_cast<unsigned char>(*c)) != 0) {
                               name += *c;
                             }
                           }
                           return name;
                         });

}  // namespace
