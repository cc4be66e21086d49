// What each line of a result window is, read from GREP's output forms: a "File NAME:" header, a
// count line ("File NAME: N lines match", or "NAME:N" in the UNIX format), a file name alone
// (names only), a binary file's notice, a mask's "No files matching:" notice, a line GREP
// selected, with the file's own text behind any "NAME:" and line-number prefix, and with context
// lines (x) a line around a selected one (its own marks: "NAME-", "NAME-12-", "   12- ", "- ")
// or the "--" between groups. Highlighting
// (result_highlight.h) looks only at selected lines' text, the editor (edit_line.h) takes the
// file and the line number from here, and TResultTally counts the lines and files for the hint
// line and the frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/results/lines/result_search_info.h"

class TLineCollection;

enum class TLineKind { Header, CountLine, NameLine, Binary, NoFiles, Selected, Context, Separator };

// Context lines and the "--" between their groups: what GREP printed around the selected lines,
// which result windows draw dimmed and never count.
inline bool IsAroundSelected(TLineKind kind) {
  return kind == TLineKind::Context || kind == TLineKind::Separator;
}

struct TResultLine {
  TLineKind Kind = TLineKind::Selected;
  // The file the line names or belongs to, as GREP printed it (quoted when the name holds a
  // control byte: printed_name.h reads the true name); empty where the line names none (a
  // selected line in the default format: its header above names the file).
  std::string_view Name;
  // GREP's line number (n), 0 when none was printed.
  long Number = 0;
  // Where the file's own text starts in a selected line.
  std::size_t TextOffset = 0;
  // A count line's N.
  long Count = 0;
};

// Reads LINE under FORMAT. PREVIOUS is the line above it ("" for the first line): in the UNIX
// verbose format a count line is the first line of its file.
TResultLine ClassifyLine(std::string_view line, const TResultFormat& format,
                         std::string_view previous);

// The number of lines GREP selected and of files it reported, counted from the lines of a window
// as they come in: Update looks only at the lines added since the last call.
class TResultTally {
 public:
  explicit TResultTally(const TResultFormat& format) : Format(format) {}
  void Update(const TLineCollection& lines);

  // Selected lines (with -c, the counts added up); -1 for names-only results, which count none.
  long long Lines() const;
  long long Files() const { return FileCount; }

 private:
  TResultFormat Format;
  // The lines tallied so far; many new ones are tallied in parts on several threads.
  int Scanned = 0;
  long long LineCount = 0;
  long long FileCount = 0;
  std::string LastName;
};
