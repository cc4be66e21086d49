// THistoryViewer and THistoryWindow; see history_window.h. Neither has a stored form: the window
// is made afresh each time the icon opens it, from the history store as it is then.
#include "framework/controls/history_window.h"

#include <algorithm>

#include "framework/controls/history_store.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/views/scroll_bar.h"

namespace {

// Into the history window's palette: normal, focused, selected, divider.
const TPalette kHistoryViewerPalette("\x06\x06\x07\x06\x06", 5);
// Into the dialog's palette: frame, icons, scroll bar page and icons, viewer colours.
const TPalette kHistoryWindowPalette("\x13\x13\x15\x18\x19\x13\x14", 7);

}  // namespace

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar,
                               TScrollBar* aVScrollBar, uint16_t aHistoryId)
    : TListViewer(bounds, 1, aHScrollBar, aVScrollBar), HistoryId(aHistoryId) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  SetRange(HistoryCount(static_cast<uint8_t>(HistoryId)));
  if (Range > 1) {
    FocusItem(1);
  }
  if (HScrollBar != nullptr) {
    HScrollBar->SetRange(0, std::max(0, HistoryWidth() - Size.X + 2));
  }
}

const TPalette& THistoryViewer::GetPalette() const { return kHistoryViewerPalette; }

std::string THistoryViewer::GetText(int item, int /*maxLen*/) {
  return HistoryStr(static_cast<uint8_t>(HistoryId), item);
}

int THistoryViewer::HistoryWidth() {
  int width = 0;
  const int count = HistoryCount(static_cast<uint8_t>(HistoryId));
  for (int i = 0; i < count; ++i) {
    width = std::max(width, TextWidth(HistoryStr(static_cast<uint8_t>(HistoryId), i)));
  }
  return width;
}

void THistoryViewer::HandleEvent(TEvent& event) {
  if ((event.What == evMouseDown && event.Mouse.DoubleClick) ||
      (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter)) {
    EndModal(cmOK);
    ClearEvent(event);
  } else if ((event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) ||
             (event.What == evCommand && event.Message.Command == cmCancel)) {
    EndModal(cmCancel);
    ClearEvent(event);
  } else {
    TListViewer::HandleEvent(event);
  }
}

THistoryWindow::THistoryWindow(const TRect& bounds, uint16_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
  Flags = wfClose;
  InitViewer(historyId);
}

const TPalette& THistoryWindow::GetPalette() const { return kHistoryWindowPalette; }

void THistoryWindow::InitViewer(uint16_t historyId) {
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Viewer = new THistoryViewer(r, StandardScrollBar(sbHorizontal | sbHandleKeyboard),
                              StandardScrollBar(sbVertical | sbHandleKeyboard), historyId);
  Insert(Viewer);
}

std::string THistoryWindow::GetSelection() {
  if (Viewer == nullptr || Viewer->Range == 0) {
    return {};
  }
  return Viewer->GetText(Viewer->Focused, 255);
}
