// The difference between the frame a terminal shows and the next one, shared by every driver.
// A new frame is first made safe to show: a control character becomes its code page 437 glyph,
// a wide character keeps its two cells together or becomes a blank, a zero-width mark stands on
// a blank base. Then each row is compared cell by cell with the frame shown before, and every
// stretch of changed cells of one attribute becomes a run of UTF-8 text. The ncursesw terminal
// writes the runs; the memory terminal counts them so tests see what would be sent.
#pragma once

#include <string>
#include <vector>

#include "framework/core/screen_buffer.h"

// A stretch of changed cells on one row, all of one attribute.
struct TOutputRun {
  int X = 0;
  int Y = 0;
  int Cells = 0;     // columns covered (a wide character counts two)
  uint8_t Attr = 0;  // attribute byte of every cell in the run
  std::string Text;  // what the cells show, as UTF-8 (never a control character)
};

// True for characters that take no column of their own (combining marks, joiners, selectors).
bool IsZeroWidth(char32_t ch);

// The cell as it may be shown: controls, surrogates and code points beyond Unicode replaced.
TScreenCell SafeCell(TScreenCell cell);

// Makes a whole frame safe to show (see the file comment); the result has the same size.
TScreenBuffer SafeFrame(const TScreenBuffer& frame);

// Appends what a safe cell puts on the screen (nothing for the right half of a wide character).
void AppendCellText(std::string& out, const TScreenCell& cell);

class TScreenDiff {
 public:
  // Takes FRAME as the new picture and returns what changed since the last one. After
  // Invalidate, or when the size changed, every cell counts as changed.
  std::vector<TOutputRun> Update(const TScreenBuffer& frame);
  void Invalidate() { Valid = false; }

  // The picture as last shown (already made safe).
  const TScreenBuffer& Shown() const { return Current; }
  // Cells that the last Update found changed.
  int ChangedCells() const { return Changed; }

 private:
  TScreenBuffer Current;
  bool Valid = false;
  int Changed = 0;
};
