// TView's side of the render pass: the pass sets the frame and the clip, calls Draw, and the
// Write operations copy cells into the frame inside that clip only. A view behind others is
// simply overwritten by them later in the pass. Colours map through the palettes up the owner
// chain; the shadow darkens cells already drawn.
#include "framework/views/view.h"

#include "framework/views/group.h"

namespace {

// Copies COUNT cells to row Y of FRAME from column X on, only where CLIP allows, keeping wide
// characters whole: half a wide character becomes a blank, on either side.
void PutCells(TScreenBuffer& frame, const TRect& clip, int x, int y, const TScreenCell* cells,
              int count) {
  // Rectangles are half open: rows A.Y to B.Y - 1 and columns A.X to B.X - 1 are inside. The clip
  // must already lie within the frame, because the row is indexed below without a further check.
  if (y < clip.A.Y || y >= clip.B.Y) {
    return;
  }
  int from = std::max(x, clip.A.X);
  int to = std::min(x + count, clip.B.X);
  if (from >= to) {
    return;
  }
  TScreenCell* row = frame.Row(y);
  for (int gx = from; gx < to; ++gx) {
    // X may be left of the clip, so the index is counted from X, not from the first cell copied.
    // With x = 0, six cells of "漢字漢" and a clip of columns 1 to 4, column 1 would get a right half
    // and column 4 a left half; both become blanks, and "字" stays whole at 2 and 3.
    TScreenCell cell = cells[gx - x];
    if ((cell.Part == cpWideLeft && gx + 1 >= to) || (cell.Part == cpWideRight && gx == from)) {
      cell.Ch = U' ';
      cell.Part = cpSingle;
    }
    row[gx] = cell;
  }
  // The copy may have overwritten one half of a wide character already in the frame. Its other
  // half, just left or right of the copied run, is blanked too, even if that cell is outside the
  // clip; its attribute stays.
  if (from > 0 && row[from - 1].Part == cpWideLeft && row[from].Part != cpWideRight) {
    row[from - 1].Ch = U' ';
    row[from - 1].Part = cpSingle;
  }
  if (to < frame.Width() && row[to].Part == cpWideRight && row[to - 1].Part != cpWideLeft) {
    row[to].Ch = U' ';
    row[to].Part = cpSingle;
  }
}

// One static object, so that GetPalette can return a reference that stays valid. MapColor skips an
// empty palette and goes on to the owner.
const TPalette& EmptyPalette() {
  static const TPalette empty;
  return empty;
}

}  // namespace

void TView::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, U' ', MapColor(1), Size.X);
  WriteLine(0, 0, Size.X, Size.Y, b);
}

// Draws nothing itself: it asks for a render, and only while the view is both visible and exposed.
void TView::DrawView() {
  if ((State & (sfVisible | sfExposed)) == (sfVisible | sfExposed)) {
    RequestRender();
  }
}

void TView::RenderInto(TScreenBuffer& frame, const TRect& ownerClip) {
  if ((State & sfVisible) == 0) {
    return;
  }
  TPoint g = MakeGlobal({0, 0});
  TRect clip(g, g + Size);
  clip.Intersect(ownerClip);
  clip.Intersect(TRect(0, 0, frame.Width(), frame.Height()));
  // The previous target is put back after Draw. Outside a pass RenderFrame is null, which turns
  // the Write operations into no-ops.
  TScreenBuffer* saveFrame = RenderFrame;
  TRect saveClip = RenderClip;
  if (!clip.Empty()) {
    RenderFrame = &frame;
    RenderClip = clip;
    Draw();
  }
  RenderFrame = saveFrame;
  RenderClip = saveClip;
  // The shadow lies outside the view's bounds, so it gets the owner's clip, not the narrower one
  // used for Draw. It can show even when the view itself is wholly clipped away.
  if ((State & sfShadow) != 0) {
    DrawShadow(frame, ownerClip);
  }
}

void TView::DrawShadow(TScreenBuffer& frame, const TRect& ownerClip) const {
  TPoint g = MakeGlobal({0, 0});
  // The right strip includes the lower corner, so the strips do not overlap. For a view
  // (1,1)-(5,3) and a shadow 2 wide and 1 high, they are (5,2)-(7,4) and (3,3)-(5,4).
  TRect right(g.X + Size.X, g.Y + ShadowSize.Y, g.X + Size.X + ShadowSize.X,
              g.Y + Size.Y + ShadowSize.Y);
  TRect bottom(g.X + ShadowSize.X, g.Y + Size.Y, g.X + Size.X, g.Y + Size.Y + ShadowSize.Y);
  for (TRect r : {right, bottom}) {
    r.Intersect(ownerClip);
    r.Intersect(TRect(0, 0, frame.Width(), frame.Height()));
    for (int y = r.A.Y; y < r.B.Y; ++y) {
      for (int x = r.A.X; x < r.B.X; ++x) {
        frame.At(x, y).Attr = ShadowAttr;
      }
    }
  }
}

// WHERE is global. The view and its owners must be visible and contain the point, and at no level
// may a visible sibling in front cover it. Shadows do not count as cover.
bool TView::PointExposed(TPoint where) const {
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    if ((v->State & sfVisible) == 0) {
      return false;
    }
    TPoint g = v->MakeGlobal({0, 0});
    if (!TRect(g, g + v->Size).Contains(where)) {
      return false;
    }
    if (v->Owner == nullptr) {
      break;
    }
    // The list runs front to back, so only siblings met before V can hide it.
    for (TView* p = v->Owner->First(); p != nullptr && p != v; p = p->Next) {
      if ((p->State & sfVisible) != 0) {
        TPoint pg = p->MakeGlobal({0, 0});
        if (TRect(pg, pg + p->Size).Contains(where)) {
          return false;
        }
      }
    }
  }
  return true;
}

bool TView::Exposed() const {
  if ((State & sfExposed) == 0) {
    return false;
  }
  TRect clip = GetClipRect();
  TPoint g = MakeGlobal({0, 0});
  // The clip is in the view's own coordinates, hence the offset by G. One uncovered cell is
  // enough; a fully hidden view costs a test of each cell in the clip.
  for (int y = clip.A.Y; y < clip.B.Y; ++y) {
    for (int x = clip.A.X; x < clip.B.X; ++x) {
      if (PointExposed({g.X + x, g.Y + y})) {
        return true;
      }
    }
  }
  return false;
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
  if (RenderFrame == nullptr) {
    return;
  }
  TPoint g = MakeGlobal({x, y});
  for (int row = 0; row < h; ++row) {
    int start = row * w;
    // BUF holds the rows end to end, W cells apiece. With w = 10 and 25 cells, the rows get 10, 10
    // and 5 cells and the fourth ends the loop.
    int count = std::min(w, buf.Width() - start);
    if (count <= 0) {
      break;
    }
    PutCells(*RenderFrame, RenderClip, g.X, g.Y + row, buf.Data() + start, count);
  }
}

// Unlike WriteBuf, repeats the same cells on each of the H rows.
void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
  if (RenderFrame == nullptr) {
    return;
  }
  TPoint g = MakeGlobal({x, y});
  int count = std::min(w, buf.Width());
  for (int row = 0; row < h && count > 0; ++row) {
    PutCells(*RenderFrame, RenderClip, g.X, g.Y + row, buf.Data(), count);
  }
}

void TView::WriteChar(int x, int y, char32_t ch, uint8_t color, int count) {
  if (count <= 0) {
    return;
  }
  TDrawBuffer b;
  b.MoveChar(0, ch, MapColor(color), count);
  WriteLine(x, y, b.Width(), 1, b);
}

void TView::WriteStr(int x, int y, std::string_view text, uint8_t color) {
  TDrawBuffer b;
  b.MoveStr(0, text, MapColor(color));
  WriteLine(x, y, b.Width(), 1, b);
}

const TPalette& TView::GetPalette() const { return EmptyPalette(); }

// Maps two colours packed in one word, low and high byte separately. A zero high byte means there
// is no second colour and stays zero instead of becoming ErrorAttr.
uint16_t TView::GetColor(uint16_t color) const {
  uint16_t result = MapColor(static_cast<uint8_t>(color & 0xFF));
  if ((color >> 8) != 0) {
    result = static_cast<uint16_t>(result | (MapColor(static_cast<uint8_t>(color >> 8)) << 8));
  }
  return result;
}

// Palette entries count from 1. Each non-empty palette on the way up turns the number into an
// index for the next one, and what the last gives is the attribute. Zero or an index past the end
// gives ErrorAttr at any level.
uint8_t TView::MapColor(uint8_t color) const {
  if (color == 0) {
    return ErrorAttr;
  }
  for (const TView* v = this; v != nullptr; v = v->Owner) {
    const TPalette& p = v->GetPalette();
    if (!p.Empty()) {
      if (color > p.Size()) {
        return ErrorAttr;
      }
      color = p[color];
      if (color == 0) {
        return ErrorAttr;
      }
    }
  }
  return color;
}
