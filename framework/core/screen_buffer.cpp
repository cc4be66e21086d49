// The screen's cell grid.
#include "framework/core/screen_buffer.h"

#include "framework/core/text.h"

// Negative sizes count as zero. The old contents are dropped, not carried over: every cell
// restarts as a default blank.
void TScreenBuffer::Resize(int width, int height) {
  W = width > 0 ? width : 0;
  H = height > 0 ? height : 0;
  Cells.assign(static_cast<std::size_t>(W) * H, TScreenCell{});
}

void TScreenBuffer::Fill(TScreenCell cell) { Cells.assign(Cells.size(), cell); }

// A row outside the screen gives an empty string. Skipping right halves means a row with wide
// characters has fewer characters than cells.
std::string TScreenBuffer::RowText(int y) const {
  std::string out;
  if (y < 0 || y >= H) {
    return out;
  }
  for (int x = 0; x < W; ++x) {
    const TScreenCell& c = At(x, y);
    if (c.Part != cpWideRight) {
      AppendUtf8(out, c.Ch);
    }
  }
  return out;
}

std::string TScreenBuffer::Text() const {
  std::string out;
  for (int y = 0; y < H; ++y) {
    out += RowText(y);
    out += '\n';
  }
  return out;
}
