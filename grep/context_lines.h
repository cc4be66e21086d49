// Context lines: the searcher (searcher.h) hands each block's selected lines here, and the
// collector keeps them in order together with the lines around them, marked as context, in the
// slice's result for the printer (printer.h). It holds the last lines of a block that were not
// shown, since the next block's first selected line may need them, and it remembers how many
// lines a selected line near a block's end still owes.
#ifndef GREP_CONTEXT_LINES_H_
#define GREP_CONTEXT_LINES_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace grepcom {

struct UnitResult;
struct LongLineRecord;

// A selected line of a block: its number and where it lies, End at its line end (or at the
// block's end for a last line without one).
struct SelectedSpan {
  uint64_t Line;
  size_t Start;
  size_t End;
};

class ContextCollector {
 public:
  explicit ContextCollector(uint32_t lines) : lines_(lines) {}

  // A new file or input: nothing held, nothing owed.
  void Reset();

  // Appends the block's selected lines with their context to `result`. `first_line` is the
  // number of the block's first line; with `more_follows`, `end_line` is the number of the
  // line behind the block, whose last lines are then held for the next block.
  void Collect(const char* data, size_t length, uint64_t first_line,
               const std::vector<SelectedSpan>& selected, bool more_follows, uint64_t end_line,
               UnitResult& result);

  // A line too long to hold went by between blocks. Selected, the lines held before it go out
  // as context. Otherwise returns true when it is owed as context (the caller keeps it as a
  // long context line); when not, `where` (if it can be read again, else null) is held.
  bool LongLineSelected(UnitResult& result);
  bool LongLinePassed(const LongLineRecord* where);

 private:
  struct HeldLine {
    uint64_t Line;
    std::string Text;
    bool Long = false;  // then Offset and Length say where it is in the source
    uint64_t Offset = 0;
    uint64_t Length = 0;
  };
  void Emit(const char* data, size_t length, size_t start, size_t end, uint64_t line,
            UnitResult& result) const;
  void EmitHeld(size_t count, UnitResult& result);
  void Hold(const char* data, size_t length, size_t from, uint64_t end_line, bool keep_older);

  uint32_t lines_;
  std::deque<HeldLine> held_;  // the lines just before the next block, none of them shown
  uint32_t after_left_ = 0;
  std::vector<size_t> starts_;  // scratch
};

}  // namespace grepcom

#endif  // GREP_CONTEXT_LINES_H_
