// Parser of the extended dialect (see ere_parser.h). It follows GNU grep -E where the standard
// leaves a choice: a repetition operator with nothing before it is ignored, a "{" that does not
// start a valid count stands for itself, a ")" with no group open stands for itself, anchors
// count anywhere, and inside brackets a backslash is an ordinary character. Classes are taken
// from the C library's UTF-8 locale, so they agree with the tools that run in one.
#include "grep/ere_parser.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace grepcom {

namespace {

using Kind = EreNode::Kind;

constexpr int kMaxDepth = 3000;  // levels of the tree: groups and stacked repetitions
constexpr size_t kMaxExpanded = 2000000;

const char* const kClassNames[] = {"alpha", "digit", "alnum", "upper", "lower", "space",
                                   "blank", "punct", "print", "graph", "cntrl", "xdigit"};

// The UTF-8 character-type locale, or null when the C library has none.
locale_t Utf8Locale() {
  static locale_t locale = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      if (locale_t found = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
        return found;
      }
    }
    return static_cast<locale_t>(0);
  }();
  return locale;
}

CharSet ComputeClass(const char* name) {
  CharSet set;
  locale_t locale = Utf8Locale();
  uint32_t last = locale != static_cast<locale_t>(0) ? 0x10FFFF : 0x7F;
  if (locale == static_cast<locale_t>(0)) {
    locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  }
  wctype_t type = wctype_l(name, locale);
  uint32_t run_start = 0;
  bool in_run = false;
  for (uint32_t code = 0; code <= last + 1; ++code) {
    bool member = code <= last && !(code >= 0xD800 && code <= 0xDFFF) &&
                  iswctype_l(static_cast<wint_t>(code), type, locale) != 0;
    if (member && !in_run) {
      run_start = code;
      in_run = true;
    } else if (!member && in_run) {
      set.Add(run_start, code - 1);
      in_run = false;
    }
  }
  set.Normalize();
  return set;
}

EreNode Leaf(PatternItem item) {
  EreNode node;
  node.Type = Kind::kLeaf;
  node.Leaf = std::move(item);
  return node;
}

EreNode SetLeaf(CharSet set) {
  PatternItem item;
  item.Type = PatternItem::Kind::kSet;
  item.Set = std::move(set);
  return Leaf(std::move(item));
}

EreNode CharLeaf(uint32_t code) {
  PatternItem item;
  item.Code = code;
  return Leaf(std::move(item));
}

EreNode Assertion(Kind kind) {
  EreNode node;
  node.Type = kind;
  return node;
}

bool IsAssertion(const EreNode& node) {
  return node.Type != Kind::kLeaf && node.Type != Kind::kConcat &&
         node.Type != Kind::kAlternation && node.Type != Kind::kRepeat;
}

bool IsSimpleCount(int min, int max) {
  return (min == 0 || min == 1) && (max == 1 || max == EreNode::kUnbounded) &&
         !(min == 1 && max == 1);
}

// Folds a repetition into `atom` when it needs no new level; false when it does.
bool Fold(EreNode& atom, int min, int max) {
  if (IsAssertion(atom)) {
    // An assertion repeated is the assertion itself, or nothing when it may be left out.
    if (min == 0) {
      atom = EreNode{};
    }
    return true;
  }
  if (atom.Type == Kind::kLeaf && atom.Leaf.Count == PatternItem::Repeat::kOnce &&
      max == EreNode::kUnbounded && min <= 1) {
    atom.Leaf.Count = min == 0 ? PatternItem::Repeat::kStar : PatternItem::Repeat::kPlus;
    return true;
  }
  if (atom.Type == Kind::kLeaf && atom.Leaf.Count != PatternItem::Repeat::kOnce &&
      IsSimpleCount(min, max)) {
    // x* and x+ under * + ?: x+ stays x+ only under +.
    if (!(atom.Leaf.Count == PatternItem::Repeat::kPlus && min == 1)) {
      atom.Leaf.Count = PatternItem::Repeat::kStar;
    }
    return true;
  }
  if (atom.Type == Kind::kRepeat && IsSimpleCount(atom.Min, atom.Max) && IsSimpleCount(min, max)) {
    atom.Min = atom.Min * min;
    atom.Max = (atom.Max == EreNode::kUnbounded || max == EreNode::kUnbounded) ? EreNode::kUnbounded
                                                                               : atom.Max * max;
    return true;
  }
  return false;
}

// Applies a repetition to `atom`, folding the cases that need no new level.
// `depth` is the height of the atom's tree and grows by one when a level is added. A numbered
// group is never folded: what it matched is its last repetition's.
void Repeat(EreNode& atom, int min, int max, int& depth) {
  if (min == 1 && max == 1) {
    return;
  }
  if (atom.Group == 0 && Fold(atom, min, max)) {
    return;
  }
  EreNode repeat;
  repeat.Type = Kind::kRepeat;
  repeat.Min = min;
  repeat.Max = max;
  repeat.Children.push_back(std::move(atom));
  atom = std::move(repeat);
  ++depth;
}

class Parser {
 public:
  Parser(std::string_view text, std::string& error, bool keep_groups)
      : text_(text), error_(error), keep_groups_(keep_groups) {}

  int Groups() const { return numbered_; }

  bool Parse(EreNode& out) {
    int height = 0;
    if (!ParseAlternation(out, height)) {
      return false;
    }
    if (pos_ < text_.size()) {
      return Fail("unexpected ) in search string");  // not reached: ) at the top is literal
    }
    return true;
  }

 private:
  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

  // A tree that keeps its groups has up to two more levels a group (one around a group that is
  // a group's only content, one for its repetition), so it is checked against a higher limit
  // and holds whenever the tree without them does.
  int MaxDepth() const { return keep_groups_ ? kMaxDepth + 2 * (kMaxDepth / 3) : kMaxDepth; }

  bool AtGroupEnd() const { return groups_ > 0 && pos_ < text_.size() && text_[pos_] == ')'; }

  // `height` is set to the height of the tree built (an over-estimate is fine).
  bool ParseAlternation(EreNode& out, int& height) {
    out = EreNode{};
    out.Type = Kind::kAlternation;
    height = 1;
    while (true) {
      EreNode branch;
      int branch_height = 0;
      if (!ParseConcat(branch, branch_height)) {
        return false;
      }
      height = std::max(height, branch_height + 1);
      out.Children.push_back(std::move(branch));
      if (pos_ < text_.size() && text_[pos_] == '|') {
        ++pos_;
        continue;
      }
      break;
    }
    if (out.Children.size() == 1) {
      EreNode only = std::move(out.Children[0]);
      out = std::move(only);
    }
    return true;
  }

  bool ParseConcat(EreNode& out, int& height) {
    out = EreNode{};
    out.Type = Kind::kConcat;
    height = 1;
    int last_depth = 0;
    while (pos_ < text_.size() && text_[pos_] != '|' && !AtGroupEnd()) {
      int min = 0;
      int max = 0;
      size_t length = 0;
      if (!ReadCount(min, max, length)) {
        return false;
      }
      if (length > 0) {
        // A repetition with nothing before it (at the start, behind "(" or "|") is ignored.
        pos_ += length;
        if (!out.Children.empty()) {
          Repeat(out.Children.back(), min, max, last_depth);
          if (last_depth > MaxDepth()) {
            return Fail("groups and repetitions nested more than " + std::to_string(kMaxDepth) +
                        " deep in search string");
          }
          height = std::max(height, last_depth + 1);
        }
        continue;
      }
      EreNode atom;
      if (!ParseAtom(atom, last_depth)) {
        return false;
      }
      height = std::max(height, last_depth + 1);
      out.Children.push_back(std::move(atom));
    }
    if (out.Children.size() == 1) {
      EreNode only = std::move(out.Children[0]);
      out = std::move(only);
    }
    return true;
  }

  // Reads a repetition operator at pos_: *, +, ? or a valid {m}, {m,}, {,n}, {m,n}. Sets
  // `length` to 0 when there is none (a "{" that starts no count is an ordinary character).
  bool ReadCount(int& min, int& max, size_t& length) {
    length = 0;
    char c = text_[pos_];
    if (c == '*' || c == '+' || c == '?') {
      min = c == '+' ? 1 : 0;
      max = c == '?' ? 1 : EreNode::kUnbounded;
      length = 1;
      return true;
    }
    if (c != '{') {
      return true;
    }
    size_t at = pos_ + 1;
    auto number = [&](long& value) {
      size_t begin = at;
      value = 0;
      while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9') {
        value = std::min<long>(value * 10 + (text_[at] - '0'), 1L << 30);
        ++at;
      }
      return at > begin;
    };
    long low = 0;
    long high = 0;
    bool have_low = number(low);
    bool comma = at < text_.size() && text_[at] == ',';
    bool have_high = false;
    if (comma) {
      ++at;
      have_high = number(high);
    }
    if (at >= text_.size() || text_[at] != '}' || (!have_low && !comma)) {
      return true;  // no count: the "{" is an ordinary character
    }
    if (!comma) {
      high = low;
      have_high = true;
    }
    if ((have_low && low > kEreMaxRepeat) || (have_high && high > kEreMaxRepeat)) {
      return Fail("repetition count above " + std::to_string(kEreMaxRepeat) + " in search string");
    }
    if (have_high && high < low) {
      return Fail("repetition {" + std::to_string(low) + "," + std::to_string(high) +
                  "} has its minimum above its maximum");
    }
    min = static_cast<int>(low);
    max = have_high ? static_cast<int>(high) : EreNode::kUnbounded;
    length = at + 1 - pos_;
    return true;
  }

  bool ParseAtom(EreNode& out, int& height) {
    char c = text_[pos_];
    height = 1;
    switch (c) {
      case '(':
        return ParseGroup(out, height);
      case '^':
        ++pos_;
        out = Assertion(Kind::kLineStart);
        return true;
      case '$':
        ++pos_;
        out = Assertion(Kind::kLineEnd);
        return true;
      case '.': {
        ++pos_;
        PatternItem item;
        item.Type = PatternItem::Kind::kAny;
        out = Leaf(std::move(item));
        return true;
      }
      case '[': {
        CharSet set;
        if (!ParseBracket(set)) {
          return false;
        }
        out = SetLeaf(std::move(set));
        return true;
      }
      case '\\':
        return ParseEscape(out);
      default:
        out = CharLeaf(ReadCharacter(text_, pos_));
        return true;
    }
  }

  bool ParseGroup(EreNode& out, int& height) {
    if (text_.substr(pos_).starts_with("(?")) {
      std::string_view rest = text_.substr(pos_ + 2);
      const char* name = "(?...) group";
      if (rest.starts_with("=")) {
        name = "look-ahead (?=...)";
      } else if (rest.starts_with("!")) {
        name = "negative look-ahead (?!...)";
      } else if (rest.starts_with("<=")) {
        name = "look-behind (?<=...)";
      } else if (rest.starts_with("<!")) {
        name = "negative look-behind (?<!...)";
      } else if (rest.starts_with(":")) {
        name = "non-capturing group (?:...)";
      }
      return Fail(std::string(name) + " is not supported in extended regular expressions" +
                  (rest.starts_with(":") ? " (a plain ( ) group does the same)" : ""));
    }
    if (groups_ >= kMaxDepth / 3) {
      return Fail("groups nested more than " + std::to_string(kMaxDepth / 3) +
                  " deep in search string");
    }
    ++pos_;
    ++groups_;
    const int number = ++numbered_;
    if (!ParseAlternation(out, height)) {
      return false;
    }
    if (keep_groups_) {
      if (out.Group != 0) {
        // ((x)): the inner group is the node, the outer one a level around it.
        EreNode inner = std::move(out);
        out = EreNode{};
        out.Children.push_back(std::move(inner));
        ++height;
      }
      out.Group = number;
    }
    if (height > MaxDepth()) {
      return Fail("groups and repetitions nested more than " + std::to_string(kMaxDepth) +
                  " deep in search string");
    }
    if (pos_ >= text_.size() || text_[pos_] != ')') {
      return Fail("unclosed ( in search string");
    }
    ++pos_;
    --groups_;
    return true;
  }

  bool ParseEscape(EreNode& out) {
    ++pos_;
    if (pos_ >= text_.size()) {
      return Fail("search string ends with a lone \\");
    }
    char c = text_[pos_];
    if (c >= '1' && c <= '9') {
      return Fail(std::string("back-reference \\") + c +
                  " is not supported: the search engine has no back-references");
    }
    CharSet set;
    switch (c) {
      case 'w':
      case 'W':
        set = WordCharacters();
        set.Negated = c == 'W';
        break;
      case 's':
      case 'S':
        ClassMembers("space", set);
        set.Negated = c == 'S';
        break;
      case 'd':
        set.Add('0', '9');
        break;
      case 'b':
        out = Assertion(Kind::kWordBoundary);
        break;
      case 'B':
        out = Assertion(Kind::kNotWordBoundary);
        break;
      case '<':
        out = Assertion(Kind::kWordStart);
        break;
      case '>':
        out = Assertion(Kind::kWordEnd);
        break;
      case '`':
        out = Assertion(Kind::kLineStart);
        break;
      case '\'':
        out = Assertion(Kind::kLineEnd);
        break;
      default:
        out = CharLeaf(ReadCharacter(text_, pos_));
        return true;
    }
    ++pos_;
    if (!set.Ranges.empty()) {
      out = SetLeaf(std::move(set));
    }
    return true;
  }

  // One end of a range or a single member: a character or a collating symbol [.c.].
  bool ReadBracketCharacter(uint32_t& code) {
    if (text_.substr(pos_).starts_with("[.") || text_.substr(pos_).starts_with("[=")) {
      char kind = text_[pos_ + 1];
      size_t at = pos_ + 2;
      if (at >= text_.size()) {
        return Fail("unclosed [ in search string");
      }
      code = ReadCharacter(text_, at);
      if (at + 1 >= text_.size() || text_[at] != kind || text_[at + 1] != ']') {
        return Fail(std::string("unsupported or unclosed [") + kind + " in search string");
      }
      pos_ = at + 2;
      return true;
    }
    code = ReadCharacter(text_, pos_);
    return true;
  }

  bool ParseBracket(CharSet& set) {
    const char* unclosed = "unclosed [ in search string";
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '^') {
      set.Negated = true;
      ++pos_;
    }
    bool first = true;
    while (true) {
      if (pos_ >= text_.size()) {
        return Fail(unclosed);
      }
      if (text_[pos_] == ']' && !first) {
        ++pos_;
        break;
      }
      first = false;
      if (text_.substr(pos_).starts_with("[:")) {
        size_t close = text_.find(":]", pos_ + 2);
        if (close == std::string_view::npos) {
          return Fail(unclosed);
        }
        std::string_view name = text_.substr(pos_ + 2, close - pos_ - 2);
        CharSet members;
        if (!ClassMembers(name, members)) {
          return Fail("unknown character class [:" + std::string(name) + ":]");
        }
        set.Ranges.insert(set.Ranges.end(), members.Ranges.begin(), members.Ranges.end());
        pos_ = close + 2;
        if (pos_ + 1 < text_.size() && text_[pos_] == '-' && text_[pos_ + 1] != ']') {
          return Fail("a character class cannot start a range");
        }
        continue;
      }
      uint32_t low = 0;
      if (!ReadBracketCharacter(low)) {
        return false;
      }
      uint32_t high = low;
      if (pos_ + 1 < text_.size() && text_[pos_] == '-' && text_[pos_ + 1] != ']') {
        ++pos_;
        if (text_.substr(pos_).starts_with("[:")) {
          return Fail("a character class cannot end a range");
        }
        if (!ReadBracketCharacter(high)) {
          return false;
        }
        if (high < low) {
          return Fail("range out of order in [ ] of search string");
        }
      }
      set.Add(low, high);
    }
    set.Normalize();
    return true;
  }

  std::string_view text_;
  std::string& error_;
  size_t pos_ = 0;
  int groups_ = 0;  // open now
  bool keep_groups_ = false;
  int numbered_ = 0;  // met so far
};

void CollectTraits(const EreNode& node, EreTraits& traits) {
  if (node.Type == Kind::kWordBoundary || node.Type == Kind::kNotWordBoundary) {
    traits.WordAssertions = true;
  }
  if (node.Type == Kind::kWordStart || node.Type == Kind::kWordEnd) {
    traits.WordStartOrEnd = true;
  }
  for (const EreNode& child : node.Children) {
    CollectTraits(child, traits);
  }
}

}  // namespace

bool ClassMembers(std::string_view name, CharSet& out) {
  static std::mutex mutex;
  static std::map<std::string, CharSet, std::less<>> cache;
  const char* const* known = std::find(std::begin(kClassNames), std::end(kClassNames), name);
  if (known == std::end(kClassNames)) {
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex);
  auto found = cache.find(name);
  if (found == cache.end()) {
    found = cache.emplace(std::string(name), ComputeClass(*known)).first;
  }
  out = found->second;
  return true;
}

const CharSet& WordCharacters() {
  static const CharSet word = [] {
    CharSet set;
    ClassMembers("alnum", set);
    set.Add('_', '_');
    set.Normalize();
    return set;
  }();
  return word;
}

size_t EreExpandedSize(const EreNode& node) {
  switch (node.Type) {
    case Kind::kLeaf:
      return 1;
    case Kind::kConcat:
    case Kind::kAlternation: {
      size_t total = node.Children.size();
      for (const EreNode& child : node.Children) {
        total = std::min(total + EreExpandedSize(child), kMaxExpanded + 1);
      }
      return total;
    }
    case Kind::kRepeat: {
      size_t copies = node.Max == EreNode::kUnbounded ? std::max(node.Min, 1) : node.Max;
      size_t child = EreExpandedSize(node.Children[0]);
      if (copies != 0 && child > (kMaxExpanded + 1) / copies) {
        return kMaxExpanded + 1;
      }
      return copies * child + copies;
    }
    default:
      return 1;
  }
}

EreTraits TraitsOf(const EreNode& node) {
  EreTraits traits;
  CollectTraits(node, traits);
  return traits;
}

bool ParseEre(std::string_view text, EreNode& out, std::string& error, int* group_count) {
  Parser parser(text, error, group_count != nullptr);
  if (!parser.Parse(out)) {
    return false;
  }
  if (group_count != nullptr) {
    // Only what a group took is looked for in such a tree, not written out, so its size does
    // not count.
    *group_count = parser.Groups();
    return true;
  }
  if (EreExpandedSize(out) > kMaxExpanded) {
    error = "search string too large: its repetitions written out exceed " +
            std::to_string(kMaxExpanded) + " items";
    return false;
  }
  return true;
}

}  // namespace grepcom
