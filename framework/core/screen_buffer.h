// A whole screen of cells: what the views draw into and what the terminal driver shows. The
// driver compares each new frame with the last one it sent and writes only the difference.
#pragma once

#include <string>
#include <vector>

#include "framework/core/point.h"
#include "framework/core/screen_cell.h"

class TScreenBuffer {
 public:
  TScreenBuffer() = default;
  TScreenBuffer(int width, int height) { Resize(width, height); }

  void Resize(int width, int height);
  void Fill(TScreenCell cell);
  int Width() const { return W; }
  int Height() const { return H; }
  bool Contains(TPoint p) const { return p.X >= 0 && p.Y >= 0 && p.X < W && p.Y < H; }
  TScreenCell& At(int x, int y) { return Cells[static_cast<std::size_t>(y) * W + x]; }
  const TScreenCell& At(int x, int y) const { return Cells[static_cast<std::size_t>(y) * W + x]; }
  TScreenCell* Row(int y) { return &Cells[static_cast<std::size_t>(y) * W]; }
  const TScreenCell* Row(int y) const { return &Cells[static_cast<std::size_t>(y) * W]; }

  // Row Y as UTF-8 text (continuation cells of wide characters add nothing).
  std::string RowText(int y) const;
  // The whole screen as text, one line per row.
  std::string Text() const;
  friend bool operator==(const TScreenBuffer&, const TScreenBuffer&) = default;

 private:
  int W = 0;
  int H = 0;
  std::vector<TScreenCell> Cells;
};
