// One cell of the screen: a character and an attribute byte (background colour in the high
// four bits, foreground in the low four). A wide character takes two cells: the left one holds
// it, the right one is marked as its continuation and is never drawn on its own.
#pragma once

#include <cstdint>

enum : uint8_t {
  cpSingle = 0,     // an ordinary one-cell character
  cpWideLeft = 1,   // the left cell of a wide character
  cpWideRight = 2,  // the right cell of a wide character (holds no character of its own)
};

struct TScreenCell {
  char32_t Ch = U' ';
  uint8_t Attr = 0x07;
  uint8_t Part = cpSingle;

  friend bool operator==(const TScreenCell&, const TScreenCell&) = default;
};
