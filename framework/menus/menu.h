// Menu data: a menu is a chain of items; an item is a command with its hot key, key code, help
// context and parameter text, a sub-menu, or a separator (an item without a name). Menus are
// built as tables with the chained operators below, e.g.
//   *new TSubMenu("~F~ile", hcFile) + *new TMenuItem("E~x~it", cmQuit, kbAltX, hcExit, "Alt-X")
// and are shown and run by the menu views (menu_view.h, menu_bar.h, menu_box.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TMenu;

class TMenuItem {
 public:
  // A command item. Disabled starts as the opposite of the command's state in the application's
  // command set, so an item whose command is off shows as disabled from the start.
  TMenuItem(std::string_view aName, uint16_t aCommand, uint16_t aKeyCode, uint16_t aHelpCtx = 0,
            std::string_view aParam = {}, TMenuItem* aNext = nullptr);
  // A sub-menu item: Command 0, the item owns ASUBMENU (a new'ed menu).
  TMenuItem(std::string_view aName, uint16_t aKeyCode, TMenu& aSubMenu, uint16_t aHelpCtx = 0,
            TMenuItem* aNext = nullptr);
  // Deletes the sub-menu; the rest of the chain belongs to the menu that holds it.
  virtual ~TMenuItem();
  TMenuItem(const TMenuItem&) = delete;
  TMenuItem& operator=(const TMenuItem&) = delete;

  bool IsSeparator() const { return Name.empty(); }
  bool IsSubMenu() const { return !Name.empty() && Command == 0; }
  // The hot character after "~" in Name (its UTF-8 bytes); empty when Name has none.
  std::string_view HotChar() const;
  // The last item of the chain that starts here.
  TMenuItem* LastInChain();
  void Append(TMenuItem& item) { LastInChain()->Next = &item; }

  TMenuItem* Next = nullptr;
  std::string Name;
  uint16_t Command = 0;
  bool Disabled = false;
  uint16_t KeyCode = 0;
  uint16_t HelpCtx = 0;
  std::string Param;         // text at the right of a command item
  TMenu* SubMenu = nullptr;  // the menu of a sub-menu item
};

// A menu: its items and the item highlighted when it opens.
class TMenu {
 public:
  TMenu() = default;
  explicit TMenu(TMenuItem& itemList) : Items(&itemList), Default(&itemList) {}
  TMenu(TMenuItem& itemList, TMenuItem& theDefault) : Items(&itemList), Default(&theDefault) {}
  // Deletes every item of the chain (and with them their sub-menus).
  ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  TMenuItem* Items = nullptr;
  TMenuItem* Default = nullptr;
};

// The builder's sub-menu: "+" with an item adds it to the last sub-menu of the chain, "+" with
// another sub-menu puts that one after it.
class TSubMenu : public TMenuItem {
 public:
  TSubMenu(std::string_view aName, uint16_t aKeyCode, uint16_t aHelpCtx = 0);
};

TSubMenu& operator+(TSubMenu& s, TMenuItem& item);
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);
// A separator line.
TMenuItem& newLine();
