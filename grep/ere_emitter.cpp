// Emission of extended expressions in the engine's syntax. Every group is written as (?:...),
// since nothing is captured; a repetition with no upper bound, or a bounded one, keeps its count
// for the engine, which runs counted repetitions without writing them out.
#include "grep/ere_emitter.h"

#include <algorithm>

namespace grepcom {

namespace {

using Kind = EreNode::Kind;

// `at_start`: nothing can come before the node in a match; `at_end`: nothing after it. The
// engine takes anchors only there; elsewhere an anchor is left out, which widens the search, and
// `widened` tells the caller to check each line.
std::string Emit(const EreNode& node, const EreEmitOptions& options, bool at_start, bool at_end,
                 bool& widened) {
  switch (node.Type) {
    case Kind::kLeaf:
      return EmitItem(node.Leaf, options);
    case Kind::kConcat: {
      std::string out;
      for (size_t k = 0; k < node.Children.size(); ++k) {
        out += Emit(node.Children[k], options, at_start && k == 0,
                    at_end && k + 1 == node.Children.size(), widened);
      }
      return out;
    }
    case Kind::kAlternation: {
      std::string out = "(?:";
      for (size_t k = 0; k < node.Children.size(); ++k) {
        if (k > 0) {
          out += '|';
        }
        out += Emit(node.Children[k], options, at_start, at_end, widened);
      }
      return out + ")";
    }
    case Kind::kRepeat: {
      bool once = node.Max == 1;  // a ? : the child is met at most once, where the node is
      std::string child =
          Emit(node.Children[0], options, at_start && once, at_end && once, widened);
      if (child.empty() || node.Max == 0) {
        return "";
      }
      std::string count;
      if (node.Min == 0 && node.Max == 1) {
        count = "?";
      } else if (node.Max == EreNode::kUnbounded) {
        count = node.Min == 0 ? "*" : node.Min == 1 ? "+" : "{" + std::to_string(node.Min) + ",}";
      } else if (node.Min == node.Max) {
        count = "{" + std::to_string(node.Min) + "}";
      } else {
        count = "{" + std::to_string(node.Min) + "," + std::to_string(node.Max) + "}";
      }
      return "(?:" + child + ")" + count;
    }
    case Kind::kLineStart:
      if (!at_start || options.Word) {
        widened = true;
        return "";
      }
      return "^";
    case Kind::kLineEnd:
      if (!at_end || options.Word) {
        widened = true;
        return "";
      }
      return "\\x0d?$";  // a carriage return before the line end is the line end's
    case Kind::kWordBoundary:
    case Kind::kWordStart:
    case Kind::kWordEnd:
    case Kind::kNotWordBoundary:
      if (options.WithoutWordAssertions) {
        widened = true;
        return "";
      }
      return node.Type == Kind::kNotWordBoundary ? "\\B" : "\\b";
  }
  return "";
}

bool MatchesEmpty(const EreNode& node) {
  switch (node.Type) {
    case Kind::kLeaf:
      return node.Leaf.Count == PatternItem::Repeat::kStar;
    case Kind::kConcat:
      for (const EreNode& child : node.Children) {
        if (!MatchesEmpty(child)) {
          return false;
        }
      }
      return true;
    case Kind::kAlternation:
      for (const EreNode& child : node.Children) {
        if (MatchesEmpty(child)) {
          return true;
        }
      }
      return false;
    case Kind::kRepeat:
      return node.Min == 0 || MatchesEmpty(node.Children[0]);
    default:
      return false;  // an assertion may fail
  }
}

constexpr uint32_t kWideLimit = 32;  // ranges beyond ASCII that a set may keep exactly

// The members of a leaf as a positive set of code points (raw bytes included), case folded.
CharSet Members(const PatternItem& item, bool ignore_case) {
  CharSet set;
  switch (item.Type) {
    case PatternItem::Kind::kChar:
      set.Add(item.Code, item.Code);
      break;
    case PatternItem::Kind::kAny:
      set.Add('\n', '\n');
      set.Negated = true;
      break;
    case PatternItem::Kind::kSet:
      set = item.Set;
      break;
  }
  if (ignore_case) {
    set.Ranges = FoldRanges(set.Ranges);
  }
  if (set.Negated) {
    set.Add('\n', '\n');
    set.Normalize();
    std::vector<std::pair<uint32_t, uint32_t>> complement;
    uint32_t next = 0;
    for (auto [low, high] : set.Ranges) {
      if (low > next) {
        complement.emplace_back(next, std::min(low - 1, 0x10FFFFu));
      }
      next = std::max(next, high + 1);
      if (next > 0x10FFFF) {
        break;
      }
    }
    if (next <= 0x10FFFF) {
      complement.emplace_back(next, 0x10FFFF);
    }
    set.Ranges = complement;
    set.Negated = false;
  }
  return set;
}

template <typename Change>
EreNode MapLeaves(const EreNode& node, const Change& change) {
  EreNode out = node;
  if (node.Type == Kind::kLeaf) {
    change(out.Leaf);
    return out;
  }
  for (EreNode& child : out.Children) {
    child = MapLeaves(child, change);
  }
  return out;
}

// A leaf whose byte-run form ([^\n]* for .*) reads the same in every text is left alone.
bool IsByteRun(const PatternItem& item) {
  return item.Type == PatternItem::Kind::kAny && item.Count != PatternItem::Repeat::kOnce;
}

}  // namespace

EreNode AsciiOnly(const EreNode& node, bool ignore_case) {
  return MapLeaves(node, [&](PatternItem& item) {
    if (IsByteRun(item)) {
      return;
    }
    CharSet members = Members(item, ignore_case);
    CharSet ascii;
    for (auto [low, high] : members.Ranges) {
      if (low < 0x80) {
        ascii.Add(low, std::min(high, 0x7Fu));
      }
    }
    item.Type = PatternItem::Kind::kSet;
    item.Set = ascii;
  });
}

EreNode WidenLargeSets(const EreNode& node, bool ignore_case, bool& widened) {
  return MapLeaves(node, [&](PatternItem& item) {
    if (IsByteRun(item) || item.Type == PatternItem::Kind::kChar) {
      return;
    }
    CharSet members = Members(item, ignore_case);
    uint32_t wide = 0;
    for (auto [low, high] : members.Ranges) {
      wide += high >= 0x80 && low <= 0x10FFFF;
    }
    if (wide <= kWideLimit) {
      return;
    }
    CharSet kept;
    for (auto [low, high] : members.Ranges) {
      if (low < 0x80) {
        kept.Add(low, std::min(high, 0x7Fu));
      }
      if (high >= kRawByteBase) {
        kept.Add(std::max(low, kRawByteBase), high);
      }
    }
    kept.Add(0x80, 0x10FFFF);
    kept.Normalize();
    item.Type = PatternItem::Kind::kSet;
    item.Set = kept;
    widened = true;
  });
}

std::vector<std::string> EmitEre(const EreNode& node, const EreEmitOptions& options,
                                 bool& widened) {
  std::vector<std::string> out;
  widened = false;
  if (node.Type == Kind::kAlternation) {
    for (const EreNode& child : node.Children) {
      out.push_back(WrapWord(Emit(child, options, true, true, widened), false, false, options));
    }
  } else {
    out.push_back(WrapWord(Emit(node, options, true, true, widened), false, false, options));
  }
  return out;
}

bool EreMatchesEveryLine(const EreNode& node, const EmitOptions& options) {
  return !options.Word && MatchesEmpty(node);
}

}  // namespace grepcom
