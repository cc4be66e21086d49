// TButton: faces, shadows, presses and the default-button protocol.
#include "framework/controls/button.h"

#include "framework/controls/hot_key.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Normal, default, selected and disabled text; normal, default and selected shortcut; shadow.
const TPalette kButtonPalette("\x0A\x0B\x0C\x0D\x0E\x0E\x0E\x0F", 8);

// The shadow: the top right corner, the right edge, the bottom edge.
constexpr char32_t kShadowTop = U'\u2584';     // ▄
constexpr char32_t kShadowSide = U'\u2588';    // █
constexpr char32_t kShadowBottom = U'\u2580';  // ▀

}  // namespace

TButton::TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds), Title(aTitle), Command(aCommand), Flags(aFlags) {
  // The two process options offer the button keys while another control has the focus, which the
  // hot keys in HandleEvent depend on.
  Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  EventMask |= evBroadcast;
  AmDefault = (Flags & bfDefault) != 0;
  if (!CommandEnabled(aCommand)) {
    State |= sfDisabled;
  }
}

TButton::TButton(TStream& s) : TView(s) {
  Title = s.ReadStr();
  Command = s.ReadU16();
  Flags = s.ReadU8();
  AmDefault = s.ReadU8() != 0;
  // The bit is cleared as well as set, because the command set may have changed since the button
  // was stored.
  if (CommandEnabled(Command)) {
    State &= ~sfDisabled;
  } else {
    State |= sfDisabled;
  }
}

void TButton::Store(TStream& s) const {
  // The base part goes first and the fields follow in the order the stream constructor reads them.
  TView::Store(s);
  s.WriteStr(Title);
  s.WriteU16(Command);
  s.WriteU8(Flags);
  s.WriteU8(AmDefault ? 1 : 0);
}

const TPalette& TButton::GetPalette() const { return kButtonPalette; }

// WIDTH is the index of the shadow column, so a button 10 wide passes 9. "O~K~" shows two cells:
// (9 - 2 - 1) / 2 = 3, plus INDENT 1, puts the title at column 4. A title too long for the face
// starts at l = 1 and is cut to the cells left.
void TButton::DrawTitle(TDrawBuffer& b, int width, int indent, uint16_t colors) const {
  int l = 1;
  if ((Flags & bfLeftJust) == 0) {
    l = (width - CStrLen(Title) - 1) / 2;
    if (l < 1) {
      l = 1;
    }
  }
  b.MoveCStr(indent + l, Title, colors, width - l);
}

void TButton::DrawState(bool down) {
  // The low byte picks the palette entry of the text, the high byte that of the shortcut. Disabled
  // wins over the other states and uses entry 4 for both; the default colour shows only on an
  // active button that is not selected.
  uint16_t colors = GetColor(0x0501);
  if (GetState(sfDisabled)) {
    colors = GetColor(0x0404);
  } else if (GetState(sfActive)) {
    if (GetState(sfSelected)) {
      colors = GetColor(0x0703);
    } else if (AmDefault) {
      colors = GetColor(0x0602);
    }
  }
  uint8_t face = static_cast<uint8_t>(colors & 0xFF);
  uint8_t shadow = static_cast<uint8_t>(GetColor(8));
  int s = Size.X - 1;
  int titleRow = Size.Y / 2 - 1;
  char32_t bottom = kShadowBottom;
  TDrawBuffer b(Size.X);
  for (int y = 0; y <= Size.Y - 2; ++y) {
    b.MoveChar(0, U' ', face, Size.X);
    b.PutAttribute(0, shadow);
    int indent = 1;
    if (down) {
      // Pressed, the face moves one cell right onto its shadow.
      b.PutAttribute(1, shadow);
      bottom = U' ';
      indent = 2;
    } else {
      b.PutAttribute(s, shadow);
      b.PutChar(s, y == 0 ? kShadowTop : kShadowSide);
    }
    if (y == titleRow && !Title.empty()) {
      DrawTitle(b, s, indent, colors);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
  b.MoveChar(0, U' ', shadow, 2);
  // Two blanks and s - 1 shadow cells fill the row exactly: a width of 10 gives 8 half blocks from
  // column 2.
  b.MoveChar(2, bottom, shadow, s - 1);
  WriteLine(0, Size.Y - 1, Size.X, 1, b);
}

void TButton::Draw() { DrawState(Down); }

void TButton::MakeDefault(bool enable) {
  // A bfDefault button sends nothing when its focus changes; its AmDefault follows the broadcasts
  // of the other buttons.
  if ((Flags & bfDefault) != 0) {
    return;
  }
  if (Owner != nullptr) {
    Message(Owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  }
  AmDefault = enable;
  DrawView();
}

void TButton::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & (sfSelected | sfActive)) {
    DrawView();
  }
  if (aState & sfFocused) {
    MakeDefault(enable);
  }
}

void TButton::Press() {
  if (Owner != nullptr) {
    Message(Owner, evBroadcast, cmRecordHistory, nullptr);
  }
  if ((Flags & bfBroadcast) != 0) {
    Message(Owner, evBroadcast, Command, this);
  } else {
    PutEvent(TEvent::Command(Command, this));
  }
}

void TButton::HandleEvent(TEvent& event) {
  // The shadow is not part of what a click may hit.
  TRect clickRect = GetExtent();
  // A 10 by 2 button keeps columns 1 to 8 of row 0. A press elsewhere is cleared before the base
  // handler could see it.
  clickRect.A.X++;
  clickRect.B.X--;
  clickRect.B.Y--;
  if (event.What == evMouseDown && !clickRect.Contains(MakeLocal(event.Mouse.Where))) {
    ClearEvent(event);
  }
  if ((Flags & bfGrabFocus) != 0) {
    TView::HandleEvent(event);
  }
  char c = HotKey(Title);
  switch (event.What) {
    case evMouseDown:
      if (!GetState(sfDisabled)) {
        // Once pressed, the face is drawn one cell further right, so tracking accepts that column
        // too, though the first click could not start there.
        clickRect.B.X++;
        bool down = false;
        do {
          bool inside = clickRect.Contains(MakeLocal(event.Mouse.Where));
          if (down != inside) {
            down = inside;
            Down = down;
            DrawView();
          }
        } while (MouseEvent(event, evMouseMove));
        // Releasing outside leaves down false and sends nothing. The face is raised again before
        // Press sends the command.
        if (down) {
          Down = false;
          DrawView();
          Press();
        }
      }
      ClearEvent(event);
      break;
    case evKeyDown:
      if (GetState(sfDisabled)) {
        break;
      }
      // Alt with the hot key works in whatever phase the key arrives, the plain letter only in
      // post-process, after the focused control had its chance, and Space only with the focus.
      if (IsAltHotKey(event, c) ||
          (Owner != nullptr && Owner->Phase == phPostProcess && IsPlainHotKey(event, c)) ||
          (GetState(sfFocused) && event.KeyDown.CharCode() == ' ')) {
        Press();
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      switch (event.Message.Command) {
        case cmDefault:
          if (AmDefault && !GetState(sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          if ((Flags & bfDefault) != 0) {
            AmDefault = event.Message.Command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          // Equal values mean the two disagree: disabled while the command is enabled, or the
          // reverse. The broadcast is not cleared, so other buttons can follow it too.
          if (GetState(sfDisabled) == CommandEnabled(Command)) {
            SetState(sfDisabled, !CommandEnabled(Command));
            DrawView();
          }
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}
