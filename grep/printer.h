// The printer: formats what the searcher kept for one file in the output forms of GREP.COM
// (headers, line numbers, UNIX format, counts, names only, verbose, binary files). It sees only
// FileResult, so it is tested with fixed results; search_run.h calls it in the walk's order.
#ifndef GREP_PRINTER_H_
#define GREP_PRINTER_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/options.h"
#include "grep/searcher.h"

namespace grepcom {

// Appends `text` with control bytes (C0 but tab, DEL, C1) and bytes that are no part of a UTF-8
// character shown as \xHH, so that they cannot act on a terminal.
void AppendEscaped(std::string& out, std::string_view text);

// Writes "GREP.COM: " and the message, escaped, as one line on standard error.
void Complain(std::string_view message);

struct FileResult {
  std::string_view Name;  // held by the walk's node (or a literal) for as long as the result
  std::vector<UnitResult> Units;  // the file's slices in order
};

class Printer {
 public:
  // With `terminal_safe`, control bytes in names and lines are shown as \xHH, so that a file's
  // bytes never act on the terminal.
  Printer(const Options& options, bool terminal_safe);

  // Called while a long line is printed piece by piece, to write out what has gathered.
  void SetDrain(std::function<void()> drain) { drain_ = std::move(drain); }

  // Appends the file's output to `out`; returns the number of lines it selected.
  uint64_t Print(const FileResult& file, std::string& out) const;
  // At least the size of Print's output unless control bytes are escaped, and seldom more; 0
  // when it prints nothing.
  size_t SizeHint(const FileResult& file) const;

  void PrintNoFiles(std::string_view mask, std::string& out) const;

  // With context lines asked for, lines print in groups with "--" between groups that do not
  // touch; in the UNIX format also between files, which the caller writes between two files
  // that both print groups.
  bool PrintsGroups(const FileResult& file) const;
  struct Groups {
    bool Any = false;   // a group was printed before
    uint64_t Next = 0;  // the number of a line that would touch it
  };
  // True once a file's long lines could not be read back (it was told on standard error).
  bool ReadBackFailed() const { return read_back_failed_; }

  // A file printed slice by slice, in lines mode: the header comes with the first line shown;
  // from a slice that holds a NUL on, the file counts as binary and only the closing
  // "Binary file" line tells of its further matches.
  struct Stream {
    uint64_t Base = 1;  // the number of the slice's first line
    uint64_t Selected = 0;
    bool HeaderDone = false;
    bool Binary = false;
    uint64_t BinarySelected = 0;
    Groups Printed;
  };
  void PrintSlice(std::string_view name, const UnitResult& unit, Stream& stream,
                  std::string& out) const;
  // Formats a slice's lines into `out` on the thread that searched them, when their form needs
  // nothing of the slices before it (no line numbers, nothing escaped, no long lines to read
  // back), and empties its lines (their buffers may be swapped with `out`'s); false otherwise.
  // PrintSlice then prints the header only, and `out` is written after it. What `out` holds
  // before is overwritten.
  bool FormatSlice(std::string_view name, UnitResult& unit, std::string& out) const;
  void FinishStream(std::string_view name, const Stream& stream, std::string& out) const;
  // Prints the lines kept so far of a file still being searched, numbered from Base; Selected
  // counts the lines printed.
  void PrintPart(std::string_view name, const UnitResult& unit, Stream& stream,
                 std::string& out) const;

 private:
  void AppendText(std::string& out, std::string_view text) const;
  void AppendName(std::string& out, std::string_view name) const;
  void AppendCountLine(std::string& out, const FileResult& file, uint64_t count) const;
  void AppendLines(std::string& out, std::string_view name, const UnitResult& unit, uint64_t base,
                   Groups& groups) const;
  static void AppendNumber(std::string& out, uint64_t number, bool unix_format,
                           bool context = false);
  void AppendLongLine(std::string& out, int source, const LongLineRecord& line) const;

  Options options_;
  bool context_;  // context lines asked for, in a form that prints lines
  bool terminal_safe_;
  std::function<void()> drain_;
  mutable bool read_back_failed_ = false;
};

}  // namespace grepcom

#endif  // GREP_PRINTER_H_
