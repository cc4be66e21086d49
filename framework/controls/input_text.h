// Byte positions in UTF-8 text, for the input line: it keeps its data as UTF-8 and its cursor,
// selection and scroll positions as byte offsets, which always sit on character boundaries.
// Boundaries are those of the screen decoder in framework/core/text.h, so an invalid byte is a
// character of its own and never joins its neighbours. Cells count what the text takes on screen.
#pragma once

#include <cstddef>
#include <string_view>

// The boundary after the character at POS (POS itself when it is at the end).
std::size_t NextCharPos(std::string_view text, std::size_t pos);
// The boundary before POS (0 stays 0).
std::size_t PrevCharPos(std::string_view text, std::size_t pos);
// The start of the word before POS: blanks are skipped first, then the word.
std::size_t PrevWordPos(std::string_view text, std::size_t pos);
// The start of the next word after POS: the rest of the current word is skipped, then blanks.
std::size_t NextWordPos(std::string_view text, std::size_t pos);
// The length of the longest prefix of TEXT with at most MAXBYTES bytes that ends on a boundary.
std::size_t FitBytes(std::string_view text, std::size_t maxBytes);
// The length of TEXT without a multi-byte character cut short at its end (for text that was cut
// at a byte count by someone else).
std::size_t CompleteBytes(std::string_view text);
// POS moved back onto the boundary at or before it.
std::size_t SnapToBoundary(std::string_view text, std::size_t pos);
// Cells that the characters from FROM to TO take on screen.
int CellsBetween(std::string_view text, std::size_t from, std::size_t to);
// The boundary reached from FROM after at most CELLS cells (a wide character that would cross the
// limit is not taken).
std::size_t PosAfterCells(std::string_view text, std::size_t from, int cells);
