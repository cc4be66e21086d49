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
#include "support/help_contexts.h"
#include "support/stored_commands.h"

namespace {

enum class TMenuRowKind : uint8_t { Menu, Item, Separator };

// One row of the menu bar. Key is the key that chooses the item from anywhere (kbNoKey for
// none) and KeyText the text shown at the item's right; Disabled is the state stored with it.
struct TMenuRow {
  TMenuRowKind Kind = TMenuRowKind::Item;
  std::string_view Name = {};
  uint16_t Command = 0;
  uint16_t Key = kbNoKey;
  std::string_view KeyText = {};
  uint16_t HelpCtx = 0;
  bool Disabled = false;
};

constexpr TMenuRow Title(std::string_view name, uint16_t helpCtx) {
  return {.Kind = TMenuRowKind::Menu, .Name = name, .HelpCtx = helpCtx};
}

constexpr TMenuRow kSeparator{.Kind = TMenuRowKind::Separator};

// The result-window items start disabled, as the program's command set has them until a result
// window is focused. Edit line shows "Enter" but binds no key: Enter belongs to the focused view,
// which sends the command itself.
constexpr TMenuRow kMenuBar[] = {
    Title("~≡~", hcSystemMenu),
    {.Name = "~A~bout...", .Command = cmAbout, .HelpCtx = hcAbout},
    {.Name = "~C~lear Desktop", .Command = cmClearDesktop, .HelpCtx = hcClearDesktop},
    kSeparator,
    {.Name = "~H~istory/Fixes", .Command = cmVersionHistory, .HelpCtx = hcVersionHistory},

    Title("~F~ile", hcFileMenu),
    {.Name = "~O~pen", .Command = cmOpenSearch, .HelpCtx = hcOpenSearch},
    {.Name = "Save ~a~s", .Command = cmSaveResultsAs, .HelpCtx = hcSaveResultsAs},
    {.Name = "Open ~r~esults...", .Command = cmOpenResults, .HelpCtx = hcOpenResults},
    {.Name = "~U~ndo replace", .Command = cmUndoReplace, .HelpCtx = hcUndoReplace},
    kSeparator,
    {.Name = "~C~hange Dir", .Command = cmChangeDir, .HelpCtx = hcChangeDir},
    {.Name = "~D~OS shell", .Command = cmKeldorDosShell, .HelpCtx = hcDosShell},
    {.Name = "E~x~it", .Command = cmQuit, .Key = kbAltX, .KeyText = "Alt-X", .HelpCtx = hcExit},

    Title("~O~ptions", hcOptionsMenu),
    {.Name = "~L~ines", .Command = cmToggleLines, .KeyText = "   25", .HelpCtx = hcAllLines},
    {.Name = "~M~ouse...", .Command = cmMouseOptions, .HelpCtx = hcMouseOptions},
    {.Name = "~C~olors...", .Command = cmColors, .HelpCtx = hcColors},
    {.Name = "~H~eap view", .Command = cmHeapView, .KeyText = "Off", .HelpCtx = hcShowHeapView},
    kSeparator,
    {.Name = "Search as you ~t~ype",
     .Command = cmSearchAsYouType,
     .KeyText = "Off",
     .HelpCtx = hcSearchAsYouType},
    {.Name = "Remem~b~er searches",
     .Command = cmRememberSearches,
     .KeyText = "Off",
     .HelpCtx = hcRememberSearches},
    {.Name = "Conte~x~t lines",
     .Command = cmContextLines,
     .KeyText = "    0",
     .HelpCtx = hcContextLines},
    {.Name = "~E~xtended regex",
     .Command = cmExtendedRegex,
     .KeyText = "Off",
     .HelpCtx = hcExtendedRegex},
    {.Name = "~I~gnore files",
     .Command = cmIgnoreFiles,
     .KeyText = "Off",
     .HelpCtx = hcIgnoreFiles},
    {.Name = "~A~rchives", .Command = cmArchives, .KeyText = "Off", .HelpCtx = hcArchives},
    kSeparator,
    {.Name = "~S~ave options...", .Command = cmSaveOptions, .HelpCtx = hcSaveOptions},
    {.Name = "~R~etrieve options...", .Command = cmRetrieveOptions, .HelpCtx = hcRetrieveOptions},

    Title("~W~indow", hcWindowMenu),
    {.Name = "~S~ize/Move",
     .Command = cmResize,
     .Key = kbCtrlF5,
     .KeyText = "Ctrl-F5",
     .HelpCtx = hcResize,
     .Disabled = true},
    {.Name = "~T~ile", .Command = cmTile, .HelpCtx = hcTile},
    {.Name = "C~a~scade", .Command = cmCascade, .HelpCtx = hcCascade},
    {.Name = "~N~ext",
     .Command = cmNext,
     .Key = kbF6,
     .KeyText = "F6",
     .HelpCtx = hcNext,
     .Disabled = true},
    {.Name = "~P~revious",
     .Command = cmPrev,
     .Key = kbShiftF6,
     .KeyText = "Shift-Tab",
     .HelpCtx = hcPrevious,
     .Disabled = true},
    {.Name = "~C~lose",
     .Command = cmClose,
     .Key = kbAltF3,
     .KeyText = "Alt-F3",
     .HelpCtx = hcClose,
     .Disabled = true},
    kSeparator,
    {.Name = "~L~ist...",
     .Command = cmWindowList,
     .Key = kbAlt0,
     .KeyText = "Alt-0",
     .HelpCtx = hcWindowList},
    kSeparator,
    {.Name = "St~o~p search",
     .Command = cmStopSearch,
     .Key = kbCtrlC,
     .KeyText = "Ctrl-C",
     .HelpCtx = hcStopSearch,
     .Disabled = true},
    {.Name = "~E~dit line",
     .Command = cmEditLine,
     .KeyText = "Enter",
     .HelpCtx = hcEditLine,
     .Disabled = true},
    {.Name = "~F~ind...",
     .Command = cmFindInWindow,
     .Key = kbCtrlF,
     .KeyText = "Ctrl-F",
     .HelpCtx = hcFindInWindow,
     .Disabled = true},
    {.Name = "Find ne~x~t",
     .Command = cmFindNext,
     .Key = kbF3,
     .KeyText = "F3",
     .HelpCtx = hcFindNext,
     .Disabled = true},
    {.Name = "Find pre~v~ious",
     .Command = cmFindPrevious,
     .Key = kbShiftF3,
     .KeyText = "Shift-F3",
     .HelpCtx = hcFindPrevious,
     .Disabled = true},
    kSeparator,
    {.Name = "Narro~w~...",
     .Command = cmNarrow,
     .Key = kbCtrlN,
     .KeyText = "Ctrl-N",
     .HelpCtx = hcNarrow,
     .Disabled = true},
    {.Name = "Prev~i~ew", .Command = cmPreview, .Key = kbF4, .KeyText = "F4", .HelpCtx = hcPreview},
    {.Name = "Next file",
     .Command = cmNextFile,
     .Key = kbF8,
     .KeyText = "F8",
     .HelpCtx = hcNextFile,
     .Disabled = true},
    {.Name = "Previo~u~s file",
     .Command = cmPreviousFile,
     .Key = kbShiftF8,
     .KeyText = "Shift-F8",
     .HelpCtx = hcPreviousFile,
     .Disabled = true},
    {.Name = "~R~eplace...", .Command = cmReplace, .HelpCtx = hcReplace, .Disabled = true},

    Title("~H~elp", hcHelpMenu),
    {.Name = "~C~ontents", .Command = cmHelpContents, .HelpCtx = hcHelpContents},
    {.Name = "~I~ndex",
     .Command = cmHelpIndex,
     .Key = kbShiftF1,
     .KeyText = "Shift-F1",
     .HelpCtx = hcHelpIndex},
    {.Name = "~P~revious Topic",
     .Command = cmHelpPreviousTopic,
     .Key = kbAltF1,
     .KeyText = "Alt-F1",
     .HelpCtx = hcHelpPreviousTopic},
    {.Name = "~H~elp on Help", .Command = cmHelpOnHelp, .HelpCtx = hcHelpOnHelp},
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
      auto* title = new TMenuItem(row.Name, row.Key, *current, row.HelpCtx);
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
    TMenuItem* item = row.Kind == TMenuRowKind::Separator
                          ? &newLine()
                          : new TMenuItem(row.Name, row.Command, row.Key, row.HelpCtx, row.KeyText);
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
