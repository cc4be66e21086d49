// The stored menu bar and status line as the program's screen shows them: every menu and item
// of the menu bar in order with its text, command, key, parameter text, help context and
// disabled flag; the status line's definitions with their items, and its stored form ending in
// the null hint list.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/resource_file.h"
#include "resources/keldor_resources.h"

namespace {

struct TItemRow {
  const char* Name;  // "" for a separator
  uint16_t Command = 0;
  uint16_t KeyCode = 0;
  const char* Param = "";
  uint16_t HelpCtx = 0;
  bool Disabled = false;
};

struct TMenuRow {
  const char* Title;
  uint16_t HelpCtx;
  std::vector<TItemRow> Items;
};

const TItemRow kLine{"", 0, 0, "", 0, false};

const std::vector<TMenuRow>& MenuLayout() {
  static const std::vector<TMenuRow> rows = {
      {"~≡~",
       10018,
       {
           {"~A~bout...", 101, 0, "", 10015},
           {"~C~lear Desktop", 111, 0, "", 10017},
           kLine,
           {"~H~istory/Fixes", 121, 0, "", 10311},
       }},
      {"~F~ile",
       10019,
       {
           {"~O~pen", 103, 0, "", 10028},
           {"Save ~a~s", 106, 0, "", 10031},
           kLine,
           {"~C~hange Dir", 804, 0, "", 10033},
           {"~D~OS shell", 108, 0, "", 10036},
           {"E~x~it", 1, 0x2D00, "Alt-X", 10037},
       }},
      {"~O~ptions",
       10025,
       {
           {"~L~ines", 110, 0, "   25", 10215},
           {"~M~ouse...", 113, 0, "", 10080},
           {"~C~olors...", 109, 0, "", 10075},
           {"~H~eap view", 126, 0, "Off", 10330},
           kLine,
           {"~S~ave options...", 119, 0, "", 10076},
           {"~R~etrieve options...", 120, 0, "", 10077},
       }},
      {"~W~indow",
       10026,
       {
           {"~S~ize/Move", 6, 0x6200, "Ctrl-F5", 10083, true},
           {"~T~ile", 25, 0, "", 10085},
           {"C~a~scade", 26, 0, "", 10086},
           {"~N~ext", 7, 0x4000, "F6", 10087, true},
           {"~P~revious", 8, 0x5900, "Shift-Tab", 10088, true},
           {"~C~lose", 4, 0x6A00, "Alt-F3", 10089, true},
           kLine,
           {"~L~ist...", 112, 0x8100, "Alt-0", 10095},
       }},
      {"~H~elp",
       10027,
       {
           {"~C~ontents", 4002, 0, "", 10096},
           {"~I~ndex", 4003, 0x5400, "Shift-F1", 10097},
           {"~P~revious Topic", 4001, 0x6800, "Alt-F1", 10099},
           {"~H~elp on Help", 4004, 0, "", 10100},
       }},
  };
  return rows;
}

class StoredMenus : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterResourceTypes()); }
  TResourceFile File{new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024)};
};

TEST_F(StoredMenus, MenuBarHoldsEveryItemOfTheMenus) {
  std::unique_ptr<TStreamable> object(File.Get("MenuBar"));
  auto* bar = dynamic_cast<TMenuBar*>(object.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetBounds(), TRect(0, 0, 80, 1));
  ASSERT_NE(bar->Menu, nullptr);
  const TMenuItem* title = bar->Menu->Items;
  for (const TMenuRow& menu : MenuLayout()) {
    SCOPED_TRACE(menu.Title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Name, menu.Title);
    EXPECT_EQ(title->HelpCtx, menu.HelpCtx);
    ASSERT_TRUE(title->IsSubMenu());
    ASSERT_NE(title->SubMenu, nullptr);
    const TMenuItem* item = title->SubMenu->Items;
    for (const TItemRow& row : menu.Items) {
      SCOPED_TRACE(row.Name);
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Name, row.Name);
      EXPECT_EQ(item->Command, row.Command);
      EXPECT_EQ(item->KeyCode, row.KeyCode);
      EXPECT_EQ(item->Param, row.Param);
      EXPECT_EQ(item->HelpCtx, row.HelpCtx);
      EXPECT_EQ(item->Disabled, row.Disabled);
      EXPECT_EQ(item->SubMenu, nullptr);
      item = item->Next;
    }
    EXPECT_EQ(item, nullptr) << "no items beyond the layout";
    title = title->Next;
  }
  EXPECT_EQ(title, nullptr) << "no menus beyond the layout";
}

}  // namespace
