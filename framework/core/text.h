// Text on screen. All text is UTF-8; text from outside (result lines, file names) may hold any
// bytes. Decoding turns it into screen characters: a byte that is not valid UTF-8, and every
// control character (00h-1Fh, 7Fh, 80h-9Fh), becomes the code page 437 glyph of that byte, so no
// control byte from data can ever reach the terminal; a character that reorders the text around
// it (a bidirectional override, say) shows as U+FFFD. Wide characters take two cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One decoded character of a text and the bytes it took.
struct TDecodedChar {
  char32_t Ch = 0;        // what to show (never a control character)
  std::size_t Bytes = 0;  // bytes of the text it stands for (at least 1)
  int Width = 1;          // cells it takes: 1, or 2 for a wide character
};

// Decodes the character at the start of TEXT (which must not be empty).
TDecodedChar DecodeChar(std::string_view text);
// The code page 437 glyph of BYTE as a Unicode character.
char32_t Cp437Glyph(uint8_t byte);
// True for characters that must never be sent to a terminal as they are.
bool IsControlChar(char32_t ch);
// Cells that CH takes on screen: 2 for East Asian wide and full-width characters, else 1.
int CharWidth(char32_t ch);
// Cells that TEXT takes when shown.
int TextWidth(std::string_view text);
// Appends CH as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
// The text with every control character and invalid byte replaced by its visible glyph.
std::string VisibleText(std::string_view text);
