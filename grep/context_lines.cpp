// The context collector. Lines are found with memchr and memrchr around the selected ones only,
// so a block without selected lines costs a few steps back from its end.
#include "grep/context_lines.h"

#include <cstring>

#include "grep/searcher.h"

namespace grepcom {

namespace {

size_t LineEnd(const char* data, size_t length, size_t from) {
  const void* newline = std::memchr(data + from, '\n', length - from);
  return newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) : length;
}

// Where the line ending just before `at` starts, at `floor` at the earliest. `at` > `floor`.
size_t PreviousLineStart(const char* data, size_t floor, size_t at) {
  if (at - 1 <= floor) {
    return floor;
  }
  const void* newline = memrchr(data + floor, '\n', at - 1 - floor);
  return newline ? static_cast<size_t>(static_cast<const char*>(newline) - data) + 1 : floor;
}

// As the searcher keeps a selected line: a carriage return before the line end is no text.
size_t TextEnd(const char* data, size_t length, size_t start, size_t end) {
  return end < length && end > start && data[end - 1] == '\r' ? end - 1 : end;
}

}  // namespace

void ContextCollector::Reset() {
  held_.clear();
  after_left_ = 0;
}

void ContextCollector::Emit(const char* data, size_t length, size_t start, size_t end,
                            uint64_t line, UnitResult& result) const {
  if (result.Binary) {
    return;  // only the binary file's line is printed
  }
  end = TextEnd(data, length, start, end);
  result.Context.push_back({line, result.Text.size(), end - start});
  result.Text.append(data + start, end - start);
  result.Text += '\n';
}

// The last `count` held lines, oldest first.
void ContextCollector::EmitHeld(size_t count, UnitResult& result) {
  size_t first = held_.size() > count ? held_.size() - count : 0;
  for (size_t k = first; k < held_.size() && !result.Binary; ++k) {
    HeldLine& held = held_[k];
    if (held.Long) {
      LongLineRecord record{held.Line, held.Offset, held.Length};
      record.Context = true;
      result.LongLines.push_back(record);
    } else {
      result.Context.push_back({held.Line, result.Text.size(), held.Text.size()});
      result.Text += held.Text;
      result.Text += '\n';
    }
  }
  held_.clear();
}

void ContextCollector::Collect(const char* data, size_t length, uint64_t first_line,
                               const std::vector<SelectedSpan>& selected, bool more_follows,
                               uint64_t end_line, UnitResult& result) {
  size_t pos = 0;  // lines before it are shown or passed over for good
  uint64_t line = first_line;
  auto owed = [&](size_t limit) {
    while (after_left_ > 0 && pos < limit) {
      size_t end = LineEnd(data, length, pos);
      Emit(data, length, pos, end, line, result);
      --after_left_;
      ++line;
      pos = end < length ? end + 1 : length;
    }
  };
  for (const SelectedSpan& span : selected) {
    owed(span.Start);
    // The lines of the gap before the span, up to the number asked for, nearest first.
    starts_.clear();
    size_t at = span.Start;
    while (starts_.size() < lines_ && at > pos) {
      at = PreviousLineStart(data, pos, at);
      starts_.push_back(at);
    }
    if (at == 0 && starts_.size() < lines_) {
      EmitHeld(lines_ - starts_.size(), result);  // they come right before the block
    }
    held_.clear();
    for (size_t k = starts_.size(); k-- > 0;) {
      size_t start = starts_[k];
      Emit(data, length, start, LineEnd(data, length, start), span.Line - 1 - k, result);
    }
    if (!result.Binary) {
      size_t end = TextEnd(data, length, span.Start, span.End);
      result.Lines.push_back({span.Line, result.Text.size(), end - span.Start});
      result.Text.append(data + span.Start, end - span.Start);
      result.Text += '\n';
    }
    pos = span.End < length ? span.End + 1 : length;
    line = span.Line + 1;
    after_left_ = lines_;
  }
  owed(length);
  if (more_follows) {
    Hold(data, length, pos, end_line, pos == 0);
  } else {
    held_.clear();
  }
}

// Holds the last lines of [from, length), which ends with a line end; lines held from earlier
// blocks stay in front of them when nothing of this block was shown.
void ContextCollector::Hold(const char* data, size_t length, size_t from, uint64_t end_line,
                            bool keep_older) {
  if (!keep_older) {
    held_.clear();
  }
  starts_.clear();
  size_t at = length;
  while (starts_.size() < lines_ && at > from) {
    at = PreviousLineStart(data, from, at);
    starts_.push_back(at);
  }
  for (size_t k = starts_.size(); k-- > 0;) {
    size_t start = starts_[k];
    size_t end = LineEnd(data, length, start);
    HeldLine held{end_line - 1 - k,
                  std::string(data + start, TextEnd(data, length, start, end) - start)};
    held_.push_back(std::move(held));
  }
  while (held_.size() > lines_) {
    held_.pop_front();
  }
}

bool ContextCollector::LongLineSelected(UnitResult& result) {
  EmitHeld(lines_, result);
  after_left_ = lines_;
  return true;
}

bool ContextCollector::LongLinePassed(const LongLineRecord* where) {
  if (after_left_ > 0) {
    --after_left_;
    return true;
  }
  if (where == nullptr) {
    held_.clear();  // a gap: the lines before it are no longer next to what follows
    return false;
  }
  HeldLine held{where->Line, std::string()};
  held.Long = true;
  held.Offset = where->Offset;
  held.Length = where->Length;
  held_.push_back(std::move(held));
  while (held_.size() > lines_) {
    held_.pop_front();
  }
  return false;
}

}  // namespace grepcom
