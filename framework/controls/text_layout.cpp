// Word wrapping over UTF-8 with cell widths; the rules follow the framework's static text.
#include "framework/controls/text_layout.h"

#include "framework/controls/input_text.h"

namespace {

constexpr char kCentre = '\x03';

bool IsNewLine(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::vector<TTextLine> LayoutText(std::string_view s, int width) {
  std::vector<TTextLine> lines;
  if (width <= 0) {
    return lines;
  }
  const std::size_t l = s.size();
  std::size_t p = 0;
  bool centre = false;
  while (p < l) {
    if (s[p] == kCentre) {
      centre = true;
      ++p;
    }
    const std::size_t start = p;
    std::size_t end = p;
    for (;;) {
      const std::size_t token = p;
      while (p < l && s[p] == ' ') {
        ++p;
      }
      while (p < l && s[p] != ' ' && !IsNewLine(s[p])) {
        p = NextCharPos(s, p);
      }
      if (CellsBetween(s, start, p) > width) {
        if (token > start) {
          end = token;
        } else {
          // One word wider than the line is cut; at least one character goes on every line so
          // that a wide character in a one-cell view cannot stall the layout.
          end = PosAfterCells(s, start, width);
          if (end == start) {
            end = NextCharPos(s, start);
          }
        }
        break;
      }
      if (p >= l || IsNewLine(s[p])) {
        end = p;
        break;
      }
    }
    std::string_view piece = s.substr(start, end - start);
    int indent = centre ? (width - CellsBetween(s, start, end)) / 2 : 0;
    lines.push_back({piece, indent > 0 ? indent : 0});
    p = end;
    while (p < l && s[p] == ' ') {
      ++p;
    }
    if (p < l && IsNewLine(s[p])) {
      centre = false;
      if (s[p] == '\r' && p + 1 < l && s[p + 1] == '\n') {
        ++p;
      }
      ++p;
    }
  }
  return lines;
}
