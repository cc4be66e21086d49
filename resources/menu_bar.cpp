// "MenuBar": the menu bar on the top row, as a table of rows: a menu title, its items and
// separators, each item with its command, key, the text shown at its right and its help
// context (which selects its hint). Size/Move, Next, Previous and Close are stored disabled; the
// framework enables them while a window is selected. Previous is bound to Shift-F6 although its
// text reads "Shift-Tab", as it always has.
#include <memory>
#include <span>
#include <string_view>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "resources/keldor_resources.h"
#include "support/stored_commands.h"

namespace {

enum class TMenuRowKind : uint8_t { Menu, Item, Separator };

struct TMenuRow {
  TMenuRowKind Kind;
  std::string_view Name;
  uint16_t Command;
  uint16_t KeyCode;
  std::string_view Param;
  uint16_t HelpCtx;
  bool Disabled;
};

constexpr TMenuRowKind M = TMenuRowKind::Menu;
constexpr TMenuRowKind I = TMenuRowKind::Item;
constexpr TMenuRow kSeparator{TMenuRowKind::Separator, "", 0, kbNoKey, "", 0, false};

constexpr TMenuRow kMenuBar[] = {
    {M, "~≡~", 0, kbNoKey, "", 10018, false},
    {I, "~A~bout...", cmAbout, kbNoKey, "", 10015, false},
    {I, "~C~lear Desktop", cmClearDesktop, kbNoKey, "", 10017, false},
    kSeparator,
    {I, "~H~istory/Fixes", cmVersionHistory, kbNoKey, "", 10311, false},

    {M, "~F~ile", 0, kbNoKey, "", 10019, false},
    {I, "~O~pen", cmOpenSearch, kbNoKey, "", 10028, false},
    {I, "Save ~a~s", cmSaveResultsAs, kbNoKey, "", 10031, false},
    kSeparator,
    {I, "~C~hange Dir", cmChangeDir, kbNoKey, "", 10033, false},
    {I, "~D~OS shell", cmKeldorDosShell, kbNoKey, "", 10036, false},
    {I, "E~x~it", cmQuit, kbAltX, "Alt-X", 10037, false},

    {M, "~O~ptions", 0, kbNoKey, "", 10025, false},
    {I, "~L~ines", cmToggleLines, kbNoKey, "   25", 10215, false},
    {I, "~M~ouse...", cmMouseOptions, kbNoKey, "", 10080, false},
    {I, "~C~olors...", cmColors, kbNoKey, "", 10075, false},
    {I, "~H~eap view", cmHeapView, kbNoKey, "Off", 10330, false},
    kSeparator,
    {I, "~S~ave options...", cmSaveOptions, kbNoKey, "", 10076, false},
    {I, "~R~etrieve options...", cmRetrieveOptions, kbNoKey, "", 10077, false},

    {M, "~W~indow", 0, kbNoKey, "", 10026, false},
    {I, "~S~ize/Move", cmResize, kbCtrlF5, "Ctrl-F5", 10083, true},
    {I, "~T~ile", cmTile, kbNoKey, "", 10085, false},
    {I, "C~a~scade", cmCascade, kbNoKey, "", 10086, false},
    {I, "~N~ext", cmNext, kbF6, "F6", 10087, true},
    {I, "~P~revious", cmPrev, kbShiftF6, "Shift-Tab", 10088, true},
    {I, "~C~lose", cmClose, kbAltF3, "Alt-F3", 10089, true},
    kSeparator,
    {I, "~L~ist...", cmWindowList, kbAlt0, "Alt-0", 10095, false},

    {M, "~H~elp", 0, kbNoKey, "", 10027, false},
    {I, "~C~ontents", cmHelpContents, kbNoKey, "", 10096, false},
    {I, "~I~ndex", cmHelpIndex, kbShiftF1, "Shift-F1", 10097, false},
    {I, "~P~revious Topic", cmHelpPreviousTopic, kbAltF1, "Alt-F1", 10099, false},
    {I, "~H~elp on Help", cmHelpOnHelp, kbNoKey, "", 10100, false},
};

// The menu of the rows: each title row opens a sub-menu that holds the rows up to the next
// title. Null when the rows do not start with a title or a title has no items.
TMenu* MenuOf(std::span<const TMenuRow> rows) {
  auto menu = std::make_unique<TMenu>();
  TMenuItem* lastTitle = nullptr;
  TMenu* current = nullptr;
  for (const TMenuRow& row : rows) {
    if (row.Kind == TMenuRowKind::Menu) {
      if (lastTitle != nullptr && current->Items == nullptr) {
        return nullptr;
      }
      current = new TMenu();
      auto* title = new TMenuItem(row.Name, row.KeyCode, *current, row.HelpCtx);
      if (lastTitle == nullptr) {
        menu->Items = title;
      } else {
        lastTitle->Next = title;
      }
      lastTitle = title;
      continue;
    }
    if (current == nullptr) {
      return nullptr;
    }
    TMenuItem* item =
        row.Kind == TMenuRowKind::Separator
            ? &newLine()
            : new TMenuItem(row.Name, row.Command, row.KeyCode, row.HelpCtx, row.Param);
    item->Disabled = row.Disabled;
    if (current->Items == nullptr) {
      current->Items = current->Default = item;
    } else {
      current->Items->Append(*item);
    }
  }
  if (current == nullptr || current->Items == nullptr) {
    return nullptr;
  }
  menu->Default = menu->Items;
  return menu.release();
}

}  // namespace

TStreamable* MakeMenuBar() {
  TMenu* menu = MenuOf(kMenuBar);
  return menu != nullptr ? new TMenuBar(TRect(0, 0, 80, 1), menu) : nullptr;
}
