// TBackground's drawing and stored form (the pattern as UTF-8 text).
#include "framework/views/background.h"

#include <string>

#include "framework/core/text.h"
#include "framework/objects/stream.h"

namespace {

const TPalette kBackgroundPalette("\x01", 1);

}  // namespace

TBackground::TBackground(const TRect& bounds, char32_t aPattern)
    : TView(bounds), Pattern(aPattern) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

// Reads in the order Store writes: the TView part first, then the pattern as text. An empty text
// leaves the default from the initialiser in place.
TBackground::TBackground(TStream& s) : TView(s), Pattern(DefaultBackgroundPattern) {
  std::string text = s.ReadStr();
  if (!text.empty()) {
    Pattern = DecodeChar(text).Ch;
  }
}

void TBackground::Store(TStream& s) const {
  TView::Store(s);
  std::string text;
  AppendUtf8(text, Pattern);
  s.WriteStr(text);
}

const TPalette& TBackground::GetPalette() const { return kBackgroundPalette; }

void TBackground::Draw() {
  TDrawBuffer b;
  // Only one row is built; WriteLine repeats it over all Size.Y rows.
  b.MoveChar(0, Pattern, MapColor(1), Size.X);
  WriteLine(0, 0, b.Width(), Size.Y, b);
}
