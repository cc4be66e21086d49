// TMenuView's modal loop and its event handling outside it. A menu bar that is not open watches
// the keys (Alt+letter opens a menu, item key codes send their commands at once), mouse presses
// and cmMenu; to open, it puts the event back and runs itself modally in its owner, so Execute
// sees the event that opened it. Execute opens the boxes of sub-menus as modal views of the same
// owner; each box runs its own Execute and hands back the events that belong to its parent (a
// mouse press on the bar, Left and Right, the Alt key of another menu) by putting them back.
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/menus/menu_view.h"
#include "framework/views/group.h"

TMenuView::TMenuAction TMenuView::KeyAction(TEvent& e, bool& autoSelect, uint16_t& result) {
  uint16_t key = CtrlToArrow(e.KeyDown.KeyCode);
  bool isBar = Size.Y == 1;
  switch (key) {
    case kbUp:
    case kbDown:
      if (!isBar) {
        TrackKey(key == kbDown);
      } else if (key == kbDown) {
        autoSelect = true;
      }
      return doNothing;
    case kbLeft:
    case kbRight:
      if (ParentMenu == nullptr) {
        TrackKey(key == kbRight);
        return doNothing;
      }
      // The bar takes the key back and moves to its neighbour.
      return doReturn;
    case kbHome:
    case kbEnd:
      if (!isBar && Menu->Items != nullptr) {
        // From the other end, so the first (last) item that can be chosen gets the highlight.
        Current = key == kbHome ? Menu->Items->LastInChain() : Menu->Items;
        TrackKey(key == kbHome);
      }
      return doNothing;
    case kbEnter:
      if (isBar) {
        autoSelect = true;
      }
      return doSelect;
    case kbEsc:
      // One level at a time: the parent stays open.
      LeftByEscape = true;
      ClearEvent(e);
      return doReturn;
    default:
      break;
  }
  TMenuView* target = this;
  std::string ch = AltHotChar(e.KeyDown.KeyCode);
  if (ch.empty()) {
    ch = TypedChar(e);
  } else {
    target = TopMenu();
  }
  TMenuItem* p = target->FindItem(ch);
  if (p == nullptr) {
    p = TopMenu()->HotKey(e.KeyDown.KeyCode);
    if (p != nullptr && CommandEnabled(p->Command)) {
      result = p->Command;
      return doReturn;
    }
    return doNothing;
  }
  if (target == this) {
    if (isBar) {
      autoSelect = true;
    }
    Current = p;
    return doSelect;
  }
  if (ParentMenu != target || ParentMenu->Current != p) {
    return doReturn;
  }
  return doNothing;
}

uint16_t TMenuView::Execute() {
  bool autoSelect = false;
  bool mouseActive = false;
  uint16_t result = 0;
  bool subMenuChoice = false;
  TMenuItem* itemShown = nullptr;
  TEvent e;
  LeftByEscape = false;
  if (Menu == nullptr) {
    return 0;
  }
  // The items follow the command set at each idle pass; one that changed since the last pass
  // (a key handled just before, with more typed ahead) must not open looking or acting enabled.
  UpdateMenu(Menu);
  Current = Menu->Default != nullptr ? Menu->Default : Menu->Items;
  if (Current != nullptr && Size.Y != 1 && (Current->IsSeparator() || Current->Disabled)) {
    TrackKey(true);
  }
  TMenuAction action;
  do {
    action = doNothing;
    GetEvent(e);
    switch (e.What) {
      case evMouseDown:
        if (MouseInView(e.Mouse.Where) || MouseInOwner(e)) {
          TrackMouse(e, mouseActive);
          if (Size.Y == 1) {
            autoSelect = true;
          }
        } else {
          action = doReturn;
        }
        break;
      case evMouseUp:
        TrackMouse(e, mouseActive);
        if (MouseInOwner(e)) {
          Current = Menu->Default;
        } else if (Current != nullptr && !Current->IsSeparator()) {
          action = doSelect;
        } else if (mouseActive) {
          action = doReturn;
        } else {
          Current = Menu->Default != nullptr ? Menu->Default : Menu->Items;
        }
        break;
      case evMouseMove:
        if (e.Mouse.Buttons != 0) {
          TrackMouse(e, mouseActive);
          if (!(MouseInView(e.Mouse.Where) || MouseInOwner(e)) && MouseInMenus(e)) {
            action = doReturn;
          }
        }
        break;
      case evKeyDown:
        action = KeyAction(e, autoSelect, result);
        break;
      case evCommand:
        if (e.Message.Command == cmMenu) {
          autoSelect = false;
          if (ParentMenu != nullptr) {
            action = doReturn;
          }
        } else {
          action = doReturn;
        }
        break;
      default:
        break;
    }

    if (itemShown != Current) {
      itemShown = Current;
      DrawView();
    }

    if ((action == doSelect || (action == doNothing && autoSelect)) && Current != nullptr &&
        !Current->IsSeparator()) {
      if (Current->Command == 0) {
        if (Current->SubMenu != nullptr) {
          if ((e.What & (evMouseDown | evMouseMove)) != 0) {
            PutEvent(e);
          }
          TRect r = GetItemRect(Current);
          r.A.X += Origin.X;
          r.A.Y = r.B.Y + Origin.Y;
          r.B = Owner->Size;
          if (Size.Y == 1) {
            r.A.X--;
          }
          TMenuView* target = TopMenu()->NewSubView(r, Current->SubMenu, this);
          result = Owner->ExecView(target);
          // The box checked its choice when it was made; the command set that ExecView put
          // back is that of the box's opening and may be older than the idle passes inside it.
          subMenuChoice = result != 0;
          if (target->LeftByEscape) {
            autoSelect = false;
          }
          delete target;
        }
      } else if (action == doSelect) {
        result = Current->Command;
      }
    }

    if (result != 0 && (subMenuChoice || CommandEnabled(result))) {
      action = doReturn;
      ClearEvent(e);
    } else {
      result = 0;
    }
    subMenuChoice = false;
  } while (action != doReturn);

  if (e.What != evNothing && (ParentMenu != nullptr || e.What == evCommand)) {
    PutEvent(e);
  }
  if (Current != nullptr) {
    Menu->Default = Current;
    Current = nullptr;
    DrawView();
  }
  return result;
}

void TMenuView::DoASelect(TEvent& event) {
  PutEvent(event);
  // Execute returns only a command that was enabled when it was chosen (see there).
  uint16_t command = Owner->ExecView(this);
  if (command != 0) {
    TEvent chosen = TEvent::Command(command);
    PutEvent(chosen);
  }
  ClearEvent(event);
}

void TMenuView::HandleEvent(TEvent& event) {
  if (Menu == nullptr) {
    return;
  }
  switch (event.What) {
    case evMouseDown:
      DoASelect(event);
      break;
    case evKeyDown:
      if (FindItem(AltHotChar(event.KeyDown.KeyCode)) != nullptr) {
        DoASelect(event);
      } else {
        TMenuItem* p = HotKey(event.KeyDown.KeyCode);
        if (p != nullptr && CommandEnabled(p->Command)) {
          PutEvent(TEvent::Command(p->Command));
          ClearEvent(event);
        }
      }
      break;
    case evCommand:
      if (event.Message.Command == cmMenu) {
        DoASelect(event);
      }
      break;
    case evBroadcast:
      if (event.Message.Command == cmCommandSetChanged && UpdateMenu(Menu)) {
        // The highlight of an open box leaves an item that became disabled under it.
        if (Current != nullptr && Current->Disabled && Size.Y != 1) {
          TrackKey(true);
        }
        DrawView();
      }
      break;
    default:
      break;
  }
}
