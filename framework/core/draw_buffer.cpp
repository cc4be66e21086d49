// Filling rows of cells from characters, strings and other rows.
#include "framework/core/draw_buffer.h"

#include "framework/core/text.h"

// The row only grows, and growing may move the cells, so pointers into it do not outlast this
// call.
void TDrawBuffer::Reserve(int width) {
  if (width > Width()) {
    Cells.resize(static_cast<std::size_t>(width));
  }
}

// Returns the cells used; 0 means that X is outside the row and tells the string loops to stop.
int TDrawBuffer::Put(int x, char32_t ch, int width, uint8_t attr, int limit) {
  if (x < 0 || x >= limit) {
    return 0;
  }
  Reserve(x + 1);
  if (width == 2) {
    // A wide character with one cell left becomes a blank, so half of it is never shown: at x = 9
    // with limit 10, cell 9 is blanked.
    if (x + 1 >= limit) {
      Cells[x] = {U' ', attr, cpSingle};
      return 1;
    }
    Reserve(x + 2);
    Cells[x] = {ch, attr, cpWideLeft};
    Cells[x + 1] = {U' ', attr, cpWideRight};
    return 2;
  }
  Cells[x] = {ch, attr, cpSingle};
  return 1;
}

void TDrawBuffer::MoveChar(int indent, char32_t ch, uint8_t attr, int count) {
  if (count <= 0 || indent < 0) {
    return;
  }
  Reserve(indent + count);
  // A character of 0 means "keep what is there", so it must not be turned into a glyph. An
  // attribute of 0 keeps the colour in the same way.
  if (ch != 0 && IsControlChar(ch)) {
    ch = Cp437Glyph(static_cast<uint8_t>(ch));
  }
  for (int i = indent; i < indent + count; ++i) {
    if (ch != 0) {
      Cells[i].Ch = ch;
      Cells[i].Part = cpSingle;
    }
    if (attr != 0) {
      Cells[i].Attr = attr;
    }
  }
}

int TDrawBuffer::MoveStr(int indent, std::string_view text, uint8_t attr, int maxWidth) {
  // The limit is a column, not a count: indent 2 with maxWidth 5 stops before column 7. A negative
  // maxWidth means no limit, and the row grows as needed.
  int limit = maxWidth < 0 ? 1 << 30 : indent + maxWidth;
  int x = indent;
  while (!text.empty() && x < limit) {
    TDecodedChar d = DecodeChar(text);
    int used = Put(x, d.Ch, d.Width, attr, limit);
    // Without this stop a negative indent would loop for ever, as neither x nor the text would
    // advance.
    if (used == 0) {
      break;
    }
    x += used;
    text.remove_prefix(d.Bytes);
  }
  return x - indent;
}

int TDrawBuffer::MoveCStr(int indent, std::string_view text, uint16_t attrs, int maxWidth) {
  int limit = maxWidth < 0 ? 1 << 30 : indent + maxWidth;
  int x = indent;
  bool highlight = false;
  while (!text.empty() && x < limit) {
    // A tilde takes no cell; it switches between the low byte of ATTRS and the high one, and an
    // unpaired tilde lasts to the end of the text.
    if (text.front() == '~') {
      highlight = !highlight;
      text.remove_prefix(1);
      continue;
    }
    TDecodedChar d = DecodeChar(text);
    uint8_t attr = static_cast<uint8_t>(highlight ? attrs >> 8 : attrs & 0xFF);
    int used = Put(x, d.Ch, d.Width, attr, limit);
    if (used == 0) {
      break;
    }
    x += used;
    text.remove_prefix(d.Bytes);
  }
  return x - indent;
}

void TDrawBuffer::MoveBuf(int indent, const TScreenCell* source, uint8_t attr, int count) {
  if (count <= 0 || indent < 0) {
    return;
  }
  Reserve(indent + count);
  for (int i = 0; i < count; ++i) {
    // The whole cell is copied, so both halves of a wide character keep their marks. SOURCE must
    // hold COUNT cells and lie outside this buffer, which Reserve may move.
    Cells[indent + i] = source[i];
    if (attr != 0) {
      Cells[indent + i].Attr = attr;
    }
  }
}

void TDrawBuffer::PutAttribute(int indent, uint8_t attr) {
  if (indent >= 0) {
    Reserve(indent + 1);
    Cells[indent].Attr = attr;
  }
}

void TDrawBuffer::PutChar(int indent, char32_t ch) {
  if (indent >= 0) {
    Reserve(indent + 1);
    // Unlike in MoveChar, 0 is not a request to keep the old character.
    Cells[indent].Ch = IsControlChar(ch) ? Cp437Glyph(static_cast<uint8_t>(ch)) : ch;
    Cells[indent].Part = cpSingle;
  }
}

// Leaves out tildes as MoveCStr does: "~F~ile(s)" measures 7.
int CStrLen(std::string_view text) {
  int width = 0;
  while (!text.empty()) {
    if (text.front() == '~') {
      text.remove_prefix(1);
      continue;
    }
    TDecodedChar d = DecodeChar(text);
    width += d.Width;
    text.remove_prefix(d.Bytes);
  }
  return width;
}
