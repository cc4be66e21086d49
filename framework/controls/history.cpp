// THistory's icon, its opening of the history window and its recording of the linked line's
// text; see history.h. The window runs modally in the icon's owner (the dialog), so the dialog
// stays on screen behind it, and is destroyed before the picked text goes into the line.
#include "framework/controls/history.h"

#include "framework/controls/history_store.h"
#include "framework/controls/history_window.h"
#include "framework/controls/input_line.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"
#include "framework/views/group.h"

namespace {

// History button, history sides.
const TPalette kHistoryPalette("\x16\x17", 2);

const TStreamRegistration kHistoryTypes[] = {
    StreamRegistration<THistory>(otHistory, "THistory"),
};

}  // namespace

bool RegisterHistory() { return RegisterTypes(kHistoryTypes); }

THistory::THistory(const TRect& bounds, TInputLine* aLink, uint16_t aHistoryId)
    : TView(bounds), Link(aLink), HistoryId(aHistoryId) {
  // Without ofPostProcess a Down key pressed in the focused line would not reach the icon, which
  // itself never takes the focus for it.
  Options |= ofPostProcess;
  // The focus-loss and record commands that HandleEvent waits for arrive as broadcasts, so the
  // mask must admit them.
  EventMask |= evBroadcast;
}

THistory::THistory(TStream& s) : TView(s) {
  GetPeerViewPtr(s, Link);
  HistoryId = s.ReadU16();
}

void THistory::Store(TStream& s) const {
  TView::Store(s);
  PutPeerViewPtr(s, Link);
  s.WriteU16(HistoryId);
}

void THistory::Draw() {
  TDrawBuffer b;
  b.MoveCStr(0, "▐~↓~▌", GetColor(0x0102));
  WriteLine(0, 0, Size.X, Size.Y, b);
}

const TPalette& THistory::GetPalette() const { return kHistoryPalette; }

THistoryWindow* THistory::InitHistoryWindow(const TRect& bounds) {
  auto* window = new THistoryWindow(bounds, HistoryId);
  window->HelpCtx = Link->HelpCtx;
  return window;
}

// The store keys its lists by one byte, so only the low eight bits count: 0x0105 and 5 name the
// same list.
void THistory::RecordHistory(std::string_view text) {
  HistoryAdd(static_cast<uint8_t>(HistoryId), text);
}

void THistory::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (Link == nullptr || Owner == nullptr) {
    return;
  }
  // A mouse press opens the list whatever has the focus; Down does so only while the linked line
  // is focused, so it keeps its meaning in other views.
  const bool opens = event.What == evMouseDown ||
                     (event.What == evKeyDown && CtrlToArrow(event.KeyDown.KeyCode) == kbDown &&
                      Link->GetState(sfFocused));
  if (opens) {
    // When the line can't get the focus, the event is still used up and nothing opens.
    if (!Link->Focus()) {
      ClearEvent(event);
      return;
    }
    // Recording comes before the window is built, so a non-empty present text is the newest entry
    // and the viewer's starting choice, the second, is the text before it.
    RecordHistory(Link->Data);
    // A line at (1,1)-(21,2) in a 40 by 10 owner gives (0,0)-(22,9) after the clipping, then
    // (0,0)-(22,8).
    TRect r = Link->GetBounds();
    r.A.X--;
    r.B.X++;
    r.B.Y += 7;
    r.A.Y--;
    r.Intersect(Owner->GetExtent());
    r.B.Y--;
    THistoryWindow* window = InitHistoryWindow(r);
    if (window != nullptr) {
      const uint16_t command = Owner->ExecView(window);
      // The selection is copied out here because the viewer that supplies it goes with the window.
      const std::string picked = command == cmOK ? window->GetSelection() : std::string();
      delete window;
      if (command == cmOK) {
        Link->SetText(picked);
        Link->DrawView();
      }
    }
    ClearEvent(event);
  } else if (event.What == evBroadcast) {
    // A focus loss counts only when it names this icon's own line, while cmRecordHistory applies
    // whatever its sender.
    if ((event.Message.Command == cmReleasedFocus && event.Message.InfoPtr == Link) ||
        event.Message.Command == cmRecordHistory) {
      RecordHistory(Link->Data);
    }
  }
}
