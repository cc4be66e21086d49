// The line layout of a static text: words wrapped at the view's width, "\n" or "\r" (and the pair
// "\r\n") starting a new line, and a Ctrl-C (03h) at the start of a line centring that line and
// the lines wrapped from it up to the next new line. Widths count screen cells. TStaticText draws
// with it and the message box sizes itself with it.
#pragma once

#include <string_view>
#include <vector>

struct TTextLine {
  std::string_view Text;  // a piece of the laid-out text (without the Ctrl-C and the new line)
  int Indent = 0;         // cells left blank before it
};

// The lines of TEXT for a view WIDTH cells wide; a word longer than the width is cut.
std::vector<TTextLine> LayoutText(std::string_view text, int width);
