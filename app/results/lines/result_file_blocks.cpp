// File blocks read from the lines' kinds: a line that names a file starts a block unless the line
// above belongs to the same file, which in the UNIX form is the only sign of one.
#include "app/results/lines/result_file_blocks.h"

#include <algorithm>
#include <string_view>

#include "app/results/lines/result_line_kinds.h"
#include "app/results/read/line_collection.h"

namespace {

std::string_view LineBefore(const TLineCollection& lines, int index) {
  return index > 0 ? lines.LineAt(index - 1) : std::string_view();
}

// The first line at or after FROM (FORWARD) or at or before it that starts a block, up to and
// with LIMIT; -1 for none.
int ScanFor(const TLineCollection& lines, int from, int limit, bool forward,
            const TResultFormat& format) {
  for (int i = from; forward ? i <= limit : i >= limit; i += forward ? 1 : -1) {
    if (StartsFileBlock(lines, i, format)) {
      return i;
    }
  }
  return -1;
}

}  // namespace

bool StartsFileBlock(const TLineCollection& lines, int index, const TResultFormat& format) {
  if (index < 0 || index >= lines.Count()) {
    return false;
  }
  const std::string_view previous = LineBefore(lines, index);
  const TResultLine line = ClassifyLine(lines.LineAt(index), format, previous);
  switch (line.Kind) {
    case TLineKind::NoFiles:
      return false;
    case TLineKind::Header:
    case TLineKind::CountLine:
    case TLineKind::NameLine:
      return true;
    case TLineKind::Binary:
      // With verbose counts a binary file's notice follows its count line.
      return index == 0 || !(format.Known && format.Verbose);
    case TLineKind::Separator:
      return false;
    case TLineKind::Selected:
    case TLineKind::Context:
      break;
  }
  if (index == 0) {
    return true;
  }
  if (line.Name.empty()) {
    return false;
  }
  // The "--" between two groups of context lines of one file does not part them.
  int above_index = index - 1;
  TResultLine above = ClassifyLine(previous, format, LineBefore(lines, above_index));
  while (above.Kind == TLineKind::Separator && above_index > 0) {
    --above_index;
    above = ClassifyLine(lines.LineAt(above_index), format, LineBefore(lines, above_index));
  }
  return above.Name != line.Name;
}

TFileStep NextFileStart(const TLineCollection& lines, int from, const TResultFormat& format) {
  const int last = lines.Count() - 1;
  if (last < 0) {
    return {};
  }
  const int after = ScanFor(lines, from + 1, last, true, format);
  if (after >= 0) {
    return {after, false};
  }
  return {ScanFor(lines, 0, last, true, format), true};
}

TFileStep PreviousFileStart(const TLineCollection& lines, int from, const TResultFormat& format) {
  const int last = lines.Count() - 1;
  if (last < 0) {
    return {};
  }
  const int own = ScanFor(lines, std::min(from, last), 0, false, format);
  const int before = own > 0 ? ScanFor(lines, own - 1, 0, false, format) : -1;
  if (before >= 0) {
    return {before, false};
  }
  return {ScanFor(lines, last, 0, false, format), true};
}

TSelectedInBlock SelectedInBlock(const TLineCollection& lines, int index,
                                 const TResultFormat& format, const TResultLine& line) {
  TSelectedInBlock block;
  const std::string_view text = lines.LineAt(index).substr(line.TextOffset);
  const bool byPrefix = format.Known && format.Unix;
  for (int i = index - 1; i >= 0; --i) {
    const std::string_view above = lines.LineAt(i);
    const TResultLine kind = ClassifyLine(above, format, LineBefore(lines, i));
    if (IsAroundSelected(kind.Kind)) {
      continue;
    }
    if (kind.Kind == TLineKind::Selected) {
      if (byPrefix && kind.Name != line.Name) {
        break;
      }
      ++block.Ordinal;
      if (above.substr(std::min(kind.TextOffset, above.size())) == text) {
        ++block.SameText;
      }
      continue;
    }
    if (!byPrefix && (kind.Kind == TLineKind::Header || kind.Kind == TLineKind::CountLine)) {
      block.Name = kind.Name;
      block.Found = true;
    }
    break;
  }
  if (byPrefix) {
    block.Name = line.Name;
    block.Found = !line.Name.empty();
  }
  return block;
}
