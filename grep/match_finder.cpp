// The finder runs the search string's items as a set of states over the line's bytes, each
// state labelled with the leftmost position it can have started from, so one pass finds the
// leftmost match and, by going on while states of that start live, its longest end. An item
// consumes a character the way its engine translation does: a character or a set of characters
// matches whole UTF-8 sequences (and raw bytes it names), while "." and "[^...]" take a whole
// character in UTF-8 text and a single byte in other text, and ".*" runs over bytes.
#include "grep/match_finder.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "grep/case_fold.h"
#include "grep/ere_emitter.h"
#include "grep/ere_parser.h"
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
constexpr size_t kRows = 5;          // a position and the four behind it that a character can reach
constexpr size_t kLongPattern = 64;  // items beyond which a search string runs as a graph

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

// An extended expression as states: a step consumes a character and goes on to `Next`; a split
// goes on to all of its `Targets` at once; an assertion goes on to `Next` where it holds. The
// graph is built back to front, each part given the state that follows it.
struct MatchFinder::Program {
  enum class Type : uint8_t { kStep, kSplit, kAssert, kMatch };
  struct State {
    Type Kind = Type::kMatch;
    EreNode::Kind Assertion = EreNode::Kind::kLineStart;
    uint32_t Step = 0;   // kStep: index into Steps
    uint32_t Next = 0;   // kStep, kAssert
    uint32_t First = 0;  // kSplit: Targets[First, First + Count)
    uint32_t Count = 0;
  };
  std::vector<State> States;
  std::vector<uint32_t> Targets;
  std::vector<Step> Steps;
  uint32_t Entry = 0;
  bool IgnoreCase = false;

  // The per-position labels (leftmost start, or kNoLabel) and the states each row holds.
  static constexpr uint32_t kNoLabel = UINT32_MAX;
  std::vector<uint32_t> Labels;
  std::vector<uint32_t> Held[5];
  std::vector<uint32_t> Work;

  uint32_t Add(State state) {
    States.push_back(state);
    return static_cast<uint32_t>(States.size() - 1);
  }
  uint32_t AddSplit(const std::vector<uint32_t>& targets) {
    State state;
    state.Kind = Type::kSplit;
    state.First = static_cast<uint32_t>(Targets.size());
    state.Count = static_cast<uint32_t>(targets.size());
    Targets.insert(Targets.end(), targets.begin(), targets.end());
    return Add(state);
  }
  uint32_t AddStep(const PatternItem& item, uint32_t next) {
    Steps.push_back(StepFor(item, IgnoreCase));
    Steps.back().Count = PatternItem::Repeat::kOnce;  // the graph loops
    State state;
    state.Kind = Type::kStep;
    state.Step = static_cast<uint32_t>(Steps.size() - 1);
    state.Next = next;
    return Add(state);
  }
  // A split whose targets are set later (a loop needs its own index first).
  uint32_t AddLoop(uint32_t next) {
    uint32_t loop = AddSplit({0, next});
    return loop;
  }
  void SetLoopBody(uint32_t loop, uint32_t body) { Targets[States[loop].First] = body; }

  uint32_t Build(const EreNode& node, uint32_t next) {
    using Kind = EreNode::Kind;
    switch (node.Type) {
      case Kind::kLeaf: {
        if (node.Leaf.Count == PatternItem::Repeat::kOnce) {
          return AddStep(node.Leaf, next);
        }
        uint32_t loop = AddLoop(next);
        uint32_t body = AddStep(node.Leaf, loop);
        SetLoopBody(loop, body);
        return node.Leaf.Count == PatternItem::Repeat::kStar ? loop : body;
      }
      case Kind::kConcat:
        for (size_t k = node.Children.size(); k-- > 0;) {
          next = Build(node.Children[k], next);
        }
        return next;
      case Kind::kAlternation: {
        std::vector<uint32_t> targets;
        for (const EreNode& child : node.Children) {
          targets.push_back(Build(child, next));
        }
        return AddSplit(targets);
      }
      case Kind::kRepeat: {
        const EreNode& child = node.Children[0];
        uint32_t current = next;
        int mandatory = node.Min;
        if (node.Max == EreNode::kUnbounded) {
          uint32_t loop = AddLoop(next);
          uint32_t body = Build(child, loop);
          SetLoopBody(loop, body);
          current = loop;
          if (mandatory > 0) {
            current = body;  // x{m,} is x{m-1} followed by x+
            --mandatory;
          }
        } else {
          for (int k = node.Min; k < node.Max; ++k) {
            current = AddSplit({Build(child, current), next});
          }
        }
        for (int k = 0; k < mandatory; ++k) {
          current = Build(child, current);
        }
        return current;
      }
      default: {
        State state;
        state.Kind = Type::kAssert;
        state.Assertion = node.Type;
        state.Next = next;
        return Add(state);
      }
    }
  }
};

// An extended expression as a tree that keeps its groups, for working out what each group of a
// match took; see FindGroups.
struct MatchFinder::Groups {
  struct Node {
    EreNode::Kind Type = EreNode::Kind::kConcat;
    int Group = 0;
    int First = 0;  // the groups [First, End) lie in the node's subtree
    int End = 0;
    uint32_t Step = 0;  // kLeaf: index into Steps
    PatternItem::Repeat Count = PatternItem::Repeat::kOnce;
    int Min = 1;
    int Max = 1;
    std::vector<uint32_t> Children;
    // The fewest and the most bytes the node can take (kLong: no limit); a sequence's also for
    // its parts from each on, so that a try can skip the ends that cannot be.
    size_t Least = 0;
    size_t Most = 0;
    std::vector<size_t> RestLeast;
    std::vector<size_t> RestMost;
  };
  static constexpr size_t kLong = SIZE_MAX;
  static size_t Sum(size_t a, size_t b) { return a == kLong || b == kLong ? kLong : a + b; }
  static size_t Times(size_t a, size_t count) {
    if (count == 0) {
      return 0;
    }
    return a == kLong || count == kLong || a > kLong / count ? kLong : a * count;
  }
  std::vector<Node> Nodes;
  std::vector<Step> Steps;
  uint32_t Root = 0;
  int Count = 0;

  uint32_t Add(const EreNode& node, bool ignore_case) {
    Node out;
    out.Type = node.Type;
    out.Group = node.Group;
    out.Min = node.Min;
    out.Max = node.Max;
    if (node.Type == EreNode::Kind::kLeaf) {
      Steps.push_back(StepFor(node.Leaf, ignore_case));
      out.Step = static_cast<uint32_t>(Steps.size() - 1);
      out.Count = node.Leaf.Count;
    }
    for (const EreNode& child : node.Children) {
      out.Children.push_back(Add(child, ignore_case));
    }
    // Groups are numbered in the order of their "(", so a subtree's groups follow each other.
    int first = node.Group != 0 ? node.Group : INT32_MAX;
    int end = node.Group != 0 ? node.Group + 1 : 0;
    for (uint32_t child : out.Children) {
      if (Nodes[child].End > Nodes[child].First) {
        first = std::min(first, Nodes[child].First);
        end = std::max(end, Nodes[child].End);
      }
    }
    out.First = end > 0 ? first : 0;
    out.End = end;
    Measure(out);
    Nodes.push_back(std::move(out));
    return static_cast<uint32_t>(Nodes.size() - 1);
  }

  void Measure(Node& node) {
    using Kind = EreNode::Kind;
    switch (node.Type) {
      case Kind::kLeaf: {
        const Step& step = Steps[node.Step];
        size_t least = 1;
        size_t most = 1;
        if (step.Type == Step::Kind::kChar) {
          least = kLong;
          most = 0;
          for (const std::string& form : step.Encodings) {
            least = std::min(least, form.size());
            most = std::max(most, form.size());
          }
        } else if (step.Type == Step::Kind::kSet || step.Type == Step::Kind::kNotSet) {
          most = 4;  // a raw byte or a whole UTF-8 character
        }
        node.Least = node.Count == PatternItem::Repeat::kStar ? 0 : least;
        node.Most = node.Count == PatternItem::Repeat::kOnce ? most : kLong;
        break;
      }
      case Kind::kConcat:
        node.RestLeast.assign(node.Children.size() + 1, 0);
        node.RestMost.assign(node.Children.size() + 1, 0);
        for (size_t k = node.Children.size(); k-- > 0;) {
          node.RestLeast[k] = Sum(node.RestLeast[k + 1], Nodes[node.Children[k]].Least);
          node.RestMost[k] = Sum(node.RestMost[k + 1], Nodes[node.Children[k]].Most);
        }
        node.Least = node.RestLeast[0];
        node.Most = node.RestMost[0];
        break;
      case Kind::kAlternation:
        node.Least = kLong;
        node.Most = 0;
        for (uint32_t child : node.Children) {
          node.Least = std::min(node.Least, Nodes[child].Least);
          node.Most = std::max(node.Most, Nodes[child].Most);
        }
        break;
      case Kind::kRepeat:
        node.Least = Times(Nodes[node.Children[0]].Least, static_cast<size_t>(node.Min));
        node.Most = node.Max == EreNode::kUnbounded
                        ? (Nodes[node.Children[0]].Most == 0 ? 0 : kLong)
                        : Times(Nodes[node.Children[0]].Most, static_cast<size_t>(node.Max));
        break;
      default:
        node.Least = 0;
        node.Most = 0;
        break;
    }
  }
};

MatchFinder::~MatchFinder() = default;

std::unique_ptr<MatchFinder> MatchFinder::Create(std::string_view search,
                                                 const FinderOptions& options, std::string& error) {
  Pattern pattern;
  EreNode tree;
  if (options.Extended ? !ParseEre(search, tree, error)
                       : !ParsePattern(search, options.Regex, pattern, error)) {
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
      error = WordSetError(options.WordSet, error);
      return nullptr;
    }
  }
  std::unique_ptr<MatchFinder> finder(new MatchFinder);
  if (options.Extended) {
    finder->every_line_ = EreMatchesEveryLine(tree, emit);
    finder->program_ = std::make_unique<Program>();
    Program& program = *finder->program_;
    program.IgnoreCase = options.IgnoreCase;
    program.Entry = program.Build(tree, program.Add(Program::State{}));
    // The same expression again with its groups kept, which the search above needs not.
    EreNode with_groups;
    int count = 0;
    if (!ParseEre(search, with_groups, error, &count)) {
      return nullptr;
    }
    finder->groups_ = std::make_unique<Groups>();
    finder->groups_->Count = count;
    finder->groups_->Root = finder->groups_->Add(with_groups, options.IgnoreCase);
  }
  finder->every_line_ =
      finder->every_line_ || (!options.Extended && MatchesEveryLine(pattern, emit));
  if (!options.Extended && pattern.Items.size() > kLongPattern) {
    // A long search string runs as a graph too, which works only on the states alive at each
    // position instead of on every item.
    EreNode sequence;
    if (pattern.AnchorStart) {
      sequence.Children.emplace_back().Type = EreNode::Kind::kLineStart;
    }
    for (const PatternItem& item : pattern.Items) {
      EreNode& leaf = sequence.Children.emplace_back();
      leaf.Type = EreNode::Kind::kLeaf;
      leaf.Leaf = item;
    }
    if (pattern.AnchorEnd) {
      sequence.Children.emplace_back().Type = EreNode::Kind::kLineEnd;
    }
    finder->program_ = std::make_unique<Program>();
    Program& program = *finder->program_;
    program.IgnoreCase = options.IgnoreCase;
    program.Entry = program.Build(sequence, program.Add(Program::State{}));
  }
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

namespace {

// Whether the character that ends just before `pos`, or starts at `pos`, is a word character of
// \b \< \> (a raw byte never is).
bool IsWordCode(uint32_t code) {
  static const std::array<bool, 128> ascii = [] {
    std::array<bool, 128> table{};
    for (uint32_t c = 0; c < 128; ++c) {
      table[c] = WordCharacters().Contains(c);
    }
    return table;
  }();
  return code < 128 ? ascii[code] : WordCharacters().Contains(code);
}

bool WordBefore(std::string_view line, size_t pos, bool utf8) {
  for (size_t back = 1; back <= (utf8 ? 4u : 1u) && back <= pos; ++back) {
    unsigned char byte = static_cast<unsigned char>(line[pos - back]);
    if (utf8 && (byte & 0xC0) == 0x80) {
      continue;  // inside a character: look further back for its first byte
    }
    uint32_t code = byte;
    if (byte >= 0x80 && DecodeUtf8(line.substr(pos - back, back), code) != back) {
      return false;
    }
    return (byte < 0x80 || utf8) && IsWordCode(code);
  }
  return false;
}

bool WordAt(std::string_view line, size_t pos, bool utf8) {
  if (pos >= line.size()) {
    return false;
  }
  unsigned char byte = static_cast<unsigned char>(line[pos]);
  uint32_t code = byte;
  if (byte >= 0x80 && (!utf8 || DecodeUtf8(line.substr(pos), code) == 0)) {
    return false;
  }
  return IsWordCode(code);
}

bool Holds(EreNode::Kind assertion, std::string_view line, size_t pos, bool utf8) {
  using Kind = EreNode::Kind;
  switch (assertion) {
    case Kind::kLineStart:
      return pos == 0;
    case Kind::kLineEnd:
      return pos == line.size();
    default:
      break;
  }
  bool before = WordBefore(line, pos, utf8);
  bool after = WordAt(line, pos, utf8);
  switch (assertion) {
    case Kind::kWordBoundary:
      return before != after;
    case Kind::kNotWordBoundary:
      return before == after;
    case Kind::kWordStart:
      return !before && after;
    case Kind::kWordEnd:
      return before && !after;
    default:
      return false;
  }
}

}  // namespace

// The same leftmost-longest search as Next, over the graph: every state reached at a position
// carries the leftmost start it can be reached from; a state is worked again when a further
// path brings it a start more to the left.
bool MatchFinder::NextExtended(std::string_view line, size_t from, bool utf8, bool any,
                               Found& found) const {
  Program& program = *program_;
  using Type = Program::Type;
  constexpr uint32_t kNoLabel = Program::kNoLabel;
  size_t width = program.States.size();
  if (program.Labels.empty()) {
    program.Labels.assign(kRows * width, kNoLabel);
  }
  for (size_t row = 0; row < kRows; ++row) {
    // What a search that stopped at its first match left behind.
    for (uint32_t state : program.Held[row]) {
      program.Labels[row * width + state] = kNoLabel;
    }
    program.Held[row].clear();
  }
  if (line.size() >= kNoLabel) {
    return false;
  }
  bool have = false;
  size_t farthest = from;
  for (size_t pos = from; pos <= line.size(); ++pos) {
    size_t row_index = pos % kRows;
    uint32_t* labels = &program.Labels[row_index * width];
    std::vector<uint32_t>& held = program.Held[row_index];
    std::vector<uint32_t>& work = program.Work;
    work.assign(held.begin(), held.end());
    auto relax = [&](uint32_t* row, std::vector<uint32_t>& row_held, uint32_t state, uint32_t label,
                     bool current) {
      if (label >= row[state]) {
        return;
      }
      if (row[state] == kNoLabel) {
        row_held.push_back(state);
      }
      row[state] = label;
      if (current) {
        work.push_back(state);
      }
    };
    if (!have && (!boundary_ || BoundaryBefore(line, pos, utf8))) {
      relax(labels, held, program.Entry, static_cast<uint32_t>(pos), true);
    }
    while (!work.empty()) {
      uint32_t state = work.back();
      work.pop_back();
      uint32_t label = labels[state];
      if (have && label > found.Start) {
        continue;
      }
      const Program::State& node = program.States[state];
      switch (node.Kind) {
        case Type::kSplit:
          for (uint32_t k = 0; k < node.Count; ++k) {
            relax(labels, held, program.Targets[node.First + k], label, true);
          }
          break;
        case Type::kAssert:
          if (Holds(node.Assertion, line, pos, utf8)) {
            relax(labels, held, node.Next, label, true);
          }
          break;
        case Type::kMatch:
          if ((!boundary_ || BoundaryAfter(line, pos, utf8)) &&
              (!have || label < found.Start || (label == found.Start && pos > found.End))) {
            found = {label, pos};
            have = true;
            if (any) {
              return true;
            }
          }
          break;
        case Type::kStep: {
          size_t lengths[2];
          int count = Consume(program.Steps[node.Step], line, pos, utf8, lengths);
          for (int n = 0; n < count; ++n) {
            size_t target_row = (pos + lengths[n]) % kRows;
            relax(&program.Labels[target_row * width], program.Held[target_row], node.Next, label,
                  false);
            farthest = std::max(farthest, pos + lengths[n]);
          }
          break;
        }
      }
    }
    for (uint32_t state : held) {
      labels[state] = kNoLabel;
    }
    held.clear();
    if (have && pos >= farthest) {
      break;  // no state of the leftmost start is left
    }
  }
  return have;
}

bool MatchFinder::Next(std::string_view line, size_t from, bool utf8, bool any,
                       Found& found) const {
  if (program_) {
    return NextExtended(line, from, utf8, any, found);
  }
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
        ends = pos == line.size();  // the line's text, its line end's "\r" left out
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

namespace {

// A line's text, less the "\r" of a "\r\n" line end.
std::string_view TextOf(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

}  // namespace

bool MatchFinder::LineMatches(std::string_view line) const {
  if (every_line_) {
    return true;
  }
  line = TextOf(line);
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
  if (every_line_ && !program_) {
    return;
  }
  line = TextOf(line);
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

namespace {

// Tries the choices of a group tree over a match whose two ends are known. A sequence gives its
// first part the longest end from which the rest still reaches the match's end, then the next
// part likewise; alternatives are tried in order; each turn of a repetition takes the longest
// it can, and a turn beyond the least count never takes nothing. So each part in turn is the
// longest it can be within the match, which is the rule POSIX gives for groups. A failed try is
// remembered, which keeps the work a small power of the match's length; a limit on the tries
// and on their depth refuses what would still take too long.
class GroupFit {
 public:
  using Node = MatchFinder::Groups::Node;

  GroupFit(const MatchFinder::Groups& tree, std::string_view line, bool utf8,
           std::vector<GroupSpan>& spans)
      : tree_(tree), line_(line), utf8_(utf8), spans_(spans) {}

  bool Run(size_t from, size_t to) {
    end_ = to;
    return Fit(tree_.Root, from, to);
  }
  bool TooCostly() const { return too_costly_; }

 private:
  static constexpr size_t kMaxTries = 2000000;
  static constexpr int kMaxDepth = 4000;

  struct Key {
    uint32_t Node;
    uint32_t Index;  // 0 for the node itself; else a sequence's part or a repetition's turn, + 1
    uint32_t From;
    uint32_t To;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const {
      uint64_t a = (uint64_t{key.Node} << 32) | key.Index;
      uint64_t b = (uint64_t{key.From} << 32) | key.To;
      return std::hash<uint64_t>()(a * 0x9E3779B97F4A7C15ull ^ b);
    }
  };

  // FROM + LENGTH, no farther than LIMIT; and TO - LENGTH, no nearer than LIMIT.
  static size_t Reach(size_t from, size_t length, size_t limit) {
    return length >= limit - from ? limit : from + length;
  }
  static size_t Back(size_t to, size_t length, size_t limit) {
    return length >= to - limit ? limit : to - length;
  }

  void Clear(const Node& node) {
    for (int group = node.First; group < node.End; ++group) {
      spans_[group] = GroupSpan{};
    }
  }

  // Whether a try may go on; counts it.
  bool Allowed() {
    if (too_costly_ || ++tries_ > kMaxTries || depth_ > kMaxDepth) {
      too_costly_ = true;
      return false;
    }
    return true;
  }

  bool Known(const Key& key) const { return failed_.contains(key); }

  // Whether `node` matches exactly [from, to). On return its groups hold what this match gave
  // them, all unset when it fails.
  bool Fit(uint32_t index, size_t from, size_t to) {
    const Node& node = tree_.Nodes[index];
    Clear(node);
    if (to - from < node.Least || to - from > node.Most) {
      return false;
    }
    Key key{index, 0, static_cast<uint32_t>(from), static_cast<uint32_t>(to)};
    if (!Allowed() || Known(key)) {
      return false;
    }
    ++depth_;
    bool fits = FitNode(index, node, from, to);
    --depth_;
    if (!fits) {
      Clear(node);
      if (!too_costly_) {
        failed_.insert(key);
      }
      return false;
    }
    if (node.Group != 0) {
      spans_[node.Group] = GroupSpan{from, to - from, true};
    }
    return true;
  }

  bool FitNode(uint32_t index, const Node& node, size_t from, size_t to) {
    using Kind = EreNode::Kind;
    switch (node.Type) {
      case Kind::kLeaf:
        return FitLeaf(index, node, from, to);
      case Kind::kConcat:
        return FitSequence(index, 0, from, to);
      case Kind::kAlternation:
        for (uint32_t child : node.Children) {
          if (Fit(child, from, to)) {
            return true;
          }
        }
        return false;
      case Kind::kRepeat:
        return FitRepeat(index, 0, from, to);
      default:
        return from == to && Holds(node.Type, line_, from, utf8_);
    }
  }

  bool FitLeaf(uint32_t index, const Node& node, size_t from, size_t to) {
    const Step& step = tree_.Steps[node.Step];
    size_t lengths[2];
    if (node.Count == PatternItem::Repeat::kOnce) {
      int count = Consume(step, line_, from, utf8_, lengths);
      return (count > 0 && from + lengths[0] == to) || (count > 1 && from + lengths[1] == to);
    }
    if (from == to) {
      return node.Count == PatternItem::Repeat::kStar;
    }
    // Where the repeated step can get to from FROM within the match, worked out once.
    auto [found, added] = reach_.try_emplace((uint64_t{index} << 32) | from);
    std::vector<bool>& reach = found->second;
    if (added) {
      tries_ += end_ - from;
      reach.assign(end_ - from + 1, false);
      reach[0] = true;
      for (size_t pos = from; pos < end_; ++pos) {
        if (!reach[pos - from]) {
          continue;
        }
        int count = Consume(step, line_, pos, utf8_, lengths);
        for (int k = 0; k < count; ++k) {
          if (pos + lengths[k] <= end_) {
            reach[pos + lengths[k] - from] = true;
          }
        }
      }
    }
    return to <= end_ && reach[to - from];
  }

  // Whether the parts of sequence `index` from `part` on match exactly [from, to).
  bool FitSequence(uint32_t index, size_t part, size_t from, size_t to) {
    const Node& node = tree_.Nodes[index];
    if (part == node.Children.size()) {
      return from == to;
    }
    if (part + 1 == node.Children.size()) {
      return Fit(node.Children[part], from, to);
    }
    Key key{index, static_cast<uint32_t>(part + 1), static_cast<uint32_t>(from),
            static_cast<uint32_t>(to)};
    if (!Allowed() || Known(key)) {
      return false;
    }
    ++depth_;
    bool fits = false;
    // The part's end leaves the rest room for what it takes at least and at most.
    const Node& child = tree_.Nodes[node.Children[part]];
    const size_t span = to - from;
    if (node.RestLeast[part + 1] <= span && child.Least <= span) {
      size_t high = std::min(to - node.RestLeast[part + 1], Reach(from, child.Most, to));
      size_t low = std::max(from + child.Least, Back(to, node.RestMost[part + 1], from));
      for (size_t end = high + 1; end-- > low && !fits && !too_costly_;) {
        fits = Fit(node.Children[part], from, end) && FitSequence(index, part + 1, end, to);
      }
    }
    --depth_;
    if (!fits && !too_costly_) {
      failed_.insert(key);
    }
    return fits;
  }

  // Whether the turns of repetition `index` after the first `done` match exactly [from, to).
  bool FitRepeat(uint32_t index, int done, size_t from, size_t to) {
    const Node& node = tree_.Nodes[index];
    const bool unbounded = node.Max == EreNode::kUnbounded;
    if (done >= node.Min && (from == to || (!unbounded && done >= node.Max))) {
      return from == to;
    }
    if (from == to) {
      // The turns still owed all take nothing, the same way.
      return Fit(node.Children[0], from, to);
    }
    int turn = unbounded ? std::min(done, node.Min) : done;
    Key key{index, static_cast<uint32_t>(turn) + 1, static_cast<uint32_t>(from),
            static_cast<uint32_t>(to)};
    if (!Allowed() || Known(key)) {
      return false;
    }
    ++depth_;
    bool fits = false;
    const Node& child = tree_.Nodes[node.Children[0]];
    const size_t owed = done < node.Min ? static_cast<size_t>(node.Min - done - 1) : 0;
    const size_t rest_least = MatchFinder::Groups::Times(child.Least, owed);
    const size_t span = to - from;
    if (rest_least <= span && child.Least <= span) {
      size_t high = std::min(to - rest_least, Reach(from, child.Most, to));
      size_t low =
          std::max(from + std::max<size_t>(child.Least, done < node.Min ? 0 : 1),
                   unbounded ? from
                             : Back(to,
                                    MatchFinder::Groups::Times(
                                        child.Most, static_cast<size_t>(node.Max - done - 1)),
                                    from));
      for (size_t end = high + 1; end-- > low && !fits && !too_costly_;) {
        fits = Fit(node.Children[0], from, end) && FitRepeat(index, done + 1, end, to);
      }
    }
    --depth_;
    if (!fits && !too_costly_) {
      failed_.insert(key);
    }
    return fits;
  }

  const MatchFinder::Groups& tree_;
  std::string_view line_;
  bool utf8_;
  std::vector<GroupSpan>& spans_;
  std::unordered_set<Key, KeyHash> failed_;
  std::unordered_map<uint64_t, std::vector<bool>> reach_;  // by leaf and start
  size_t end_ = 0;                                         // of the match
  size_t tries_ = 0;
  int depth_ = 0;
  bool too_costly_ = false;
};

}  // namespace

int MatchFinder::GroupCount() const { return groups_ ? groups_->Count : 0; }

bool MatchFinder::FindGroups(std::string_view line, const MatchSpan& match,
                             std::vector<GroupSpan>& out, std::string& error) const {
  out.assign(static_cast<size_t>(GroupCount()) + 1, GroupSpan{});
  out[0] = GroupSpan{match.Offset, match.Length, true};
  if (!groups_ || groups_->Count == 0) {
    return true;
  }
  if (line.size() >= UINT32_MAX || match.Offset + match.Length > line.size()) {
    error = "the line is too long to find the search's groups in";
    return false;
  }
  GroupFit fit(*groups_, line, IsValidUtf8(line.data(), line.size()), out);
  if (fit.Run(match.Offset, match.Offset + match.Length)) {
    out[0] = GroupSpan{match.Offset, match.Length, true};
    return true;
  }
  out.assign(static_cast<size_t>(GroupCount()) + 1, GroupSpan{});
  error = fit.TooCostly() ? "a match of " + std::to_string(match.Length) +
                                " bytes takes too long to split into its groups"
                          : "the search's groups do not fit the match";
  return false;
}

}  // namespace grepcom
