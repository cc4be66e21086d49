// Options|Lines, Options|Heap view and Options|Colors over the running application.
#include "app/desktop/screen_settings.h"

#include <typeinfo>

#include "app/desktop/heap_view.h"
#include "framework/app/app_palettes.h"
#include "framework/app/program.h"
#include "framework/core/commands.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/views/desktop.h"
#include "support/help_contexts.h"
#include "support/keldor_commands.h"

namespace {

TMenuItem* MenuBarItem(uint16_t command) {
  TMenuBar* bar = TProgram::MenuBar;
  // Gives null before the menu bar or its menu exists, just as when no enabled item has the
  // command, so callers need a single check.
  if (bar == nullptr || bar->Menu == nullptr) {
    return nullptr;
  }
  return FindMenuItem(bar->Menu->Items, command);
}

THeapView* FindHeapView() {
  if (TProgram::Application == nullptr) {
    return nullptr;
  }
  return static_cast<THeapView*>(TProgram::Application->FirstThat([](TView* v) {
    const TView& view = *v;
    // typeid compares the exact dynamic type, so a view of a class derived from THeapView is
    // passed over, where dynamic_cast would accept it.
    return typeid(view) == typeid(THeapView);
  }));
}

}  // namespace

TMenuItem* FindMenuItem(TMenuItem* items, uint16_t command) {
  for (TMenuItem* item = items; item != nullptr; item = item->Next) {
    if (item->IsSeparator()) {
      continue;
    }
    // A sub-menu is searched even when it is disabled itself, as Disabled is looked at on command
    // items alone. A disabled match does not end the search either: an enabled item with the same
    // command further on is still found.
    if (item->IsSubMenu()) {
      if (item->SubMenu != nullptr) {
        if (TMenuItem* found = FindMenuItem(item->SubMenu->Items, command)) {
          return found;
        }
      }
    } else if (item->Command == command && !item->Disabled) {
      return item;
    }
  }
  return nullptr;
}

bool AllLinesMode() { return (TProgram::ScreenMode & smFont8x8) != 0; }

void ShowLinesMode() {
  TMenuItem* item = MenuBarItem(cmToggleLines);
  if (item == nullptr) {
    return;
  }
  if (AllLinesMode()) {
    item->Param = "43/50";
    item->HelpCtx = hcShortLines;
  } else {
    item->Param = "   25";
    item->HelpCtx = hcAllLines;
  }
}

void ToggleLines() {
  TProgram* app = TProgram::Application;
  if (app == nullptr) {
    return;
  }
  const uint16_t mode = TProgram::ScreenMode;
  // Only the smFont8x8 bit is switched and the other mode bits are kept. ShowLinesMode has to
  // follow, since it reads ScreenMode through AllLinesMode.
  app->SetScreenMode(static_cast<uint16_t>(AllLinesMode() ? mode & ~smFont8x8 : mode | smFont8x8));
  ShowLinesMode();
  app->Redraw();
}

void ToggleHeapView() {
  TMenuItem* item = MenuBarItem(cmHeapView);
  if (item == nullptr) {
    return;
  }
  // The item and the view are both looked up before either is changed, so when one is missing the
  // other stays as it was.
  THeapView* view = FindHeapView();
  if (view == nullptr) {
    return;
  }
  if (view->GetState(sfVisible)) {
    item->Param = " On";
    item->HelpCtx = hcHideHeapView;
    view->Hide();
  } else {
    item->Param = "Off";
    item->HelpCtx = hcShowHeapView;
    view->Show();
  }
}

void ChangeColors(TView* stored) {
  TProgram* app = TProgram::Application;
  auto* dialog = dynamic_cast<TColorDialog*>(stored);
  if (dialog == nullptr || app == nullptr || TProgram::DeskTop == nullptr) {
    delete stored;
    return;
  }
  if (app->ValidView(dialog) == nullptr) {
    return;
  }
  // A reference to the palette in force, so that ApplyColorPaletteRecord below changes it in
  // place; the dialog itself works on a record copied from it.
  TPalette& palette = AppPaletteFor(TProgram::AppPalette);
  const TColorPaletteRecord before = ColorPaletteRecord(palette);
  dialog->SetData(&before);
  const uint16_t ended = TProgram::DeskTop->ExecView(dialog);
  if (ended != cmCancel) {
    TColorPaletteRecord after{};
    dialog->GetData(&after);
    ApplyColorPaletteRecord(after, palette);
    app->Redraw();
  }
  delete dialog;
}
