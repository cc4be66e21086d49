// A row of cells that a view fills before it writes it to the screen (TView::WriteLine,
// WriteBuf). Strings are decoded from UTF-8 through text.h, so control bytes become glyphs and
// wide characters take two cells. The buffer grows to whatever width is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/core/screen_cell.h"

class TDrawBuffer {
 public:
  explicit TDrawBuffer(int width = 0) : Cells(static_cast<std::size_t>(width > 0 ? width : 0)) {}

  // COUNT copies of CH from column INDENT; an ATTR of 0 keeps each cell's attribute, a CH of 0
  // keeps each cell's character.
  void MoveChar(int indent, char32_t ch, uint8_t attr, int count);
  // The text from column INDENT, at most MAXWIDTH cells (negative: no limit); returns the cells
  // written. A wide character that does not fit whole is written as a blank.
  int MoveStr(int indent, std::string_view text, uint8_t attr, int maxWidth = -1);
  // As MoveStr, but "~" switches between the low byte of ATTRS (normal) and the high byte
  // (highlight); the tildes themselves are not shown.
  int MoveCStr(int indent, std::string_view text, uint16_t attrs, int maxWidth = -1);
  // COUNT cells from SOURCE; ATTR 0 keeps their attributes.
  void MoveBuf(int indent, const TScreenCell* source, uint8_t attr, int count);
  void PutAttribute(int indent, uint8_t attr);
  void PutChar(int indent, char32_t ch);

  int Width() const { return static_cast<int>(Cells.size()); }
  const TScreenCell* Data() const { return Cells.data(); }
  TScreenCell& operator[](int i) { return Cells[static_cast<std::size_t>(i)]; }
  const TScreenCell& operator[](int i) const { return Cells[static_cast<std::size_t>(i)]; }

 private:
  void Reserve(int width);
  // Writes one decoded character at column X; returns the cells used, 0 when it does not fit.
  int Put(int x, char32_t ch, int width, uint8_t attr, int limit);

  std::vector<TScreenCell> Cells;
};

// Cells that a "~"-marked text takes on screen, tildes not counted.
int CStrLen(std::string_view text);
