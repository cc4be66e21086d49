// Tab expansion and marked spans for result lines. A line without tabs and marks takes the
// short way through the draw buffer's own string writing, as it did before tabs were expanded.
#include "app/result_line_cells.h"

#include <cstring>

#include "framework/core/draw_buffer.h"
#include "framework/core/text.h"

namespace {

bool HasTab(std::string_view line) {
  return !line.empty() && std::memchr(line.data(), '\t', line.size()) != nullptr;
}

int NextTabStop(int column) { return (column / kTabWidth + 1) * kTabWidth; }

// The plain case: no tab, no marks.
void PutPlainLine(TDrawBuffer& buf, std::string_view line, int first, int width, uint8_t attr) {
  int column = 0;
  while (!line.empty() && column < first) {
    const TDecodedChar c = DecodeChar(line);
    column += c.Width;
    line.remove_prefix(c.Bytes);
  }
  const int indent = column - first;
  if (indent > 0) {
    buf.MoveChar(0, U' ', attr, indent);
  }
  if (indent < width && !line.empty()) {
    buf.MoveStr(indent, line, attr, width - indent);
  }
}

}  // namespace

int ShownWidth(std::string_view line) {
  if (!HasTab(line)) {
    return TextWidth(line);
  }
  int column = 0;
  while (!line.empty()) {
    if (line.front() == '\t') {
      column = NextTabStop(column);
      line.remove_prefix(1);
      continue;
    }
    const TDecodedChar c = DecodeChar(line);
    column += c.Width;
    line.remove_prefix(c.Bytes);
  }
  return column;
}

void PutResultLine(TDrawBuffer& buf, std::string_view line, int first, int width, uint8_t attr,
                   uint8_t markAttr, std::span<const TByteSpan> marked) {
  if (marked.empty() && !HasTab(line)) {
    PutPlainLine(buf, line, first, width, attr);
    return;
  }
  const int end = first + width;
  std::size_t next = 0;  // the first span that does not end before the character at hand
  int column = 0;
  std::size_t offset = 0;
  while (offset < line.size() && column < end) {
    while (next < marked.size() && marked[next].Offset + marked[next].Length <= offset) {
      ++next;
    }
    const bool mark = next < marked.size() && marked[next].Offset <= offset;
    const uint8_t cellAttr = mark ? markAttr : attr;
    const std::string_view rest = line.substr(offset);
    if (rest.front() == '\t') {
      const int stop = NextTabStop(column);
      const int from = column > first ? column : first;
      const int to = stop < end ? stop : end;
      if (to > from) {
        buf.MoveChar(from - first, U' ', cellAttr, to - from);
      }
      column = stop;
      offset += 1;
      continue;
    }
    const TDecodedChar c = DecodeChar(rest);
    if (column >= first) {
      buf.MoveStr(column - first, rest.substr(0, c.Bytes), cellAttr, end - column);
    } else if (column + c.Width > first) {
      buf.MoveChar(0, U' ', cellAttr, column + c.Width - first);
    }
    column += c.Width;
    offset += c.Bytes;
  }
}
