// TProgram's construction, standard views, command handling, validation and screen modes. The
// event source and the render pass are in program_events.cpp.
#include "framework/app/program.h"

#include <algorithm>

#include "framework/app/app_palettes.h"
#include "framework/app/low_memory.h"
#include "framework/controls/history_store.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/dialogs/color_dialog.h"
#include "framework/dialogs/message_box.h"
#include "framework/menus/menu_bar.h"
#include "framework/menus/status_def.h"
#include "framework/menus/status_line.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/desktop.h"
#include "framework/views/window.h"

// Sets up the root of the view tree from what the terminal driver reports, builds the standard
// views once, then passes commands on and admits windows and dialogs. The static pointers are
// shared program-wide: the constructor sets Application, Initialize fills in the views, and the
// destructor clears them, so each use of DeskTop or StatusLine is guarded by a null test. Changes
// of size or mode meet in FollowTerminalSize, which only requests a repaint; the queue draws
// later.
TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
int TProgram::AppPalette = apColor;
uint16_t TProgram::ScreenMode = smCO80;
bool TProgram::HiResScreen = false;

TProgram::TProgram(TScreenDriver& driver)
    : TGroup(TRect(0, 0, 0, 0)), ScreenDriver(driver), Queue(&driver) {
  Application = this;
  HookQueue();
  MessageBoxOwner() = this;
  TPoint size = driver.GetSize();
  HiResScreen = size.Y > ShortScreenRows;
  int colors = driver.ColorCount();
  // Must be set before ScreenBounds reads it. A colour terminal with 30 rows gives 0x0003 | 0x0100
  // = 0x0103, so all 30 rows are used.
  ScreenMode =
      static_cast<uint16_t>((colors == 0 ? smMono : smCO80) | (HiResScreen ? smFont8x8 : 0));
  AppPalette = colors == 0 ? apMonochrome : apColor;
  TColorDialog::Monochrome = colors == 0;
  ResetAppPalettes();
  TRect r = ScreenBounds();
  Origin = r.A;
  Size = r.B - r.A;
  State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  Options = 0;
  // A new program starts with the standard command set, whatever an earlier one left.
  SetCommands(StandardCommands());
  CommandSetChanged = false;
  // The frame has the terminal's real size, while the layout is never smaller than MinScreenSize:
  // a 15 by 4 terminal gets a 20 by 6 layout, cut to fit.
  FrameBuffer.Resize(size.X, size.Y);
}

TProgram::~TProgram() {
  // The standard views are forgotten as they go, so that nothing reaches one half destroyed.
  while (TView* p = First()) {
    if (p == DeskTop) {
      DeskTop = nullptr;
    } else if (p == MenuBar) {
      MenuBar = nullptr;
    } else if (p == StatusLine) {
      StatusLine = nullptr;
    }
    // The loop moves on only because a destroyed view leaves the group, so First() then gives
    // another.
    delete p;
  }
  // A program created later may have taken the pointer over; then it stays.
  if (Application == this) {
    Application = nullptr;
  }
  if (MessageBoxOwner() == this) {
    MessageBoxOwner() = nullptr;
  }
}

// The InitXxx calls wait until here because a constructor would not reach a derived class's
// overrides. Each may return null, and the program then runs without that view.
void TProgram::Initialize() {
  if (Initialized) {
    return;
  }
  // Set before the views are built, so a nested call returns at once.
  Initialized = true;
  TRect r = GetExtent();
  DeskTop = InitDesktop(r);
  if (DeskTop != nullptr) {
    Insert(DeskTop);
  }
  StatusLine = InitStatusLine(r);
  if (StatusLine != nullptr) {
    Insert(StatusLine);
  }
  MenuBar = InitMenuBar(r);
  if (MenuBar != nullptr) {
    Insert(MenuBar);
  }
  RequestRender();
}

TStatusLine* TProgram::InitStatusLine(TRect r) {
  r.A.Y = r.B.Y - 1;
  return new TStatusLine(
      r, *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) +
             *new TStatusItem("", kbF10, cmMenu) + *new TStatusItem("", kbAltF3, cmClose) +
             *new TStatusItem("", kbF5, cmZoom) + *new TStatusItem("", kbCtrlF5, cmResize) +
             *new TStatusItem("", kbF6, cmNext) + *new TStatusItem("", kbShiftF6, cmPrev));
}

TMenuBar* TProgram::InitMenuBar(TRect r) {
  r.B.Y = r.A.Y + 1;
  return new TMenuBar(r, static_cast<TMenu*>(nullptr));
}

// With 30 rows the desktop gets rows 1 to 28, between the menu bar on row 0 and the status line on
// row 29.
TDeskTop* TProgram::InitDesktop(TRect r) {
  ++r.A.Y;
  --r.B.Y;
  return new TDeskTop(r);
}

const TPalette& TProgram::GetPalette() const { return AppPaletteFor(AppPalette); }

void TProgram::HandleEvent(TEvent& event) {
  if (event.What == evKeyDown) {
    char c = GetAltChar(event.KeyDown.KeyCode);
    if (c >= '1' && c <= '9' && DeskTop != nullptr) {
      // Alt-3 becomes a broadcast with InfoLong 3. If it comes back cleared, a window took it and
      // the key is used up; otherwise the key goes on to the views.
      TEvent select = TEvent::Command(cmSelectWindowNum, nullptr, evBroadcast);
      select.Message.InfoLong = c - '0';
      DeskTop->HandleEvent(select);
      if (select.What == evNothing) {
        ClearEvent(event);
      }
    }
  }
  TGroup::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmStatusNotice &&
      StatusLine != nullptr) {
    // A newer notice gets its full time, because the timer of the one before is stopped first.
    StopTimer(NoticeTimer);
    NoticeTimer = StartTimer(StatusLine->NoticeMs, [this] {
      NoticeTimer = 0;
      if (StatusLine != nullptr) {
        StatusLine->ClearNotice();
      }
    });
  }
  // Tested after the group has handled the event, so a view can consume cmQuit and keep the
  // program running.
  if (event.What == evCommand && event.Message.Command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void TProgram::Run() {
  Initialize();
  RunLoop([this] { Execute(); });
}

void TProgram::OutOfMemory() {}

// Takes ownership on failure: after a null result the caller's pointer is dead. Memory is tested
// first, so Valid is not called when it is low.
TView* TProgram::ValidView(TView* p) {
  if (p == nullptr) {
    return nullptr;
  }
  if (LowMemory()) {
    delete p;
    OutOfMemory();
    return nullptr;
  }
  if (!p->Valid(cmValid)) {
    delete p;
    return nullptr;
  }
  return p;
}

bool TProgram::CanMoveFocus() { return DeskTop == nullptr || DeskTop->Valid(cmReleasedFocus); }

// W is destroyed on every path that returns null, so callers must go on with the returned pointer
// only.
TWindow* TProgram::InsertWindow(TWindow* w) {
  Initialize();
  if (ValidView(w) == nullptr) {
    return nullptr;
  }
  if (DeskTop == nullptr || !CanMoveFocus()) {
    delete w;
    return nullptr;
  }
  DeskTop->Insert(w);
  return w;
}

// A dialog dropped by validation also returns cmCancel, with DATA untouched, so callers cannot
// tell it from a cancelled one.
uint16_t TProgram::ExecuteDialog(TView* dialog, void* data) {
  Initialize();
  uint16_t result = cmCancel;
  if (ValidView(dialog) == nullptr) {
    return result;
  }
  if (data != nullptr) {
    dialog->SetData(data);
  }
  TGroup* host = this;
  if (DeskTop != nullptr) {
    host = DeskTop;
  }
  result = host->ExecView(dialog);
  if (result != cmCancel && data != nullptr) {
    dialog->GetData(data);
  }
  delete dialog;
  return result;
}

TRect TProgram::ScreenBounds() const {
  TPoint size = ScreenDriver.GetSize();
  // Without smFont8x8, a 30-row terminal is laid out in min(30, 25) = 25 rows.
  int rows = (ScreenMode & smFont8x8) != 0 ? size.Y : std::min(size.Y, ShortScreenRows);
  return TRect(0, 0, std::max(MinScreenSize.X, size.X), std::max(MinScreenSize.Y, rows));
}

void TProgram::FollowTerminalSize() {
  TPoint size = ScreenDriver.GetSize();
  FrameBuffer.Resize(std::max(0, size.X), std::max(0, size.Y));
  TRect r = ScreenBounds();
  // In 25-row mode, growing from 30 to 40 rows leaves the bounds alone, but the resized frame must
  // still be repainted.
  if (r != GetBounds()) {
    ChangeBounds(r);
  }
  Redraw();
}

void TProgram::SetScreenMode(uint16_t mode) {
  ScreenMode = mode;
  // The low byte selects the palette and smFont8x8 lies above it, so 0x0107 still counts as
  // smMono.
  if ((mode & 0xFF) == smMono) {
    AppPalette = apMonochrome;
  } else if ((mode & 0xFF) == smBW80) {
    AppPalette = apBlackWhite;
  } else {
    AppPalette = ScreenDriver.ColorCount() == 0 ? apMonochrome : apColor;
  }
  FollowTerminalSize();
}

void TProgram::Redraw() {
  ScreenDriver.Invalidate();
  RequestRender();
}

void TProgram::Suspend() { ScreenDriver.Suspend(); }

void TProgram::Resume() {
  ScreenDriver.Resume();
  // The terminal may have been resized while it was given away, so its size is read again.
  FollowTerminalSize();
}

TApplication::TApplication(TScreenDriver& driver) : TProgram(driver) {
  InitSafetyPool();
  InitHistory();
}

TApplication::~TApplication() { DoneHistory(); }

void TApplication::HandleEvent(TEvent& event) {
  TProgram::HandleEvent(event);
  if (event.What != evCommand) {
    return;
  }
  switch (event.Message.Command) {
    case cmTile:
      Tile();
      break;
    case cmCascade:
      Cascade();
      break;
    default:
      // Leaves other commands uncleared, so the caller can still see that nobody handled them.
      return;
  }
  ClearEvent(event);
}

TRect TApplication::GetTileRect() { return DeskTop != nullptr ? DeskTop->GetExtent() : TRect(); }

void TApplication::Tile() {
  if (DeskTop != nullptr) {
    DeskTop->Tile(GetTileRect());
  }
}

void TApplication::Cascade() {
  if (DeskTop != nullptr) {
    DeskTop->Cascade(GetTileRect());
  }
}
