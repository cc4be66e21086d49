// TLabel: drawing, hot keys and following its link's focus.
#include "framework/controls/label.h"

#include "framework/controls/hot_key.h"
#include "framework/core/commands.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Normal text, selected text, normal shortcut, selected shortcut.
const TPalette kLabelPalette("\x07\x08\x09\x09", 4);

}  // namespace

// Both processing options offer the label keys that are meant for another view, before and after
// the focused view sees them, which its two kinds of hot key need. The broadcast mask lets in the
// focus messages that drive Light.
TLabel::TLabel(const TRect& bounds, std::string_view aText, TView* aLink)
    : TStaticText(bounds, aText), Link(aLink) {
  Options |= ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
}

TLabel::TLabel(TStream& s) : TStaticText(s) { GetPeerViewPtr(s, Link); }

void TLabel::Store(TStream& s) const {
  TStaticText::Store(s);
  PutPeerViewPtr(s, Link);
}

const TPalette& TLabel::GetPalette() const { return kLabelPalette; }

void TLabel::Draw() {
  // The low byte picks the text's palette entry and the high byte the shortcut's: 0x0402 takes
  // entries 2 and 4, 0x0301 entries 1 and 3.
  uint16_t color = Light ? GetColor(0x0402) : GetColor(0x0301);
  TDrawBuffer b(Size.X);
  b.MoveChar(0, U' ', static_cast<uint8_t>(color), Size.X);
  b.MoveCStr(1, Text, color, Size.X - 1);
  WriteLine(0, 0, Size.X, 1, b);
}

void TLabel::FocusLink(TEvent& event) {
  if (Link != nullptr && (Link->Options & ofSelectable) != 0) {
    Link->Focus();
  }
  // Cleared even when there is no selectable link, so the click or key goes no further.
  ClearEvent(event);
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.What == evMouseDown) {
    FocusLink(event);
  } else if (event.What == evKeyDown) {
    char c = HotKey(Text);
    // The plain letter counts only in post-process, once the focused view has had its chance to
    // take it as typing.
    if (IsAltHotKey(event, c) ||
        (Owner != nullptr && Owner->Phase == phPostProcess && IsPlainHotKey(event, c))) {
      FocusLink(event);
    }
  } else if (event.What == evBroadcast && Link != nullptr &&
             (event.Message.Command == cmReceivedFocus ||
              event.Message.Command == cmReleasedFocus)) {
    // Asks the link itself, since the broadcast may be about some other view.
    Light = Link->GetState(sfFocused);
    DrawView();
  }
}
