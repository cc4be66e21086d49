// The colour selectors and the sample display; see color_selector.h. Colours travel as numbers in
// the broadcasts' InfoLong, so no view keeps a pointer into another; only the display points at
// the palette entry it edits, which the dialog owns and outlives it.
#include "framework/dialogs/color_selector.h"

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Four swatches of three cells fill the 12 columns the dialog gives a selector; 16 colours then
// need four rows and 8 need two.
constexpr int kSwatchesPerRow = 4;
constexpr int kSwatchWidth = 3;

}  // namespace

// Calls the owner directly instead of queueing, so every view has reacted by the time this
// returns. A view that is not inserted has no owner, and its broadcast is dropped.
void ColorBroadcast(TGroup* owner, uint16_t command, long value, void* info) {
  if (owner == nullptr) {
    return;
  }
  TEvent event;
  event.What = evBroadcast;
  event.Message.Command = command;
  event.Message.InfoLong = value;
  event.Message.InfoPtr = info;
  owner->HandleEvent(event);
}

TColorSelector::TColorSelector(const TRect& bounds, TColorSel aSelType)
    : TView(bounds), SelType(aSelType) {
  Options |= ofSelectable | ofFirstClick | ofFramed;
  EventMask |= evBroadcast;
}

TColorSelector::TColorSelector(TStream& s) : TView(s) {
  Color = s.ReadU8();
  // Any stored value other than csBackground counts as foreground, so SelType always holds one of
  // its two values.
  SelType = s.ReadU8() == csBackground ? csBackground : csForeground;
}

void TColorSelector::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU8(Color);
  s.WriteU8(SelType);
}

void TColorSelector::Draw() {
  TDrawBuffer b;
  for (int row = 0; row < Size.Y; ++row) {
    b.MoveChar(0, ' ', 0x70, Size.X);
    for (int column = 0; column < kSwatchesPerRow; ++column) {
      // Colours run along the rows: row 2, column 1 is colour 9. Cells after the last colour keep
      // the gray fill.
      const int color = row * kSwatchesPerRow + column;
      if (color > MaxColor()) {
        break;
      }
      b.MoveChar(column * kSwatchWidth, U'█', static_cast<uint8_t>(color), kSwatchWidth);
      if (color == Color) {
        // Black on black would hide the mark, so the black swatch shows it on gray.
        b.MoveChar(column * kSwatchWidth + 1, U'◘', color == 0 ? 0x70 : static_cast<uint8_t>(color),
                   1);
      }
    }
    WriteLine(0, row, Size.X, 1, b);
  }
}

void TColorSelector::ColorChanged() {
  ColorBroadcast(
      Owner, SelType == csForeground ? cmColorForegroundChanged : cmColorBackgroundChanged, Color);
}

void TColorSelector::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  const int maxColor = MaxColor();
  switch (event.What) {
    case evMouseDown: {
      // Kept for the whole drag: pointing outside the view or past the last colour brings the old
      // colour back, so releasing the button there changes nothing.
      const uint8_t oldColor = Color;
      do {
        if (MouseInView(event.Mouse.Where)) {
          const TPoint mouse = MakeLocal(event.Mouse.Where);
          // A click at x = 7, y = 2 gives 2 * 4 + 7 / 3 = 10.
          const int color = mouse.Y * kSwatchesPerRow + mouse.X / kSwatchWidth;
          Color = static_cast<uint8_t>(color <= maxColor ? color : oldColor);
        } else {
          Color = oldColor;
        }
        ColorChanged();
        DrawView();
      } while (MouseEvent(event, evMouseMove));
      ClearEvent(event);
      break;
    }
    case evKeyDown: {
      int color = Color;
      switch (CtrlToArrow(event.KeyDown.KeyCode)) {
        case kbLeft:
          color = color > 0 ? color - 1 : maxColor;
          break;
        case kbRight:
          color = color < maxColor ? color + 1 : 0;
          break;
        case kbUp:
          if (color >= kSwatchesPerRow) {
            color -= kSwatchesPerRow;
          } else {
            // From the top row the mark goes to the bottom of the column to the left: foreground 1
            // becomes 1 + 15 - 4 = 12. Colour 0 has no such column and wraps to the last colour.
            color = color == 0 ? maxColor : color + maxColor - kSwatchesPerRow;
          }
          break;
        case kbDown:
          if (color < maxColor - (kSwatchesPerRow - 1)) {
            color += kSwatchesPerRow;
          } else {
            // The reverse of kbUp: from the bottom row to the top of the next column, so
            // foreground 12 becomes 12 - 11 = 1, and the last colour wraps to 0.
            color = color == maxColor ? 0 : color - (maxColor - kSwatchesPerRow);
          }
          break;
        default:
          // Returns with the event uncleared, so that other views can still use the key.
          return;
      }
      Color = static_cast<uint8_t>(color);
      ColorChanged();
      DrawView();
      ClearEvent(event);
      break;
    }
    case evBroadcast:
      if (event.Message.Command == cmColorSet) {
        const auto attr = static_cast<uint8_t>(event.Message.InfoLong);
        // Attribute 71h gives background 7 and foreground 1. The background keeps three bits, as
        // there are only eight swatches. ColorChanged is not called here: announcing the shortened
        // background would make the display drop the attribute's top bit.
        Color = SelType == csBackground ? (attr >> 4) & 0x07 : attr & 0x0F;
        DrawView();
      }
      break;
    default:
      break;
  }
}

TMonoSelector::TMonoSelector(const TRect& bounds)
    : TCluster(bounds, {"Normal", "Highlight", "Underline", "Inverse"}) {
  EventMask |= evBroadcast;
}

TMonoSelector::TMonoSelector(TStream& s) : TCluster(s) {}

void TMonoSelector::Draw() {
  static const char32_t kMarker[2] = {U' ', U'•'};
  DrawBox(" ( ) ", kMarker);
}

void TMonoSelector::HandleEvent(TEvent& event) {
  TCluster::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmColorSet) {
    // Value holds the attribute itself, not a button number. An attribute that is not in
    // MonoColors, such as 71h, leaves all four buttons unmarked.
    Value = static_cast<uint8_t>(event.Message.InfoLong);
    DrawView();
  }
}

bool TMonoSelector::Mark(int item) { return item >= 0 && item < 4 && MonoColors[item] == Value; }

// Sends the attribute as two halves because the display changes each half separately: inverse,
// 70h, goes out as foreground 0 and background 7.
void TMonoSelector::NewColor() {
  ColorBroadcast(Owner, cmColorForegroundChanged, Value & 0x0F);
  ColorBroadcast(Owner, cmColorBackgroundChanged, (Value >> 4) & 0x0F);
}

void TMonoSelector::Press(int item) {
  if (item >= 0 && item < 4) {
    Value = MonoColors[item];
    NewColor();
  }
}

// Moving to a button chooses it at once, without a separate key press.
void TMonoSelector::MovedTo(int item) { Press(item); }

TColorDisplay::TColorDisplay(const TRect& bounds, std::string aText)
    : TView(bounds), Text(std::move(aText)) {
  EventMask |= evBroadcast;
}

// Color is not stored; it stays null, and colour changes are ignored, until SetColor is called.
TColorDisplay::TColorDisplay(TStream& s) : TView(s) { Text = s.ReadStr(); }

void TColorDisplay::Store(TStream& s) const {
  TView::Store(s);
  s.WriteStr(Text);
}

void TColorDisplay::Draw() {
  uint8_t color = Color != nullptr ? *Color : 0;
  // Attribute 0 is black on black and would hide the sample, so it is drawn in ErrorAttr, as is a
  // display with no entry.
  if (color == 0) {
    color = ErrorAttr;
  }
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, Size.X);
  if (!Text.empty()) {
    // Repeats the text until the row is full: "Text " in 14 cells is drawn as 5 + 5 + 4. The width
    // test ends the loop when nothing more fits, which would otherwise never finish.
    for (int x = 0; x < Size.X;) {
      const int width = b.MoveStr(x, Text, color, Size.X - x);
      if (width <= 0) {
        break;
      }
      x += width;
    }
  }
  WriteLine(0, 0, Size.X, Size.Y, b);
}

void TColorDisplay::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What != evBroadcast || Color == nullptr) {
    return;
  }
  const auto value = static_cast<uint8_t>(event.Message.InfoLong);
  // Each command replaces one half and keeps the other: 71h with foreground 2 becomes 72h, then
  // with background 3 becomes 32h. No cmColorSet is sent in answer, so selector and display cannot
  // set each other off endlessly.
  if (event.Message.Command == cmColorBackgroundChanged) {
    *Color = static_cast<uint8_t>((*Color & 0x0F) | ((value << 4) & 0xF0));
    DrawView();
  } else if (event.Message.Command == cmColorForegroundChanged) {
    *Color = static_cast<uint8_t>((*Color & 0xF0) | (value & 0x0F));
    DrawView();
  }
}

void TColorDisplay::SetColor(uint8_t* aColor) {
  // Set before the broadcast, which reads the new attribute through it; a null pointer is
  // announced as 0.
  Color = aColor;
  ColorBroadcast(Owner, cmColorSet, Color != nullptr ? *Color : 0);
  DrawView();
}
