// The four items over the menu bar in force; the letters are GREP's, from its table.
#include "app/added_option_items.h"

#include <string>

#include "app/desktop/screen_settings.h"
#include "app/grep_run/added_options.h"
#include "framework/app/program.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "support/keldor_commands.h"

namespace {

// Changes the added options on a menu command and writes their state into the menu.
// AddedOptionCommand alters options.Wanted, then ShowAddedOptions rewrites the items from it, so
// the menu is only a display. The on/off items share one table, while the number of context lines
// is handled apart.
struct TSwitchItem {
  uint16_t Command;
  char Letter;
};

constexpr TSwitchItem kSwitchItems[] = {
    {cmExtendedRegex, 'e'},
    {cmIgnoreFiles, 'g'},
    {cmArchives, 'a'},
};

// The bar is looked up at each call, so a replaced one is picked up; without a bar or menu,
// SetKeyText does nothing.
TMenuItem* Item(uint16_t command) {
  TMenuBar* bar = TProgram::MenuBar;
  return bar != nullptr && bar->Menu != nullptr ? FindMenuItem(bar->Menu->Items, command) : nullptr;
}

void SetKeyText(uint16_t command, const std::string& text) {
  if (TMenuItem* item = Item(command)) {
    item->Param = text;
  }
}

// Right-aligned in the five places of the stored "    0".
std::string ContextKeyText(int lines) {
  // 12 becomes three blanks and "12", -1 counts as 0, and 123456 stays whole at six characters.
  std::string number = std::to_string(lines < 0 ? 0 : lines);
  return number.size() < 5 ? std::string(5 - number.size(), ' ') + number : number;
}

}  // namespace

bool IsAddedOptionCommand(uint16_t command) {
  if (command == cmContextLines) {
    return true;
  }
  for (const TSwitchItem& item : kSwitchItems) {
    if (item.Command == command) {
      return true;
    }
  }
  return false;
}

void AddedOptionCommand(TAddedOptions& options, uint16_t command) {
  if (command == cmContextLines) {
    options.Wanted.ContextLines = NextContextLines(options.Wanted.ContextLines);
  }
  for (const TSwitchItem& item : kSwitchItems) {
    if (item.Command == command) {
      (void)FlipAddedSwitch(options.Wanted, item.Letter);
    }
  }
  ShowAddedOptions(options);
}

void ShowAddedOptions(const TAddedOptions& options) {
  SetKeyText(cmContextLines, ContextKeyText(options.Wanted.ContextLines));
  for (const TSwitchItem& item : kSwitchItems) {
    if (HasAddedSwitch(item.Letter)) {
      TView::EnableCommand(item.Command);
      SetKeyText(item.Command, AddedSwitch(options.Wanted, item.Letter) ? " On" : "Off");
    } else {
      // The key text is left as it was here.
      TView::DisableCommand(item.Command);
    }
  }
}
