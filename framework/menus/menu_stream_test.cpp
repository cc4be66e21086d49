// Stored forms: a menu bar, a menu box and a status line written and read back are the same, to
// the last item field; damaged stored forms are refused without a crash.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/menu_box.h"
#include "framework/menus/register_menus.h"
#include "framework/menus/status_line.h"
#include "framework/objects/memory_stream.h"
#include "framework/views/testing/command_set_guard.h"

namespace {

// Walks the item chain and recurses into a sub-menu before the closing bracket, so nesting shows
// in the text and two trees compare with one string comparison. The deep item reads
// [~D~eep|7|0|k|3|F6], with k the decimal value of kbF6. Default is left out, so the round trip
// test checks it separately.
std::string Describe(const TMenu* menu) {
  std::string out = "{";
  for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
    out += "[" + p->Name + "|" + std::to_string(p->Command) + "|" + std::to_string(p->Disabled) +
           "|" + std::to_string(p->KeyCode) + "|" + std::to_string(p->HelpCtx) + "|" + p->Param;
    if (p->IsSubMenu() && p->SubMenu != nullptr) {
      out += Describe(p->SubMenu);
    }
    out += "]";
  }
  return out + "}";
}

// Prints each range in decimal with its items inside the parentheses, so the definition reaching
// 0xFFFF begins "(10000..65535". The walk starts at Defs; the Items pointer that the line derives
// for the current help context does not appear.
std::string Describe(const TStatusLine& line) {
  std::string out;
  for (const TStatusDef* d = line.Defs; d != nullptr; d = d->Next) {
    out += '(';
    out += std::to_string(d->Min) + ".." + std::to_string(d->Max);
    for (const TStatusItem* t = d->Items; t != nullptr; t = t->Next) {
      out += '[';
      out += t->Text + "|" + std::to_string(t->KeyCode) + "|" + std::to_string(t->Command) + "]";
    }
    out += ")";
  }
  return out;
}

// Covers the fields of the TView part that the test compares. EventMask is among them because
// loading a menu view sets evBroadcast again on top of the stored mask, which must leave the mask
// equal to the original.
std::string DescribeView(const TView& v) {
  return std::to_string(v.Origin.X) + "," + std::to_string(v.Origin.Y) + " " +
         std::to_string(v.Size.X) + "x" + std::to_string(v.Size.Y) + " o" +
         std::to_string(v.Options) + " g" + std::to_string(v.GrowMode) + " e" +
         std::to_string(v.EventMask);
}

// The tree holds one of each form StoreMenu treats differently: a separator, items with and
// without parameter text, a nested sub-menu and a disabled item. The caller receives the tree and
// must give it an owner.
TMenu* NewKeldorLikeMenu() {
  TView::DisableCommand(cmResize);  // stored disabled, as window commands are at start
  TMenu* menu = new TMenu(
      *new TSubMenu("~≡~", kbNoKey, 10018) + *new TMenuItem("~A~bout...", 101, kbNoKey, 10015) +
      newLine() + *new TMenuItem("~H~istory/Fixes", 121, kbNoKey, 10311) +
      *new TSubMenu("~O~ptions", kbNoKey, 10025) +
      *new TMenuItem("~L~ines", 110, kbNoKey, 10215, "   25") +
      *new TMenuItem("~M~ore", kbNoKey, *new TMenu(*new TMenuItem("~D~eep", 7, kbF6, 3, "F6"))) +
      *new TSubMenu("~W~indow", kbNoKey, 10026) +
      *new TMenuItem("~S~ize/Move", cmResize, kbCtrlF5, 10083, "Ctrl-F5") +
      *new TMenuItem("~P~revious", cmPrev, kbShiftF6, 10088, "Shift-Tab"));
  // An item takes its Disabled flag when it is constructed, so the command can be enabled again
  // once the tree exists. The flag then disagrees with the command set during loading, and only a
  // flag read from the stream can come back as 1.
  TView::EnableCommand(cmResize);
  return menu;
}

// Includes an item with empty text, which takes the five-byte minimum: one length byte, two for
// the key code and two for the command. The other edge cases are multi-byte text and a range
// ending at the largest 16-bit value.
TStatusDef* NewKeldorLikeDefs() {
  return &(*new TStatusDef(0, 0) + *new TStatusItem("~F1~ Help", kbF1, cmHelp) +
           *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
           *new TStatusItem("", kbShiftF6, cmPrev) + *new TStatusDef(1, 1) +
           *new TStatusItem("~↑↓→←~ Move", kbNoKey, 0) + *new TStatusDef(10000, 0xFFFF) +
           *new TStatusItem("~F1~ Help", kbF1, cmHelp));
}

// Uses EXPECT because the ASSERT macros return without a value and cannot be used in a function
// that returns one.
std::vector<uint8_t> Stored(const TView& view) {
  TMemoryStream s;
  s.Put(&view);
  EXPECT_EQ(s.Status, stOk);
  return s.Bytes();
}

// The caller owns the object, which is null when Get refuses the bytes. The status is copied out
// before the local stream goes away.
std::unique_ptr<TStreamable> Loaded(std::vector<uint8_t> bytes, int* status = nullptr) {
  TMemoryStream s(std::move(bytes));
  std::unique_ptr<TStreamable> p(s.Get());
  if (status != nullptr) {
    *status = s.Status;
  }
  return p;
}

class MenuStreamTest : public ::testing::Test {
 protected:
  // Runs before every test in the same process, so RegisterMenus has to return true on repeated
  // calls as well.
  void SetUp() override { ASSERT_TRUE(RegisterMenus()); }
  // Every command enabled for the test, the program-wide set put back after it.
  TCommandSetGuard Commands{true};
};

TEST_F(MenuStreamTest, RoundTripKeepsEverything) {
  TMenuBar bar(TRect(0, 0, 80, 1), NewKeldorLikeMenu());
  // A box shows a menu that belongs to someone else.
  std::unique_ptr<TMenu> boxMenu(NewKeldorLikeMenu());
  // The box does not delete the menu it is given, so boxMenu keeps ownership. Being declared
  // first, boxMenu is destroyed after the box that points to it.
  TMenuBox box(TRect(3, 1, 40, 20), boxMenu.get(), nullptr);
  TStatusLine line(TRect(0, 24, 80, 25), NewKeldorLikeDefs());
  struct Case {
    const char* Name;
    const TView* View;
  } cases[] = {{"menu bar", &bar}, {"menu box", &box}, {"status line", &line}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TStreamable> loaded = Loaded(Stored(*c.View));
    ASSERT_NE(loaded, nullptr);
    const TStreamable& got = *loaded;
    const TView& want = *c.View;
    // Compares the dynamic types, so a box that came back as a bar or as a plain menu view fails
    // here, before the casts below rely on the type.
    ASSERT_EQ(typeid(got), typeid(want));
    auto* view = dynamic_cast<TView*>(loaded.get());
    EXPECT_EQ(DescribeView(*view), DescribeView(*c.View));
    if (auto* menuView = dynamic_cast<TMenuView*>(view)) {
      EXPECT_EQ(Describe(menuView->Menu), Describe(dynamic_cast<const TMenuView*>(c.View)->Menu));
      // Default is not in the stored form; LoadMenu points it at the first item after reading the
      // list.
      EXPECT_EQ(menuView->Menu->Default, menuView->Menu->Items);
    } else {
      auto* statusLine = dynamic_cast<TStatusLine*>(view);
      ASSERT_NE(statusLine, nullptr);
      EXPECT_EQ(Describe(*statusLine), Describe(line));
      // Items is not stored either: the loading constructor calls FindItems once Defs is complete.
      EXPECT_EQ(statusLine->Items, statusLine->Defs->Items) << "the items of help context 0";
    }
  }
  // The disabled flag is stored as it was, not taken from the command set at load time.
  EXPECT_NE(Describe(bar.Menu).find("[~S~ize/Move|6|1|"), std::string::npos);
}

// Tries every proper prefix, from no bytes at all to one byte short. The last byte matters in both
// forms: it is the end token of the bar's outermost list, and half of the last item's command in
// the status line.
TEST_F(MenuStreamTest, EveryCutOfAStoredFormFailsCleanly) {
  TMenuBar bar(TRect(0, 0, 80, 1), NewKeldorLikeMenu());
  TStatusLine line(TRect(0, 24, 80, 25), NewKeldorLikeDefs());
  for (const TView* view : {static_cast<const TView*>(&bar), static_cast<const TView*>(&line)}) {
    std::vector<uint8_t> bytes = Stored(*view);
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      int status = stOk;
      std::unique_ptr<TStreamable> p =
          Loaded(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), &status);
      EXPECT_EQ(p, nullptr) << "cut at " << n;
      EXPECT_NE(status, stOk) << "cut at " << n;
    }
  }
}

TEST_F(MenuStreamTest, ImpossibleCountsAndNestingAreRefused) {
  TStatusLine empty(TRect(0, 24, 80, 25), nullptr);
  // With no definitions, the stored line ends in its two-byte count, so changing the last two
  // bytes changes just that count.
  std::vector<uint8_t> base = Stored(empty);
  ASSERT_GE(base.size(), 2u);
  TMenuBar bare(TRect(0, 0, 80, 1), new TMenu);
  std::vector<uint8_t> deep = Stored(bare);
  ASSERT_EQ(deep.back(), 0);
  // Removes the end token of the empty outer list, so the items appended next become part of it.
  deep.pop_back();
  for (int i = 0; i < 40; ++i) {
    // A sub-menu item "a" whose items are the next one.
    deep.insert(deep.end(), {0xFF, 1, 'a', 0, 0, 0, 0, 0, 0, 0});
  }
  // One end token for each of the 40 nested lists and one for the outer list, so depth is the only
  // thing wrong with these bytes. The outer list is depth 0 and item n opens depth n, so loading
  // stops at the 17th item, whose list would exceed the limit of 16.
  deep.insert(deep.end(), 41, 0);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"negative definition count",
       [&] {
         auto b = base;
         b[b.size() - 2] = 0xFF;
         // Both bytes 0xFF read as the signed count -1.
         b[b.size() - 1] = 0xFF;
         return b;
       }()},
      {"more definitions than bytes",
       [&] {
         auto b = base;
         b[b.size() - 2] = 0xFF;
         // The low byte comes first, so this is 0x7FFF, or 32767 definitions. At six bytes each
         // they would need 196602 bytes, and none are left after the count.
         b[b.size() - 1] = 0x7F;
         return b;
       }()},
      {"sub-menus nested too deep", deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int status = stOk;
    EXPECT_EQ(Loaded(c.Bytes, &status), nullptr);
    EXPECT_EQ(status, stReadError);
  }
}

}  // namespace
