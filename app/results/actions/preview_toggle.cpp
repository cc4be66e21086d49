// Opening, closing and following of the preview, and its menu item.
#include "app/results/actions/preview_toggle.h"

#include <typeinfo>

#include "app/desktop/screen_settings.h"
#include "app/results/view/preview_window.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/views/desktop.h"
#include "support/stored_commands.h"

namespace {

// Opens and closes the preview window and keeps it on the focus line of the result viewers. The
// static TPreviewWindow::Open is the one state shared here: the toggle, the focus watcher and the
// menu text all test it. Opening looks up the focused result window first, takes room from it,
// inserts the preview, then gives the focus back and shows the current line.
TResultWindow* FocusedResultWindow() {
  if (TProgram::DeskTop == nullptr || TProgram::DeskTop->Current == nullptr) {
    return nullptr;
  }
  const TView& current = *TProgram::DeskTop->Current;
  // The exact type is asked for, so a window of a class derived from TResultWindow counts as none,
  // which dynamic_cast would let through.
  return typeid(current) == typeid(TResultWindow)
             ? static_cast<TResultWindow*>(TProgram::DeskTop->Current)
             : nullptr;
}

}  // namespace

void AttachPreview() {
  // Once for the process: an application made again (the tests make many) finds it there.
  static bool attached = false;
  if (attached) {
    return;
  }
  attached = true;
  // Open is looked at on each call, so the watcher stays attached while previews come and go.
  TResultViewer::Wiring.FocusWatchers.push_back([](TResultViewer& viewer) {
    if (TPreviewWindow::Open != nullptr) {
      TPreviewWindow::Open->Interior->Follow(viewer);
    }
  });
}

void TogglePreview() {
  if (TPreviewWindow::Open != nullptr) {
    TPreviewWindow::Open->Close();
    ShowPreviewState();
    return;
  }
  TDeskTop* desktop = TProgram::DeskTop;
  if (desktop == nullptr) {
    return;
  }
  TResultWindow* window = FocusedResultWindow();
  TRect lower = desktop->GetExtent();
  // Halving rounds down: of 23 rows the preview gets the lower 11, from row 12 on.
  lower.A.Y = lower.B.Y - (lower.B.Y - lower.A.Y) / 2;
  auto* preview = new TPreviewWindow(lower);
  if (window != nullptr) {
    preview->TakeRoomOf(window);
  }
  desktop->Insert(preview);
  if (window != nullptr) {
    // The result window keeps the focus; the preview shows its focus line.
    window->Select();
    preview->Interior->Follow(*window->Interior);
  }
  ShowPreviewState();
}

void ShowPreviewState() {
  TMenuBar* bar = TProgram::MenuBar;
  if (bar == nullptr || bar->Menu == nullptr) {
    return;
  }
  if (TMenuItem* item = FindMenuItem(bar->Menu->Items, cmPreview)) {
    const char* state = TPreviewWindow::Open != nullptr ? "F4  On" : "F4 Off";
    if (item->Param != state) {
      item->Param = state;
    }
  }
}
