// Tab expansion and marked spans for result lines. A line without tabs and marks takes the
// short way through the draw buffer's own string writing, as it did before tabs were expanded.
#include "app/results/read/result_line_cells.h"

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
  // The text between tabs is measured as text.h measures any text; a tab goes to its stop.
  int column = 0;
  for (;;) {
    const std::size_t tab = line.find('\t');
    column += TextWidth(line.substr(0, tab));
    if (tab == std::string_view::npos) {
      return column;
    }
    column = NextTabStop(column);
    line.remove_prefix(tab + 1);
  }
}

void PutResultLine(TDrawBuffer& buf, std::string_view line, int first, int width, uint8_t attr,
                   uint8_t markAttr, std::span<const TByteSpan> marked) {
  if (marked.empty() && !HasTab(line)) {
    PutPlainLine(buf, line, first, width, attr);
    return;
  }
  const int end = first + width;
  std::size_t next = 0;  // the first span that does not end before the byte at hand
  int column = 0;
  std::size_t offset = 0;
  while (offset < line.size() && column < end) {
    while (next < marked.size() && marked[next].Offset + marked[next].Length <= offset) {
      ++next;
    }
    const bool mark = next < marked.size() && marked[next].Offset <= offset;
    const uint8_t cellAttr = mark ? markAttr : attr;
    if (line[offset] == '\t') {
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
    // A run up to the next tab or the next change between marked and not, in one colour.
    std::size_t runEnd = line.size();
    if (const void* tab = std::memchr(line.data() + offset, '\t', line.size() - offset)) {
      runEnd = static_cast<std::size_t>(static_cast<const char*>(tab) - line.data());
    }
    if (next < marked.size()) {
      const std::size_t change =
          mark ? marked[next].Offset + marked[next].Length : marked[next].Offset;
      runEnd = change < runEnd ? change : runEnd;
    }
    std::string_view run = line.substr(offset, runEnd - offset);
    // The characters left of the first column are only counted; one cut by it leaves a blank.
    while (!run.empty() && column < first) {
      const TDecodedChar c = DecodeChar(run);
      if (column + c.Width > first) {
        buf.MoveChar(0, U' ', cellAttr, column + c.Width - first);
      }
      column += c.Width;
      run.remove_prefix(c.Bytes);
      offset += c.Bytes;
    }
    if (run.empty()) {
      continue;
    }
    column += buf.MoveStr(column - first, run, cellAttr, end - column);
    offset = runEnd;
  }
}
