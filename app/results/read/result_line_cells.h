// The cells of one result line as the result viewer (result_viewer.h) shows it: a TAB becomes
// blanks up to the next multiple of kTabWidth columns, counted in screen cells of the line as
// shown (a wide character takes two); every other byte is shown as text.h decodes it, control
// bytes as their glyphs. Byte spans of the line (the matches that result_highlight.h finds) are
// drawn in a second colour. The file reader measures lines with ShownWidth, so the horizontal
// scroll range counts the expanded width; the lines themselves keep their tabs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class TDrawBuffer;

inline constexpr int kTabWidth = 8;

// A run of bytes of a line: OFFSET from the line's start, LENGTH bytes.
struct TByteSpan {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  friend bool operator==(const TByteSpan&, const TByteSpan&) = default;
};

// Cells LINE takes on screen with its tabs expanded.
int ShownWidth(std::string_view line);

// The greater of LONGEST and LINE's width, where LINE holds at most TABS tabs; only a line that
// may be wider is measured: a line takes one cell per byte, and each tab at most kTabWidth.
inline int LongerShownWidth(int longest, std::string_view line, std::size_t tabs) {
  if (line.size() + (kTabWidth - 1) * tabs > static_cast<std::size_t>(longest)) {
    const int width = ShownWidth(line);
    return width > longest ? width : longest;
  }
  return longest;
}

// The cells of LINE from column FIRST on, at most WIDTH of them, into BUF from column 0, in
// ATTR; characters that begin inside one of MARKED (sorted by offset, not overlapping) in
// MARKATTR. A wide character cut by either edge leaves a blank; so does the part of a tab that
// lies left of FIRST.
void PutResultLine(TDrawBuffer& buf, std::string_view line, int first, int width, uint8_t attr,
                   uint8_t markAttr = 0, std::span<const TByteSpan> marked = {});
