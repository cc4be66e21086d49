// TLineFilter, the lines of a window that a narrowing text keeps, as a list of line numbers (4
// bytes a kept line) over the window's TLineCollection: the viewer draws its rows through it,
// and any other view of a line collection can do the same. The text is a list of words split at
// blanks; a line is kept when it holds every word, and none of the words written "!word"; the
// match ignores case unless the text holds a capital. "File NAME:" headers are never matched
// themselves: one stays over the lines of its file that are kept. Lines that come in later (a
// search still filling) are filtered as they come (Update); a text that only narrows the last
// one (more letters, more words) filters the kept lines again instead of all of them. Large
// ranges are filtered in parts on the reader threads (result_file_slices.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/results/lines/result_search_info.h"

class TLineCollection;

// The words of a narrowing text and the test of one line against them.
class TNarrowQuery {
 public:
  explicit TNarrowQuery(std::string_view text);

  bool Keeps(std::string_view line) const;
  // True when every line this query keeps is kept by OLDER too (so only those need a look).
  bool Narrows(const TNarrowQuery& older) const;
  bool Empty() const { return Words.empty() && Without.empty(); }
  const std::string& Text() const { return Typed; }

 private:
  std::string Typed;
  bool IgnoreCase = true;
  std::vector<std::string> Words;
  std::vector<std::string> Without;
};

class TLineFilter {
 public:
  // A kept entry with this bit is a file header.
  static constexpr std::uint32_t kHeaderBit = 0x80000000u;

  // FORMAT tells the headers from the other lines (result_line_kinds.h).
  explicit TLineFilter(const TResultFormat& format) : Format(format) {}

  // Filters LINES by TEXT: the lines kept so far again when TEXT narrows the last text, else all.
  void Apply(const TLineCollection& lines, std::string_view text);
  // Filters the lines that came since the last call.
  void Update(const TLineCollection& lines);

  const TNarrowQuery& Query() const { return Current; }
  // The rows: line numbers, headers with kHeaderBit.
  const std::vector<std::uint32_t>& Kept() const { return Rows; }
  int Count() const { return static_cast<int>(Rows.size()); }
  // The lines looked at so far.
  int ScannedLines() const { return static_cast<int>(Scanned); }
  int LineOfRow(int row) const { return static_cast<int>(Rows[row] & ~kHeaderBit); }
  // The row of LINE, or of the first kept line after it, not its header (the last row when none
  // is).
  int RowOfLine(int line) const;

  // The lines that are no headers: those kept, and all of them.
  long long KeptLines() const { return static_cast<long long>(Rows.size()) - KeptHeaders; }
  long long AllLines() const { return static_cast<long long>(Scanned) - Headers; }

 private:
  void Scan(const TLineCollection& lines, std::size_t from, std::size_t to);
  void Refilter(const TLineCollection& lines);
  void Append(std::uint32_t entry);

  TResultFormat Format;
  TNarrowQuery Current{""};
  std::vector<std::uint32_t> Rows;
  std::size_t Scanned = 0;
  long long Headers = 0;
  long long KeptHeaders = 0;
  // The last header met, while none of its lines has been kept.
  std::int64_t Pending = -1;
};
