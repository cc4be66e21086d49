// TStaticText and TParamText.
#include "framework/controls/static_text.h"

#include "framework/controls/text_layout.h"
#include "framework/objects/stream.h"

namespace {

const TPalette kStaticTextPalette("\x06", 1);

}  // namespace

TStaticText::TStaticText(const TRect& bounds, std::string_view aText)
    : TView(bounds), Text(aText) {}

// The view's part is read before the text, the order in which Store writes them.
TStaticText::TStaticText(TStream& s) : TView(s) { Text = s.ReadStr(); }

void TStaticText::Store(TStream& s) const {
  TView::Store(s);
  s.WriteStr(Text);
}

std::string TStaticText::GetText() const { return Text; }

const TPalette& TStaticText::GetPalette() const { return kStaticTextPalette; }

void TStaticText::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  // Kept in a local because the lines are views into it; laying out the temporary directly would
  // leave them dangling.
  std::string text = GetText();
  std::vector<TTextLine> lines = LayoutText(text, Size.X);
  TDrawBuffer b(Size.X);
  // Runs over the view's rows, not the lines: spare rows come out blank and surplus lines are not
  // drawn.
  for (int y = 0; y < Size.Y; ++y) {
    // The buffer serves every row, so the previous row's text has to be wiped first.
    b.MoveChar(0, U' ', color, Size.X);
    if (y < static_cast<int>(lines.size())) {
      const TTextLine& line = lines[static_cast<std::size_t>(y)];
      b.MoveStr(line.Indent, line.Text, color, Size.X - line.Indent);
    }
    WriteLine(0, y, Size.X, 1, b);
  }
}

TParamText::TParamText(const TRect& bounds, std::string_view aFormat)
    : TStaticText(bounds, aFormat) {}

TParamText::TParamText(TStream& s) : TStaticText(s) {}

void TParamText::SetParams(std::initializer_list<TFormatArg> args) {
  // Text keeps the format, so parameters can be set again and Store writes the format, not the
  // result.
  Formatted = FormatStr(Text, args);
  HasParams = true;
  DrawView();
}

// The flag, unlike a test for empty text, lets a result that is empty be shown.
std::string TParamText::GetText() const { return HasParams ? Formatted : Text; }
