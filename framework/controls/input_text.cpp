// Character-boundary arithmetic over UTF-8, built on the screen decoder.
#include "framework/controls/input_text.h"

#include "framework/core/text.h"

namespace {

// UTF-8 continuation bytes have 10 as their top bits: 0xA9 masks to 0x80, while the lead byte 0xC3
// masks to 0xC0.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::size_t NextCharPos(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) {
    return text.size();
  }
  return pos + DecodeChar(text.substr(pos)).Bytes;
}

std::size_t PrevCharPos(std::string_view text, std::size_t pos) {
  if (pos == 0 || text.empty()) {
    return 0;
  }
  if (pos > text.size()) {
    pos = text.size();
  }
  std::size_t start = pos - 1;
  // Goes back over continuation bytes, at most to POS - 4, as no UTF-8 sequence is longer than
  // four bytes.
  while (start > 0 && IsContinuation(text[start]) && pos - start < 4) {
    --start;
  }
  // A lead byte whose sequence does not end exactly at POS was decoded as a lone byte, and so was
  // every stray continuation byte: then the character before POS is one byte long.
  if (DecodeChar(text.substr(start)).Bytes == pos - start) {
    return start;
  }
  return pos - 1;
}

// Skips blanks first, then the word before them: in "one two  three", 9 goes to 7 and then to 4.
// Testing single bytes is enough, since a blank never occurs inside a multi-byte character.
std::size_t PrevWordPos(std::string_view text, std::size_t pos) {
  if (pos > text.size()) {
    pos = text.size();
  }
  while (pos > 0 && text[pos - 1] == ' ') {
    --pos;
  }
  while (pos > 0 && text[pos - 1] != ' ') {
    --pos;
  }
  return pos;
}

std::size_t NextWordPos(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] != ' ') {
    ++pos;
  }
  while (pos < text.size() && text[pos] == ' ') {
    ++pos;
  }
  return pos;
}

std::size_t FitBytes(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) {
    return text.size();
  }
  return SnapToBoundary(text, maxBytes);
}

// Length of TEXT without an unfinished last character: for "a\xC3" the lead byte needs 2 bytes and
// has 1, so the result is 1.
std::size_t CompleteBytes(std::string_view text) {
  std::size_t end = text.size();
  std::size_t lead = end;
  while (lead > 0 && end - lead < 4) {
    --lead;
    if (!IsContinuation(text[lead])) {
      break;
    }
  }
  if (lead == end) {
    return end;
  }
  unsigned char c = static_cast<unsigned char>(text[lead]);
  std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return end - lead < need && c >= 0xC0 ? lead : end;
}

// Walks from the start, so its boundaries are those NextCharPos gives: offset 2 in "a\xC3\xA9"
// yields 1.
std::size_t SnapToBoundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) {
    return text.size();
  }
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = NextCharPos(text, at);
    if (next > pos) {
      return at;
    }
    at = next;
  }
  return at;
}

int CellsBetween(std::string_view text, std::size_t from, std::size_t to) {
  if (to > text.size()) {
    to = text.size();
  }
  // Also covers a FROM beyond the text, for which substr would throw.
  if (from >= to) {
    return 0;
  }
  return TextWidth(text.substr(from, to - from));
}

std::size_t PosAfterCells(std::string_view text, std::size_t from, int cells) {
  std::size_t at = from;
  int used = 0;
  while (at < text.size()) {
    TDecodedChar d = DecodeChar(text.substr(at));
    // A wide character that would only half fit ends the walk, so fewer than CELLS may be used.
    if (used + d.Width > cells) {
      break;
    }
    used += d.Width;
    at += d.Bytes;
  }
  return at;
}
