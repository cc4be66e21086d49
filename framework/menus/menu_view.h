// TMenuView, what the menu bar (menu_bar.h) and the menu boxes (menu_box.h) share: a menu to show,
// the item under the highlight, the parent menu view a box was opened from, and Execute, the modal
// loop that follows the keys and the mouse through the bar and its boxes until an item is chosen
// or the menu is left. An open menu answers GetHelpCtx with its highlighted item's context, so the
// status line shows that item's hint. The chosen command is sent as an evCommand after the menu
// has closed. Items whose command is disabled in the application's command set are shown disabled
// and cannot be chosen; cmCommandSetChanged brings the items' look up to date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/palette.h"
#include "framework/menus/menu.h"
#include "framework/views/view.h"

class TMenuView : public TView {
 public:
  TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParentMenu = nullptr);
  // Loads the view and the whole menu tree that Store wrote; the loaded view owns the tree.
  explicit TMenuView(TStream& s);
  ~TMenuView() override;

  void Store(TStream& s) const override;

  uint16_t Execute() override;
  // The enabled item of this menu whose hot character (after "~") is HOTCHAR, ignoring case.
  TMenuItem* FindItem(std::string_view hotChar);
  // The item at the place of ITEM, in this view's coordinates.
  virtual TRect GetItemRect(TMenuItem* item);
  uint16_t GetHelpCtx() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  // The enabled command item, anywhere in this menu and its sub-menus, whose KeyCode is KEYCODE.
  TMenuItem* HotKey(uint16_t keyCode);
  // The view that shows SUBMENU when it opens from this one (a TMenuBox).
  virtual TMenuView* NewSubView(const TRect& bounds, TMenu* subMenu, TMenuView* parentMenu);

  // Sets each item's Disabled flag from the application's command set; true when one changed.
  static bool UpdateMenu(TMenu* menu);

  TMenuView* ParentMenu = nullptr;
  TMenu* Menu = nullptr;
  TMenuItem* Current = nullptr;

 protected:
  // The colour pair (normal, hot character) for an item in the given state.
  uint16_t ItemColor(bool disabled, bool selected) const;
  // A loaded menu view owns its tree; the menu bar owns the menu it was given.
  bool OwnsMenu = false;

 private:
  enum TMenuAction : uint8_t { doNothing, doSelect, doReturn };

  TMenuView* TopMenu();
  // Moves Current to the next (or previous) item that can be chosen, wrapping around.
  void TrackKey(bool findNext);
  // Puts Current on the item under the mouse; MOUSEACTIVE becomes true once it was on one.
  void TrackMouse(const TEvent& event, bool& mouseActive);
  bool MouseInOwner(const TEvent& event);
  bool MouseInMenus(const TEvent& event);
  // Hands EVENT to Execute through the event queue and sends what it chose.
  void DoASelect(TEvent& event);
  // What the key asks for within Execute.
  TMenuAction KeyAction(TEvent& event, bool& autoSelect, uint16_t& result);

  // Set when Execute ended on Esc, so the parent stays open but does not reopen it.
  bool LeftByEscape = false;
};

// The hot character that KEYCODE stands for as an Alt key (Alt+letter, Alt-Space for "≡");
// empty for other keys.
std::string AltHotChar(uint16_t keyCode);
// The character a key press typed, as UTF-8; empty for keys without a printable character.
std::string TypedChar(const TEvent& event);
