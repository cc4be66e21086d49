// Safe frames and frame differences; see screen_diff.h.
#include "framework/terminal/screen_diff.h"

#include "framework/core/text.h"

namespace {

struct TRange {
  char32_t First;
  char32_t Last;
};

// Characters that a terminal draws on the cell before them instead of advancing.
constexpr TRange kZeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED}, {0x0711, 0x0711},
    {0x0730, 0x074A}, {0x07A6, 0x07B0},   {0x0816, 0x082D},   {0x0859, 0x085B}, {0x08D3, 0x0903},
    {0x093A, 0x093C}, {0x093E, 0x094F},   {0x0951, 0x0957},   {0x0962, 0x0963}, {0x0981, 0x0983},
    {0x09BC, 0x09BC}, {0x09BE, 0x09CD},   {0x0E31, 0x0E31},   {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},   {0x200B, 0x200F},   {0x202A, 0x202E}, {0x2060, 0x2064},
    {0x20D0, 0x20FF}, {0x302A, 0x302F},   {0x3099, 0x309A},   {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xFEFF, 0xFEFF}, {0xE0001, 0xE007F}, {0xE0100, 0xE01EF},
};

bool IsWideLeft(const TScreenBuffer& frame, int x, int y) {
  const TScreenCell& cell = frame.At(x, y);
  return cell.Part == cpWideLeft && x + 1 < frame.Width() &&
         frame.At(x + 1, y).Part == cpWideRight && CharWidth(SafeCell(cell).Ch) == 2;
}

}  // namespace

bool IsZeroWidth(char32_t ch) {
  if (ch < 0x0300) {
    return false;
  }
  for (const TRange& r : kZeroWidth) {
    if (ch < r.First) {
      return false;
    }
    if (ch <= r.Last) {
      return true;
    }
  }
  return false;
}

TScreenCell SafeCell(TScreenCell cell) {
  if (IsControlChar(cell.Ch)) {
    cell.Ch = Cp437Glyph(static_cast<uint8_t>(cell.Ch));
  } else if (cell.Ch > 0x10FFFF || (cell.Ch >= 0xD800 && cell.Ch <= 0xDFFF) || cell.Ch == 0xFFFE ||
             cell.Ch == 0xFFFF) {
    cell.Ch = 0xFFFD;
  } else if (cell.Ch == 0x2028 || cell.Ch == 0x2029) {
    // Line and paragraph separators move some terminals' cursor like a line end.
    cell.Ch = U' ';
  }
  return cell;
}

TScreenBuffer SafeFrame(const TScreenBuffer& frame) {
  TScreenBuffer safe(frame.Width(), frame.Height());
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      TScreenCell cell = SafeCell(frame.At(x, y));
      if (IsWideLeft(frame, x, y)) {
        safe.At(x, y) = {cell.Ch, cell.Attr, cpWideLeft};
        // The right half carries no character of its own; only its left half is ever written.
        safe.At(x + 1, y) = {U' ', cell.Attr, cpWideRight};
        ++x;
        continue;
      }
      // A lone half, or a wide character with no room for its right half, shows as a blank so
      // that every later column stays where the views put it.
      if (cell.Part == cpWideRight || CharWidth(cell.Ch) == 2) {
        cell.Ch = U' ';
      }
      cell.Part = cpSingle;
      safe.At(x, y) = cell;
    }
  }
  return safe;
}

void AppendCellText(std::string& out, const TScreenCell& cell) {
  if (cell.Part == cpWideRight) {
    return;
  }
  if (IsZeroWidth(cell.Ch)) {
    out += ' ';
  }
  AppendUtf8(out, cell.Ch);
}

std::vector<TOutputRun> TScreenDiff::Update(const TScreenBuffer& frame) {
  TScreenBuffer next = SafeFrame(frame);
  bool all = !Valid || next.Width() != Current.Width() || next.Height() != Current.Height();
  std::vector<TOutputRun> runs;
  Changed = 0;
  for (int y = 0; y < next.Height(); ++y) {
    const TScreenCell* row = next.Row(y);
    TOutputRun* open = nullptr;
    for (int x = 0; x < next.Width(); ++x) {
      // A wide pair is one unit: it changed when either half did.
      int span = row[x].Part == cpWideLeft ? 2 : 1;
      bool changed = all;
      for (int i = 0; i < span && !changed; ++i) {
        changed = !(row[x + i] == Current.At(x + i, y));
      }
      if (!changed) {
        open = nullptr;
        x += span - 1;
        continue;
      }
      if (open == nullptr || open->Attr != row[x].Attr) {
        runs.push_back({x, y, 0, row[x].Attr, {}});
        open = &runs.back();
      }
      AppendCellText(open->Text, row[x]);
      open->Cells += span;
      Changed += span;
      x += span - 1;
    }
  }
  Current = std::move(next);
  Valid = true;
  return runs;
}
