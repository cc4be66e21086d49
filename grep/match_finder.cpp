// The finder runs the search string's items as a set of states over the line's bytes, each
// state labelled with the leftmost position it can have started from, so one pass finds the
// leftmost match and, by going on while states of that start live, its longest end. An item
// consumes a character the way its engine translation does: a character or a set of characters
// matches whole UTF-8 sequences (and raw bytes it names), while "." and "[^...]" take a whole
// character in UTF-8 text and a single byte in other text, and ".*" runs over bytes.
#include "grep/match_finder.h"

#include <algorithm>

#include "grep/case_fold.h"
#include "grep/pattern_emitter.h"
#include "grep/utf8.h"

namespace grepcom {

struct MatchFinder::Step {
  enum class Kind { kChar, kAnyByte, kByteClass, kSet, kNotSet };
  Kind Type = Kind::kChar;
  PatternItem::Repeat Count = PatternItem::Repeat::kOnce;
  std::vector<std::string> Encodings;  // kChar: the byte forms it matches
  CharSet Members;                     // kSet: members; kNotSet: the excluded characters
  std::vector<bool> Bytes;             // kByteClass: the bytes it matches
};

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
constexpr size_t kRows = 5;  // a position and the four behind it that a character can reach

using Step = MatchFinder::Step;

// The lengths that `step` can consume at `pos`: none, one or two (a raw byte and the UTF-8
// character it begins).
int Consume(const Step& step, std::string_view line, size_t pos, bool utf8, size_t lengths[2]) {
  if (pos >= line.size()) {
    return 0;
  }
  unsigned char byte = static_cast<unsigned char>(line[pos]);
  uint32_t code = 0;
  size_t length = 0;
  switch (step.Type) {
    case Step::Kind::kAnyByte:
      if (byte == '\n') {
        return 0;
      }
      lengths[0] = 1;
      return 1;
    case Step::Kind::kByteClass:
      if (!step.Bytes[byte]) {
        return 0;
      }
      lengths[0] = 1;
      return 1;
    case Step::Kind::kChar:
      for (const std::string& form : step.Encodings) {
        if (line.substr(pos).starts_with(form)) {
          lengths[0] = form.size();
          return 1;
        }
      }
      return 0;
    case Step::Kind::kSet: {
      if (byte < 0x80) {
        if (!step.Members.Contains(byte)) {
          return 0;
        }
        lengths[0] = 1;
        return 1;
      }
      int count = 0;
      if (step.Members.Contains(kRawByteBase + byte)) {
        lengths[count++] = 1;
      }
      length = DecodeUtf8(line.substr(pos), code);
      if (length > 0 && step.Members.Contains(code)) {
        lengths[count++] = length;
      }
      return count;
    }
    case Step::Kind::kNotSet:
      if (byte < 0x80) {
        code = byte;
        length = 1;
      } else if (utf8) {
        length = DecodeUtf8(line.substr(pos), code);
        if (length == 0) {
          return 0;
        }
      } else {
        code = kRawByteBase + byte;
        length = 1;
      }
      if (step.Members.Contains(code)) {
        return 0;
      }
      lengths[0] = length;
      return 1;
  }
  return 0;
}

Step NotSet(std::vector<std::pair<uint32_t, uint32_t>> excluded) {
  Step step;
  step.Type = Step::Kind::kNotSet;
  step.Members.Ranges = std::move(excluded);
  step.Members.Add('\n', '\n');
  step.Members.Normalize();
  return step;
}

Step StepFor(const PatternItem& item, bool ignore_case) {
  Step step;
  switch (item.Type) {
    case PatternItem::Kind::kChar: {
      std::vector<uint32_t> forms = {item.Code};
      if (ignore_case && item.Code < kRawByteBase) {
        forms = CaseOrbit(item.Code);
      }
      for (uint32_t code : forms) {
        std::string bytes;
        if (code >= kRawByteBase) {
          bytes.push_back(static_cast<char>(code - kRawByteBase));
        } else {
          AppendUtf8(bytes, code);
        }
        step.Encodings.push_back(bytes);
      }
      break;
    }
    case PatternItem::Kind::kAny:
      if (item.Count == PatternItem::Repeat::kOnce) {
        step = NotSet({});
      } else {
        step.Type = Step::Kind::kAnyByte;
      }
      break;
    case PatternItem::Kind::kSet: {
      auto ranges = ignore_case ? FoldRanges(item.Set.Ranges) : item.Set.Ranges;
      if (item.Set.Negated) {
        step = NotSet(std::move(ranges));
      } else {
        step.Type = Step::Kind::kSet;
        step.Members.Ranges = std::move(ranges);
      }
      break;
    }
  }
  step.Count = item.Count;
  return step;
}

// The character beside a word match that is not a word character.
Step BoundaryFor(const CharSet& word) {
  bool ascii = !word.Negated;
  for (auto [low, high] : word.Ranges) {
    ascii = ascii && high < 0x80;
  }
  Step step;
  if (ascii) {
    // One byte decides: a byte of a longer character is never in an ASCII set.
    step.Type = Step::Kind::kByteClass;
    step.Bytes.assign(256, true);
    step.Bytes['\n'] = false;
    for (auto [low, high] : word.Ranges) {
      for (uint32_t code = low; code <= high; ++code) {
        step.Bytes[code] = false;
      }
    }
    return step;
  }
  if (!word.Negated) {
    return NotSet(word.Ranges);
  }
  // Word characters are all but the listed ones, so the listed ones are the others.
  step.Type = Step::Kind::kSet;
  for (auto [low, high] : word.Ranges) {
    if (low <= '\n' && high >= '\n') {
      if (low < '\n') {
        step.Members.Add(low, '\n' - 1);
      }
      if (high > '\n') {
        step.Members.Add('\n' + 1, high);
      }
    } else {
      step.Members.Add(low, high);
    }
  }
  step.Members.Normalize();
  return step;
}

}  // namespace

MatchFinder::~MatchFinder() = default;

std::unique_ptr<MatchFinder> MatchFinder::Create(std::string_view search,
                                                 const FinderOptions& options, std::string& error) {
  Pattern pattern;
  if (!ParsePattern(search, options.Regex, pattern, error)) {
    return nullptr;
  }
  EmitOptions emit;
  emit.IgnoreCase = options.IgnoreCase;
  emit.Word = options.Word;
  if (options.Word) {
    if (options.WordSet.empty() || options.WordSet[0] != '[' ||
        ParseBracketSet(options.WordSet, emit.WordSet, error) != options.WordSet.size()) {
      if (error.empty()) {
        error = "not one bracket set";
      }
      error = "bad word-character set " + options.WordSet + ": " + error;
      return nullptr;
    }
  }
  std::unique_ptr<MatchFinder> finder(new MatchFinder);
  finder->every_line_ = MatchesEveryLine(pattern, emit);
  finder->anchor_start_ = pattern.AnchorStart;
  finder->anchor_end_ = pattern.AnchorEnd;
  for (const PatternItem& item : pattern.Items) {
    finder->steps_.push_back(StepFor(item, options.IgnoreCase));
  }
  if (options.Word) {
    finder->boundary_ = std::make_unique<Step>(BoundaryFor(emit.WordSet));
  }
  return finder;
}

bool MatchFinder::BoundaryBefore(std::string_view line, size_t pos, bool utf8) const {
  if (pos == 0) {
    return true;
  }
  size_t lengths[2];
  for (size_t back = 1; back <= 4 && back <= pos; ++back) {
    int count = Consume(*boundary_, line, pos - back, utf8, lengths);
    for (int k = 0; k < count; ++k) {
      if (lengths[k] == back) {
        return true;
      }
    }
  }
  return false;
}

bool MatchFinder::BoundaryAfter(std::string_view line, size_t pos, bool utf8) const {
  size_t lengths[2];
  return pos == line.size() || Consume(*boundary_, line, pos, utf8, lengths) > 0;
}

bool MatchFinder::Next(std::string_view line, size_t from, bool utf8, bool any,
                       Found& found) const {
  size_t items = steps_.size();
  size_t width = items + 1;  // state k waits for item k; state `items` has matched all
  rows_.assign(kRows * width, kNone);
  bool have = false;
  size_t farthest = from;  // the last position any state was sent to
  for (size_t pos = from; pos <= line.size(); ++pos) {
    size_t* row = &rows_[(pos % kRows) * width];
    bool may_start =
        !have && (!anchor_start_ || pos == 0) && (!boundary_ || BoundaryBefore(line, pos, utf8));
    if (may_start) {
      row[0] = std::min(row[0], pos);
    }
    for (size_t k = 0; k < items; ++k) {
      if (row[k] != kNone && steps_[k].Count == PatternItem::Repeat::kStar) {
        row[k + 1] = std::min(row[k + 1], row[k]);
      }
    }
    if (row[items] != kNone) {
      bool ends = true;
      if (anchor_end_) {
        // "$" also matches before a carriage return that ends the line.
        ends = pos == line.size() || (pos + 1 == line.size() && line[pos] == '\r');
      } else if (boundary_) {
        ends = BoundaryAfter(line, pos, utf8);
      }
      size_t start = row[items];
      if (ends && (!have || start < found.Start || (start == found.Start && pos > found.End))) {
        found = {start, pos};
        have = true;
        if (any) {
          return true;
        }
      }
    }
    size_t lengths[2];
    for (size_t k = 0; k < items; ++k) {
      size_t label = row[k];
      if (label == kNone || (have && label > found.Start)) {
        continue;
      }
      int count = Consume(steps_[k], line, pos, utf8, lengths);
      for (int n = 0; n < count; ++n) {
        size_t* target = &rows_[((pos + lengths[n]) % kRows) * width];
        if (steps_[k].Count != PatternItem::Repeat::kOnce) {
          target[k] = std::min(target[k], label);
        }
        target[k + 1] = std::min(target[k + 1], label);
        farthest = std::max(farthest, pos + lengths[n]);
      }
    }
    std::fill(row, row + width, kNone);
    if (pos >= farthest && (have || (anchor_start_ && pos > 0))) {
      break;  // no state left, and none can start
    }
  }
  return have;
}

bool MatchFinder::LineMatches(std::string_view line) const {
  if (every_line_) {
    return true;
  }
  Found found;
  return Next(line, 0, IsValidUtf8(line.data(), line.size()), true, found);
}

std::vector<MatchSpan> MatchFinder::FindAll(std::string_view line) const {
  std::vector<MatchSpan> out;
  FindAll(line, out);
  return out;
}

void MatchFinder::FindAll(std::string_view line, std::vector<MatchSpan>& out) const {
  out.clear();
  if (every_line_) {
    return;
  }
  bool utf8 = IsValidUtf8(line.data(), line.size());
  size_t from = 0;
  Found found;
  while (from <= line.size() && Next(line, from, utf8, false, found)) {
    if (found.End > found.Start) {
      out.push_back({found.Start, found.End - found.Start});
      from = found.End;
    } else {
      from = found.Start + 1;
    }
  }
}

}  // namespace grepcom
