// TResultViewer: loading, the scroll range and drawing. Loading ends in one of four ways
// (result_file_reader.h); all but a complete read make the viewer invalid and say so in an error
// box, so a result is never shown with lines missing.
#include "app/result_viewer.h"

#include <algorithm>

#include "framework/app/low_memory.h"
#include "framework/core/format.h"
#include "framework/core/text.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/scroll_bar.h"
#include "support/message_table.h"

// The lambda calls LowMemory each time the test is made, so the answer is that of the moment and
// not of program start.
TLowMemoryTest TResultViewer::LowMemoryTest = [] { return LowMemory(); };

namespace {

// Key of the text that stands before the name of a result file that cannot be opened.
constexpr uint16_t kCannotOpenKey = 420;

// The cells of LINE from column FIRST on, at most WIDTH of them, into BUF from column 0. A wide
// character cut by the left edge leaves a blank.
void PutLine(TDrawBuffer& buf, std::string_view line, int first, int width, uint8_t attr) {
  int column = 0;
  while (!line.empty() && column < first) {
    const TDecodedChar c = DecodeChar(line);
    column += c.Width;
    line.remove_prefix(c.Bytes);
  }
  int indent = column - first;
  if (indent > 0) {
    buf.MoveChar(0, U' ', attr, indent);
  }
  if (indent < width && !line.empty()) {
    buf.MoveStr(indent, line, attr, width - indent);
  }
}

}  // namespace

// A failed load does not stop the construction: it leaves IsValid false, and the caller learns of
// it through Valid.
TResultViewer::TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                             const std::string& fileName, const std::string& shownName)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  LoadFile(fileName, shownName);
}

// Starts with an empty collection, since the other methods use Lines without testing for null.
// LinesGrew brings the view up to date when lines have been added.
TResultViewer::TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TScroller(bounds, aHScrollBar, aVScrollBar), Lines(std::make_unique<TLineCollection>()) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

TResultViewer::~TResultViewer() = default;

// To be called after the lines are in the collection, because the vertical limit comes from its
// count. The width never shrinks here, so a shorter LONGEST is harmless.
void TResultViewer::LinesGrew(int longest) {
  LongestLine = std::max(LongestLine, longest);
  SetLimit(LongestLine, Lines->Count());
  DrawView();
}

void TResultViewer::LoadFile(const std::string& fileName, const std::string& shownName) {
  IsValid = true;
  Lines = std::make_unique<TLineCollection>();
  const TReadResult read = ReadResultFile(fileName, *Lines, LowMemoryTest);
  LoadEnd = read.End;
  LongestLine = read.Longest;
  switch (read.End) {
    case TReadEnd::Complete:
      break;
    case TReadEnd::NotOpened:
      MessageBox(ReadMessage(kCannotOpenKey) + " " + shownName + ".", mfError | mfOKButton);
      IsValid = false;
      LongestLine = 0;
      break;
    case TReadEnd::ReadError:
      MessageBox(FormatStr("Could not read all the lines of %s !", {shownName}),
                 mfError | mfOKButton);
      IsValid = false;
      break;
    case TReadEnd::OutOfMemory:
      // The lines read so far go at once, so the box itself has memory to work with.
      Lines = std::make_unique<TLineCollection>();
      MessageBox(FormatStr("Not enough memory for all the lines of %s !", {shownName}),
                 mfError | mfOKButton);
      IsValid = false;
      break;
  }
  SetLimit(LongestLine, Lines->Count());
}

void TResultViewer::Draw() {
  const uint8_t color = static_cast<uint8_t>(GetColor(1));
  for (int i = 0; i < Size.Y; ++i) {
    TDrawBuffer buf(Size.X);
    buf.MoveChar(0, U' ', color, Size.X);
    const int index = Delta.Y + i;
    if (index < Lines->Count()) {
      PutLine(buf, Lines->LineAt(index), Delta.X, Size.X, color);
    }
    WriteLine(0, i, Size.X, 1, buf);
  }
}

void TResultViewer::SetState(uint16_t aState, bool enable) {
  TScroller::SetState(aState, enable);
  if (enable && (aState & sfExposed) != 0) {
    SetLimit(LongestLine, Lines->Count());
  }
}

// The command asked about makes no difference: the answer is false after any load that did not end
// complete.
bool TResultViewer::Valid(uint16_t) { return IsValid; }
