// The stored menu bar and status line as the program's screen shows them: every menu and item
// of the menu bar in order with its text, command, key, parameter text, help context and
// disabled flag; the status line's definitions with their items, and its stored form ending in
// the null hint list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/file_stream.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/views/view.h"
#include "resources/keldor_resources.h"
#include "support/hint_status_line.h"
#include "support/keldor_types.h"

namespace {

// One expected menu item. The fields after Name have defaults, so a row may stop early: most rows
// below leave out Disabled and thereby expect an enabled item.
struct TItemRow {
  const char* Name;  // "" for a separator
  uint16_t Command = 0;
  // Zero when the item binds no key, even if Param shows one: "~E~dit line" displays Enter but has
  // key code 0.
  uint16_t KeyCode = 0;
  const char* Param = "";
  uint16_t HelpCtx = 0;
  bool Disabled = false;
};

// One box of the menu bar: the title entry with its own help context, and the items below it in
// stored order.
struct TMenuRow {
  const char* Title;
  uint16_t HelpCtx;
  std::vector<TItemRow> Items;
};

// A separator is compared field by field like any other item, so its command, key, parameter and
// help context must all be zero or empty.
const TItemRow kLine{"", 0, 0, "", 0, false};

// The expected menus, built once on the first call. Commands, keys and help contexts are plain
// numbers rather than the named constants, so renumbering a constant shows up as a mismatch
// instead of changing both sides alike.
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
           {"Open ~r~esults...", 132, 0, "", 10342},
           {"~U~ndo replace", 147, 0, "", 10359},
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
           {"Search as you ~t~ype", 136, 0, "Off", 10348},
           {"Remem~b~er searches", 137, 0, "Off", 10349},
           {"Conte~x~t lines", 138, 0, "    0", 10350},
           {"~E~xtended regex", 139, 0, "Off", 10351},
           {"~I~gnore files", 140, 0, "Off", 10352},
           {"~A~rchives", 141, 0, "Off", 10353},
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
           kLine,
           {"St~o~p search", 130, 0x0003, "Ctrl-C", 10340, true},
           {"~E~dit line", 131, 0, "Enter", 10341, true},
           {"~F~ind...", 133, 0x0006, "Ctrl-F", 10343, true},
           {"Find ne~x~t", 134, 0x3D00, "F3", 10344, true},
           {"Find pre~v~ious", 135, 0x5600, "Shift-F3", 10345, true},
           kLine,
           {"Narro~w~...", 142, 0x000E, "Ctrl-N", 10354, true},
           {"Prev~i~ew", 143, 0x3E00, "F4", 10355},
           {"Next file", 144, 0x4200, "F8", 10356, true},
           {"Previo~u~s file", 145, 0x5B00, "Shift-F8", 10357, true},
           {"~R~eplace...", 146, 0, "", 10358, true},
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
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterKeldorTypes()); }
  // gtest makes a new fixture object for each test, so each one opens the resource afresh, after
  // SetUpTestSuite has registered the types.
  TResourceFile File{new TBufStream(KELDOR_RESOURCE_FILE, stOpenRead, 1024)};
};

// Walks the stored linked lists in step with MenuLayout, titles outside and items inside, so a
// missing, extra or swapped entry fails as well as a wrong field.
TEST_F(StoredMenus, MenuBarHoldsEveryItemOfTheMenus) {
  std::unique_ptr<TStreamable> object(File.Get("MenuBar"));
  // dynamic_cast of a null pointer gives null, so a missing key and an object of another type both
  // stop at the next check.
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
      // ASSERT, because a stored box shorter than the layout would otherwise be read through null;
      // the field checks use EXPECT, so one run reports every differing field.
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Name, row.Name);
      EXPECT_EQ(item->Command, row.Command);
      EXPECT_EQ(item->KeyCode, row.KeyCode);
      EXPECT_EQ(item->Param, row.Param);
      EXPECT_EQ(item->HelpCtx, row.HelpCtx);
      EXPECT_EQ(item->Disabled, row.Disabled);
      // The layout has just two levels: an item inside a box never opens a further box.
      EXPECT_EQ(item->SubMenu, nullptr);
      item = item->Next;
    }
    EXPECT_EQ(item, nullptr) << "no items beyond the layout";
    title = title->Next;
  }
  EXPECT_EQ(title, nullptr) << "no menus beyond the layout";
}

// The letter between the tildes, lower case; 0 for none.
char HotLetter(const std::string& name) {
  const std::size_t tilde = name.find('~');
  // Without a tilde, or with one as the last character, there is no letter to take.
  if (tilde == std::string::npos || tilde + 1 >= name.size()) {
    return 0;
  }
  // "C~a~scade" gives 'a' and "~T~ile" gives 't'. Folding case makes "~S~" and "~s~" count as the
  // same letter; bytes outside A to Z are returned unchanged.
  const char c = name[tilde + 1];
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A letter chooses one item of its box, and a key one command wherever it is bound: in the menu
// bar and in every status definition.
TEST_F(StoredMenus, HotLettersAndKeysNeverClash) {
  std::unique_ptr<TMenuBar> bar(File.GetAs<TMenuBar>("MenuBar"));
  std::unique_ptr<THintStatusLine> line(File.GetAs<THintStatusLine>("StatusLine"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(line, nullptr);
  // Shared by the menu bar and all status definitions: whichever binds a key first sets the
  // command that the later ones must repeat.
  std::map<uint16_t, uint16_t> commandOfKey;
  auto bind = [&](uint16_t key, uint16_t command, const std::string& where) {
    // Key code 0 means no key. "~A~bout..." and "~C~lear Desktop" both have it with different
    // commands, so recording it would report false clashes.
    if (key == 0) {
      return;
    }
    // emplace keeps an existing entry and returns it, so a repeated key is compared with its first
    // command. F6 (0x4000) is command 7 in the menu and again in the status line, which passes.
    auto [it, added] = commandOfKey.emplace(key, command);
    EXPECT_EQ(it->second, command) << where << " binds key " << key << " to another command";
  };
  for (const TMenuItem* title = bar->Menu->Items; title != nullptr; title = title->Next) {
    // A new set for each box: the same letter may serve in two boxes, as C does in File and in
    // Window.
    std::set<char> letters;
    for (const TMenuItem* item = title->SubMenu->Items; item != nullptr; item = item->Next) {
      // Separators have no letter, so the two in the Options box would otherwise clash on 0.
      if (item->IsSeparator()) {
        continue;
      }
      // An item without tildes enters the set as 0, so a box may hold one such item, like "Next
      // file", but a second one fails here.
      EXPECT_TRUE(letters.insert(HotLetter(item->Name)).second)
          << title->Name << ": " << item->Name << " repeats its box's hot letter";
      bind(item->KeyCode, item->Command, item->Name);
    }
  }
  // Runs after the menu bar has filled the map, so a status item that disagrees with a menu item
  // is reported under its definition's Min.
  for (const TStatusDef* def = line->Defs; def != nullptr; def = def->Next) {
    for (const TStatusItem* item = def->Items; item != nullptr; item = item->Next) {
      bind(item->KeyCode, item->Command, "status line " + std::to_string(def->Min));
    }
  }
}

// One expected status item. A row may have a key without text, or text without a key, as the
// dragging line does with key and command 0.
struct TStatusItemRow {
  const char* Text;
  uint16_t KeyCode;
  uint16_t Command;
};

struct TStatusDefRow {
  uint16_t Min;
  uint16_t Max;
  std::vector<TStatusItemRow> Items;
};

// The expected definitions in stored order, again as plain numbers. The order is part of the
// check: 10346 and 10360 lie inside the range 10000 to 65535, and their own definitions come
// before it.
const std::vector<TStatusDefRow>& StatusLayout() {
  static const std::vector<TStatusDefRow> rows = {
      {0,
       0,
       {{"~F1~ Help", 0x3B00, 9},
        {"~Alt-X~ Exit", 0x2D00, 1},
        {"~Alt-F3~ Close", 0x6A00, 4},
        {"~F10~ Menu", 0x4400, 3},
        {"", 0x6200, 6},
        {"", 0x4000, 7},
        {"", 0x5900, 8}}},
      // The PC arrows 18h 19h 1Ah 1Bh and the Enter sign 11h D9h, as Unicode.
      {1,
       1,
       {{"~\u2191\u2193\u2192\u2190~ Move ~Shift-\u2191\u2193\u2192\u2190~ Resize "
         "~\u25c4\u2518~ Done ~Esc~ Cancel",
         0, 0}}},
      {10346,
       10346,
       {{"~F1~ Help", 0x3B00, 9},
        {"~Alt-X~ Exit", 0x2D00, 1},
        {"~Alt-F3~ Close", 0x6A00, 4},
        {"", 0x4400, 3},
        {"", 0x6200, 6},
        {"", 0x4000, 7},
        {"", 0x5900, 8}}},
      // The same while the window's search runs, with Ctrl-C to stop it.
      {10360,
       10360,
       {{"~F1~ Help", 0x3B00, 9},
        {"~Alt-X~ Exit", 0x2D00, 1},
        {"~Alt-F3~ Close", 0x6A00, 4},
        {"~Ctrl-C~ Stop", 0x0003, 130},
        {"", 0x4400, 3},
        {"", 0x6200, 6},
        {"", 0x4000, 7},
        {"", 0x5900, 8}}},
      {10000, 65535, {{"~F1~ Help", 0x3B00, 9}, {"", 0x6200, 6}}},
  };
  return rows;
}

TEST_F(StoredMenus, StatusLineHoldsItsDefinitionsAndNoHintList) {
  std::unique_ptr<TStreamable> object(File.Get("StatusLine"));
  auto* line = dynamic_cast<THintStatusLine*>(object.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetBounds(), TRect(0, 0, 80, 1));
  // MakeStatusLine passes only bounds and definitions, so the grow mode and ofPreProcess are set
  // by the class itself and must survive storing and loading.
  EXPECT_EQ(line->GrowMode, gfGrowLoY | gfGrowHiX | gfGrowHiY);
  EXPECT_NE(line->Options & ofPreProcess, 0);
  EXPECT_EQ(line->HintList, nullptr);
  const TStatusDef* def = line->Defs;
  for (const TStatusDefRow& row : StatusLayout()) {
    SCOPED_TRACE(row.Min);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->Min, row.Min);
    EXPECT_EQ(def->Max, row.Max);
    const TStatusItem* item = def->Items;
    for (const TStatusItemRow& expected : row.Items) {
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->Text, expected.Text);
      EXPECT_EQ(item->KeyCode, expected.KeyCode);
      EXPECT_EQ(item->Command, expected.Command);
      item = item->Next;
    }
    EXPECT_EQ(item, nullptr);
    def = def->Next;
  }
  // The loop ends with the layout, so a definition stored beyond it would be noticed only here.
  EXPECT_EQ(def, nullptr);
}

// The stored form ends with the null object (00h 00h) where the hint list would be, and those
// are the very bytes the resource holds.
TEST_F(StoredMenus, StatusLineIsStoredWithTheNullHintList) {
  // Builds the line anew in this process and stores it in memory, which gives the reference bytes
  // for the search in the resource below.
  std::unique_ptr<TStreamable> made(MakeStatusLine());
  TMemoryStream form;
  form.Put(made.get());
  const std::vector<uint8_t>& bytes = form.Bytes();
  // Keeps the two bytes read at the front and the two at the end from overlapping.
  ASSERT_GE(bytes.size(), 4u);
  // The low byte comes first: 20h 4Eh is 32 + 78 * 256 = 20000.
  EXPECT_EQ(bytes[0] | bytes[1] << 8, 20000);
  EXPECT_EQ(bytes[bytes.size() - 2], 0);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);

  TDosStream res(KELDOR_RESOURCE_FILE, stOpenRead);
  std::vector<uint8_t> all(static_cast<std::size_t>(res.GetSize()));
  res.Read(all.data(), all.size());
  // Looks for the form as one unbroken run anywhere in the file, without going through the key
  // index. A resource built from an older status line than the one linked into this test fails
  // here.
  EXPECT_NE(std::search(all.begin(), all.end(), bytes.begin(), bytes.end()), all.end());
}

}  // namespace
