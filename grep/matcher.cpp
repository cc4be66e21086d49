// The vectorscan matcher. A search string becomes one or two databases: one for UTF-8 text and,
// only when the search treats characters beyond ASCII differently from bytes, one for text that is
// not valid UTF-8. A scanner checks each block's validity only in that second case.
#include "grep/matcher.h"

#include <hs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>

#include "grep/case_fold.h"
#include "grep/ere_emitter.h"
#include "grep/ere_parser.h"
#include "grep/match_finder.h"
#include "grep/pattern.h"
#include "grep/pattern_emitter.h"
#include "grep/utf8.h"

namespace grepcom {

namespace {

struct DatabaseDeleter {
  // hs_compile allocates the database inside the library, so it has to go back through
  // hs_free_database and not through delete.
  void operator()(hs_database_t* database) const { hs_free_database(database); }
};
using Database = std::unique_ptr<hs_database_t, DatabaseDeleter>;

struct ScratchDeleter {
  void operator()(hs_scratch_t* scratch) const { hs_free_scratch(scratch); }
};
using Scratch = std::unique_ptr<hs_scratch_t, ScratchDeleter>;

Database Compile(const std::vector<std::string>& expressions, std::string& error, unsigned mode,
                 bool& never_matches) {
  never_matches = false;
  hs_database_t* database = nullptr;
  hs_compile_error_t* compile_error = nullptr;
  unsigned flags = HS_FLAG_MULTILINE | HS_FLAG_ALLOWEMPTY;
  if (mode == HS_MODE_STREAM) {
    flags |= HS_FLAG_SINGLEMATCH;
  }
  std::vector<const char*> texts;
  for (const std::string& expression : expressions) {
    texts.push_back(expression.c_str());
  }
  std::vector<unsigned> all_flags(expressions.size(), flags);
  std::vector<unsigned> ids(expressions.size());
  for (size_t k = 0; k < ids.size(); ++k) {
    ids[k] = static_cast<unsigned>(k);  // one report per expression compiles far faster
  }
  while (hs_compile_multi(texts.data(), all_flags.data(), ids.data(),
                          static_cast<unsigned>(texts.size()), mode, nullptr, &database,
                          &compile_error) != HS_SUCCESS) {
    // An alternative that can never match (a\bb) is left out; when none is left, so is the
    // database, and nothing matches.
    int failed = compile_error != nullptr ? compile_error->expression : -1;
    if (failed >= 0 && static_cast<size_t>(failed) < texts.size() &&
        std::string_view(compile_error->message).starts_with("Pattern can never match")) {
      hs_free_compile_error(compile_error);
      compile_error = nullptr;
      texts.erase(texts.begin() + failed);
      all_flags.pop_back();
      ids.pop_back();
      if (texts.empty()) {
        never_matches = true;
        return nullptr;
      }
      continue;
    }
    error = "cannot compile the search string: ";
    error += compile_error != nullptr ? compile_error->message : "unknown engine error";
    hs_free_compile_error(compile_error);
    return nullptr;
  }
  return Database(database);
}

// Null with `error` empty when the search can never match.
Database Compile(const std::vector<std::string>& expressions, std::string& error,
                 unsigned mode = HS_MODE_BLOCK) {
  bool never_matches = false;
  return Compile(expressions, error, mode, never_matches);
}

Database Compile(const std::string& expression, std::string& error, unsigned mode = HS_MODE_BLOCK) {
  return Compile(std::vector<std::string>{expression}, error, mode);
}

bool IsAscii(const char* data, size_t length) {
  uint64_t seen = 0;
  size_t k = 0;
  for (; k + 8 <= length; k += 8) {
    uint64_t word;
    std::memcpy(&word, data + k, 8);
    seen |= word;
  }
  for (; k < length; ++k) {
    seen |= static_cast<unsigned char>(data[k]);
  }
  return (seen & 0x8080808080808080ull) == 0;
}

class EveryLineStream : public LineStream {
 public:
  // Nothing is read here. Matched is set in Finish, which is when callers may look at it.
  bool Feed(const char*, size_t) override { return true; }
  bool Finish() override {
    Matched = true;
    return true;
  }
};

class EveryLineScanner : public Scanner {
 public:
  bool Scan(const char*, size_t, MatchSink&) override { return true; }
  bool MatchesEveryLine() const override { return true; }
  std::unique_ptr<LineStream> StartLine(bool) override {
    return std::make_unique<EveryLineStream>();
  }
};

class NoLineScanner : public Scanner {
 public:
  bool Scan(const char*, size_t, MatchSink&) override { return true; }
  std::unique_ptr<LineStream> StartLine(bool) override { return std::make_unique<NoLineStream>(); }

 private:
  class NoLineStream : public LineStream {
   public:
    bool Feed(const char*, size_t) override { return true; }
    bool Finish() override { return true; }
  };
};

class NoLineMatcher : public Matcher {
 public:
  std::unique_ptr<Scanner> NewScanner() const override { return std::make_unique<NoLineScanner>(); }
};

// The databases for long lines, compiled when the first one is met: streaming mode, with the
// whole search (word boundaries included) in the pattern.
struct StreamDatabases {
  std::vector<std::string> Utf8Expression;
  std::vector<std::string> ByteExpression;
  std::once_flag Once;
  Database Utf8;
  Database Bytes;
};

// Runs one long line through an open engine stream. It owns the stream but only borrows the
// scanner's scratch, so it must be finished with before that scanner is destroyed or starts
// another line, which may replace the scratch.
class VectorscanLineStream : public LineStream {
 public:
  VectorscanLineStream(hs_stream_t* stream, hs_scratch_t* scratch)
      : stream_(stream), scratch_(scratch) {}
  ~VectorscanLineStream() override {
    if (stream_ != nullptr) {
      // Reached when the stream was dropped before Finish closed it. With a null callback the
      // engine discards matches still pending at the end.
      hs_close_stream(stream_, scratch_, nullptr, nullptr);
    }
  }
  bool Feed(const char* data, size_t length) override {
    while (length > 0 && !Matched) {
      // The engine takes an unsigned length, so larger input goes in pieces of at most 1 GiB: 2.5
      // GiB makes three calls. The loop ends at the first match, since later bytes cannot change
      // the answer.
      unsigned piece = static_cast<unsigned>(std::min<size_t>(length, 1u << 30));
      hs_error_t result = hs_scan_stream(stream_, data, piece, 0, scratch_, &OnMatch, this);
      // HS_SCAN_TERMINATED only means that OnMatch asked to stop, so it counts as success.
      if (result != HS_SUCCESS && result != HS_SCAN_TERMINATED) {
        return false;
      }
      data += piece;
      length -= piece;
    }
    return true;
  }
  bool Finish() override {
    // The line end lets "$" and a word's closing boundary match at the line's end.
    static const char kLineEnd = '\n';
    if (!Feed(&kLineEnd, 1)) {
      return false;
    }
    // Closing can still report matches that depend on the end of the data, so OnMatch is passed
    // again. Clearing stream_ afterwards keeps the destructor from closing it a second time.
    hs_error_t result = hs_close_stream(stream_, scratch_, &OnMatch, this);
    stream_ = nullptr;
    return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
  }

 private:
  static int OnMatch(unsigned, unsigned long long, unsigned long long, unsigned, void* context) {
    static_cast<VectorscanLineStream*>(context)->Matched = true;
    // A nonzero return tells the engine to stop scanning.
    return 1;
  }
  hs_stream_t* stream_;
  hs_scratch_t* scratch_;
};

// Word search for a search string of one fixed length over an ASCII word set: the engine looks
// for the string alone, and each match is kept only when the bytes beside it are not word bytes.
// With one length every match end has one start, so no match that qualifies is missed; a byte
// beside a match that belongs to a longer UTF-8 character is never in an ASCII set.
struct WordCheck {
  size_t Length = 0;
  std::array<bool, 256> WordByte{};
  bool Before = true;  // the byte before a match is checked
  bool After = true;   // the byte after it
  // A byte beyond ASCII beside a match is read with the UTF-8 character it belongs to, which
  // is a word character when it is a letter or a digit (\b's reading, not word search's).
  bool Unicode = false;
};

// Whether the UTF-8 character that ends just before `pos`, or starts at `pos`, is a letter or a
// digit; a byte that is no part of one is not.
bool WordCharacterBefore(const char* data, size_t pos) {
  for (size_t back = 1; back <= 4 && back <= pos; ++back) {
    if ((static_cast<unsigned char>(data[pos - back]) & 0xC0) != 0x80) {
      uint32_t code = 0;
      return DecodeUtf8(std::string_view(data + pos - back, back), code) == back &&
             WordCharacters().Contains(code);
    }
  }
  return false;
}

bool WordCharacterAt(const char* data, size_t length, size_t pos) {
  uint32_t code = 0;
  return DecodeUtf8(std::string_view(data + pos, std::min<size_t>(4, length - pos)), code) > 0 &&
         WordCharacters().Contains(code);
}

class WordBoundarySink : public MatchSink {
 public:
  WordBoundarySink(const char* data, size_t length, const WordCheck& check, MatchSink& inner)
      : data_(data), length_(length), check_(check), inner_(inner) {}

  bool OnMatch(size_t end) override {
    size_t start = end - check_.Length;
    if (check_.Before && start > 0) {
      unsigned char byte = static_cast<unsigned char>(data_[start - 1]);
      if (check_.WordByte[byte] ||
          (check_.Unicode && byte >= 0x80 && WordCharacterBefore(data_, start))) {
        return true;
      }
    }
    if (check_.After && end < length_) {
      unsigned char byte = static_cast<unsigned char>(data_[end]);
      if (check_.WordByte[byte] ||
          (check_.Unicode && byte >= 0x80 && WordCharacterAt(data_, length_, end))) {
        return true;
      }
    }
    return inner_.OnMatch(end);
  }

 private:
  const char* data_;
  size_t length_;
  const WordCheck& check_;
  MatchSink& inner_;
};

// The check of each line found for an extended expression the engine can only widen: the finder
// runs the expression exactly. On ASCII text only \< \> and anchors the engine cannot place need
// it (AllLines); on other text the engine's \b and \B are left out and every line needs it.
struct LineCheck {
  std::string Search;
  FinderOptions Finder;
  bool AllLines = false;
  bool Literal = false;  // the line need only hold Search's bytes

  bool Selects(std::string_view line, const MatchFinder* finder) const {
    if (Literal) {
      return memmem(line.data(), line.size(), Search.data(), Search.size()) != nullptr;
    }
    return finder->LineMatches(line);
  }
};

class CheckedLineSink : public MatchSink {
 public:
  CheckedLineSink(const char* data, size_t length, const LineCheck& check,
                  const MatchFinder* finder, MatchSink& inner)
      : data_(data), length_(length), check_(check), finder_(finder), inner_(inner) {}

  bool OnMatch(size_t end) override {
    if (end == length_ && length_ > 0 && data_[length_ - 1] == '\n') {
      return inner_.OnMatch(end);  // the empty place behind the last line end is no line
    }
    if (line_start_ == kUnset || end < line_start_ || end > line_end_) {
      const void* previous = memrchr(data_, '\n', end);
      line_start_ = previous ? static_cast<const char*>(previous) - data_ + 1 : 0;
      const void* next = std::memchr(data_ + end, '\n', length_ - end);
      line_end_ = next ? static_cast<const char*>(next) - data_ : length_;
      selected_ =
          check_.Selects(std::string_view(data_ + line_start_, line_end_ - line_start_), finder_);
    }
    return selected_ ? inner_.OnMatch(end) : true;
  }

 private:
  static constexpr size_t kUnset = static_cast<size_t>(-1);
  const char* data_;
  size_t length_;
  const LineCheck& check_;
  const MatchFinder* finder_;
  MatchSink& inner_;
  size_t line_start_ = kUnset;
  size_t line_end_ = 0;
  bool selected_ = false;
};

// A match that ends just behind the "\r" of a "\r\n" line end took that "\r" as text (b., b\s)
// or met "$" there; the finder, which reads the line without it, tells which.
class LineEndReturnSink : public MatchSink {
 public:
  LineEndReturnSink(const char* data, size_t length, const MatchFinder* finder, MatchSink& inner)
      : data_(data), length_(length), finder_(finder), inner_(inner) {}

  bool OnMatch(size_t end) override {
    if (end == 0 || end >= length_ || data_[end] != '\n' || data_[end - 1] != '\r') {
      return inner_.OnMatch(end);
    }
    if (end != checked_end_) {
      checked_end_ = end;
      const void* previous = memrchr(data_, '\n', end - 1);
      size_t start = previous ? static_cast<const char*>(previous) - data_ + 1 : 0;
      selected_ = finder_->LineMatches(std::string_view(data_ + start, end - start));
    }
    return selected_ ? inner_.OnMatch(end) : true;
  }

 private:
  const char* data_;
  size_t length_;
  const MatchFinder* finder_;
  MatchSink& inner_;
  size_t checked_end_ = 0;
  bool selected_ = false;
};

// A long line under a line check: kept whole while the engine reads it, then checked.
class CheckedLineStream : public LineStream {
 public:
  static constexpr size_t kLimit = size_t{1} << 30;
  CheckedLineStream(std::unique_ptr<LineStream> inner, const LineCheck& check,
                    const MatchFinder* finder)
      : inner_(std::move(inner)), check_(check), finder_(finder) {}
  bool Feed(const char* data, size_t length) override {
    if (line_.size() + length > kLimit) {
      return false;
    }
    line_.append(data, length);
    return inner_->Feed(data, length);
  }
  bool Finish() override {
    if (!inner_->Finish()) {
      return false;
    }
    Matched = inner_->Matched && check_.Selects(line_, finder_);
    return true;
  }

 private:
  std::unique_ptr<LineStream> inner_;
  const LineCheck& check_;
  const MatchFinder* finder_;
  std::string line_;
};

class VectorscanScanner : public Scanner {
 public:
  // The databases, the word check and the stream databases all belong to the matcher, which must
  // therefore outlive its scanners. Only the scratch is the scanner's own.
  VectorscanScanner(const hs_database_t* utf8, const hs_database_t* bytes, Scratch scratch,
                    const std::optional<WordCheck>& word, StreamDatabases& streams)
      : utf8_(utf8), bytes_(bytes), scratch_(std::move(scratch)), word_(word), streams_(streams) {}

  std::unique_ptr<LineStream> StartLine(bool utf8) override {
    std::call_once(streams_.Once, [this] {
      std::string error;
      streams_.Utf8 = Compile(streams_.Utf8Expression, error, HS_MODE_STREAM);
      if (streams_.ByteExpression != streams_.Utf8Expression) {
        streams_.Bytes = Compile(streams_.ByteExpression, error, HS_MODE_STREAM);
      }
    });
    const hs_database_t* database =
        !utf8 && streams_.Bytes ? streams_.Bytes.get() : streams_.Utf8.get();
    if (database == nullptr) {
      return nullptr;
    }
    hs_scratch_t* scratch = scratch_.release();
    hs_error_t grown = hs_alloc_scratch(database, &scratch);
    scratch_.reset(scratch);
    hs_stream_t* stream = nullptr;
    if (grown != HS_SUCCESS || hs_open_stream(database, 0, &stream) != HS_SUCCESS) {
      return nullptr;
    }
    auto line = std::make_unique<VectorscanLineStream>(stream, scratch_.get());
    if (check_ == nullptr) {
      return line;
    }
    if (!check_->Literal && !Finder()) {
      return nullptr;
    }
    return std::make_unique<CheckedLineStream>(std::move(line), *check_, finder_.get());
  }

  void SetLineCheck(const LineCheck* check, const LineCheck* line_end_check,
                    const hs_database_t* wide_utf8, const hs_database_t* wide_bytes) {
    check_ = check;
    line_end_check_ = line_end_check;
    wide_utf8_ = wide_utf8;
    wide_bytes_ = wide_bytes;
  }

  bool Scan(const char* data, size_t length, MatchSink& sink) override {
    const hs_database_t* database = utf8_;
    bool check_all = check_ != nullptr && check_->AllLines;
    bool wide_text = false;
    if (wide_utf8_ != nullptr && !word_ && !IsAscii(data, length)) {
      database = wide_bytes_ != nullptr && !IsValidUtf8(data, length) ? wide_bytes_ : wide_utf8_;
      check_all = true;
      wide_text = true;
    } else if (bytes_ != nullptr && !IsValidUtf8(data, length)) {
      database = bytes_;
    }
    if (length > UINT_MAX) {
      return false;
    }
    std::optional<WordBoundarySink> checked;
    std::optional<CheckedLineSink> checked_line;
    MatchSink* target = &sink;
    if (word_ && !wide_text) {
      checked.emplace(data, length, *word_, sink);
      target = &*checked;
    } else if (check_all) {
      if (!check_->Literal && !Finder()) {
        return false;
      }
      checked_line.emplace(data, length, *check_, finder_.get(), sink);
      target = &*checked_line;
    }
    std::optional<LineEndReturnSink> line_end;
    if (line_end_check_ != nullptr && !check_all) {
      if (!LineEndFinder()) {
        return false;
      }
      line_end.emplace(data, length, line_end_finder_.get(), *target);
      target = &*line_end;
    }
    if (length <= kTail) {
      hs_error_t result = hs_scan(database, data, static_cast<unsigned>(length), 0, scratch_.get(),
                                  &VectorscanScanner::OnMatch, target);
      return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
    }
    // The block's last lines, from `cut` on, are scanned again in a copy followed by line ends,
    // and each match end is taken from one scan only.
    const void* before_tail = memrchr(data, '\n', length - kTail);
    size_t cut = before_tail ? static_cast<const char*>(before_tail) - data + 1 : 0;
    PartSink head(*target, 0, cut);
    hs_error_t result = hs_scan(database, data, static_cast<unsigned>(length), 0, scratch_.get(),
                                &VectorscanScanner::OnMatch, &head);
    if (result != HS_SUCCESS) {
      return result == HS_SCAN_TERMINATED;
    }
    tail_.assign(data + cut, length - cut);
    tail_.append(kTail, '\n');
    PartSink tail(*target, cut, length + 1);
    result = hs_scan(database, tail_.data(), static_cast<unsigned>(tail_.size()), 0, scratch_.get(),
                     &VectorscanScanner::OnMatch, &tail);
    return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
  }

 private:
  // The engine's scan for a pair of bytes from small sets (a[bc], \xc7[\x84-\x86]) misses a
  // match that ends within the last 32 bytes of a block longer than 64, so a block's last lines
  // are scanned with line ends behind them.
  static constexpr size_t kTail = 64;

  // The match ends of one scan that lie in [from, to) once `shift` is added.
  class PartSink : public MatchSink {
   public:
    PartSink(MatchSink& inner, size_t shift, size_t to) : inner_(inner), shift_(shift), to_(to) {}
    bool OnMatch(size_t end) override {
      end += shift_;
      if (end >= to_) {
        return true;
      }
      return inner_.OnMatch(end);
    }

   private:
    MatchSink& inner_;
    size_t shift_;
    size_t to_;
  };

  static int OnMatch(unsigned, unsigned long long, unsigned long long to, unsigned, void* context) {
    // The two conventions are opposite: a sink returns true to go on, the engine goes on at 0.
    return static_cast<MatchSink*>(context)->OnMatch(static_cast<size_t>(to)) ? 0 : 1;
  }

  const MatchFinder* LineEndFinder() {
    if (!line_end_finder_) {
      std::string error;
      line_end_finder_ =
          MatchFinder::Create(line_end_check_->Search, line_end_check_->Finder, error);
    }
    return line_end_finder_.get();
  }

  // The scanner's own finder (a finder keeps state while it runs), made when first needed.
  const MatchFinder* Finder() {
    if (!finder_) {
      std::string error;
      finder_ = MatchFinder::Create(check_->Search, check_->Finder, error);
    }
    return finder_.get();
  }

  const hs_database_t* utf8_;
  const hs_database_t* bytes_;
  Scratch scratch_;
  const std::optional<WordCheck>& word_;
  StreamDatabases& streams_;
  const LineCheck* check_ = nullptr;
  const hs_database_t* wide_utf8_ = nullptr;
  const hs_database_t* wide_bytes_ = nullptr;
  std::unique_ptr<MatchFinder> finder_;
  const LineCheck* line_end_check_ = nullptr;
  std::unique_ptr<MatchFinder> line_end_finder_;
  std::string tail_;  // the copy of a block's last lines
};

class VectorscanMatcher : public Matcher {
 public:
  VectorscanMatcher(Database utf8, Database bytes, bool every_line,
                    std::optional<WordCheck> word = std::nullopt)
      : utf8_(std::move(utf8)),
        bytes_(std::move(bytes)),
        every_line_(every_line),
        word_(std::move(word)) {}

  std::unique_ptr<Scanner> NewScanner() const override {
    if (every_line_) {
      return std::make_unique<EveryLineScanner>();
    }
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(utf8_.get(), &scratch) != HS_SUCCESS ||
        (bytes_ && hs_alloc_scratch(bytes_.get(), &scratch) != HS_SUCCESS) ||
        (wide_utf8_ && hs_alloc_scratch(wide_utf8_.get(), &scratch) != HS_SUCCESS) ||
        (wide_bytes_ && hs_alloc_scratch(wide_bytes_.get(), &scratch) != HS_SUCCESS)) {
      hs_free_scratch(scratch);
      return nullptr;
    }
    auto scanner = std::make_unique<VectorscanScanner>(utf8_.get(), bytes_.get(), Scratch(scratch),
                                                       word_, *streams_);
    scanner->SetLineCheck(check_.get(), line_end_check_.get(), wide_utf8_.get(), wide_bytes_.get());
    return scanner;
  }

  std::unique_ptr<StreamDatabases> streams_ = std::make_unique<StreamDatabases>();
  std::unique_ptr<LineCheck> check_;
  std::unique_ptr<LineCheck> line_end_check_;  // for matches that end behind a "\r\n"'s "\r"
  Database wide_utf8_;                         // for text beyond ASCII when \b or \B is used
  Database wide_bytes_;

 private:
  Database utf8_;
  Database bytes_;
  bool every_line_;
  std::optional<WordCheck> word_;
};

// The byte length every match of `pattern` has, or 0 when matches can differ in length.
size_t FixedLength(const Pattern& pattern, bool ignore_case) {
  // 0 doubles as "no fixed length", which is also the answer for a pattern without items.
  if (pattern.AnchorEnd || pattern.Items.empty()) {
    return 0;
  }
  size_t total = 0;
  for (const PatternItem& item : pattern.Items) {
    if (item.Count != PatternItem::Repeat::kOnce) {
      return 0;
    }
    if (item.Type == PatternItem::Kind::kChar) {
      // UTF-8 length of a code point; codes from kRawByteBase up stand for one raw byte. "é"
      // (U+00E9) gives 2.
      auto length_of = [](uint32_t code) -> size_t {
        if (code >= kRawByteBase || code < 0x80) {
          return 1;
        }
        return code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
      };
      size_t length = length_of(item.Code);
      if (ignore_case && item.Code < kRawByteBase) {
        // A case variant may be encoded in another length: "k" takes 1 byte, the Kelvin sign
        // U+212A takes 3, and such a search has no fixed length.
        for (uint32_t other : CaseOrbit(item.Code)) {
          if (length_of(other) != length) {
            return 0;
          }
        }
      }
      total += length;
    } else if (item.Type == PatternItem::Kind::kSet && !item.Set.Negated && !ignore_case) {
      for (auto [low, high] : item.Set.Ranges) {
        if (high >= 0x80) {
          return 0;
        }
      }
      total += 1;
    } else {
      return 0;
    }
  }
  return total;
}

// The word check for a fixed-length search over an ASCII word set, if it applies.
std::optional<WordCheck> MakeWordCheck(const Pattern& pattern, const EmitOptions& emit) {
  // A negated word set contains characters beyond ASCII, which a table of single bytes cannot tell
  // apart.
  if (!emit.Word || emit.WordSet.Negated) {
    return std::nullopt;
  }
  WordCheck check;
  check.Length = FixedLength(pattern, emit.IgnoreCase);
  if (check.Length == 0) {
    return std::nullopt;
  }
  for (auto [low, high] : emit.WordSet.Ranges) {
    if (high >= 0x80) {
      return std::nullopt;
    }
    for (uint32_t code = low; code <= high; ++code) {
      check.WordByte[code] = true;
    }
  }
  // A block holds many lines, so the neighbour of a match may be the previous or next line end.
  // That must count as a boundary even when a range of the set covers "\n".
  check.WordByte['\n'] = false;
  return check;
}

}  // namespace

namespace {

// A word between word assertions (\bword\b, \bword or word\b) whose first and last characters
// are ASCII word characters: the assertions then only ask whether the characters beside it are
// word characters.
bool BoundedLiteral(const EreNode& tree, bool ignore_case, Pattern& literal,
                    std::optional<WordCheck>& word) {
  if (tree.Type != EreNode::Kind::kConcat || tree.Children.size() < 2) {
    return false;
  }
  const auto& children = tree.Children;
  bool before = children.front().Type == EreNode::Kind::kWordBoundary;
  bool after = children.back().Type == EreNode::Kind::kWordBoundary;
  literal = Pattern{};
  for (size_t k = before ? 1 : 0; k < children.size() - (after ? 1 : 0); ++k) {
    const EreNode& child = children[k];
    if (child.Type != EreNode::Kind::kLeaf || child.Leaf.Type != PatternItem::Kind::kChar ||
        child.Leaf.Count != PatternItem::Repeat::kOnce) {
      return false;
    }
    literal.Items.push_back(child.Leaf);
  }
  auto ascii_word = [](uint32_t code) {
    return code < 0x80 && (std::isalnum(static_cast<int>(code)) || code == '_');
  };
  if (literal.Items.empty() || !(before || after) || !ascii_word(literal.Items.front().Code) ||
      !ascii_word(literal.Items.back().Code)) {
    return false;
  }
  WordCheck check;
  check.Length = FixedLength(literal, ignore_case);
  check.Before = before;
  check.After = after;
  check.Unicode = true;
  for (unsigned b = 0; b < 128; ++b) {
    check.WordByte[b] = ascii_word(b);
  }
  word = check;
  return check.Length > 0;
}

// Compiles one pair of expression sets, for UTF-8 text and for other text; `bytes` stays null
// when the two are alike. False with `never` set when nothing can match.
bool CompilePair(std::vector<std::string>& utf8_expressions,
                 std::vector<std::string>& byte_expressions, Database& utf8, Database& bytes,
                 bool& never, std::string& error) {
  utf8 = Compile(utf8_expressions, error, HS_MODE_BLOCK, never);
  if (!utf8) {
    return false;
  }
  if (byte_expressions != utf8_expressions) {
    // Both forms differ only in how a character beyond ASCII is read, so when the byte form can
    // never match, neither can the other on such text: the UTF-8 form serves for all of it.
    bool bytes_never = false;
    bytes = Compile(byte_expressions, error, HS_MODE_BLOCK, bytes_never);
    if (bytes_never) {
      byte_expressions = utf8_expressions;
    } else if (!bytes) {
      return false;
    }
  }
  return true;
}
enum class WidenedCompile { kCompiled, kNever, kTooLong, kFailed };

// TREE with its large sets widened, emitted in both forms and compiled into UTF8 and BYTES; a
// too-long result (the engine's limit) lets the caller try a shorter prefix.
WidenedCompile CompileWidened(const EreNode& tree, EreEmitOptions emit, bool ignore_case,
                              std::vector<std::string>& utf8_expressions,
                              std::vector<std::string>& byte_expressions, Database& utf8,
                              Database& bytes, std::string& error) {
  bool widened = false;
  EreNode wide = WidenLargeSets(tree, ignore_case, widened);
  emit.Utf8 = true;
  utf8_expressions = EmitEre(wide, emit, widened);
  emit.Utf8 = false;
  byte_expressions = EmitEre(wide, emit, widened);
  bool never = false;
  error.clear();
  if (CompilePair(utf8_expressions, byte_expressions, utf8, bytes, never, error)) {
    return WidenedCompile::kCompiled;
  }
  if (never) {
    return WidenedCompile::kNever;
  }
  return error.find("exceeds limit") == std::string::npos ? WidenedCompile::kFailed
                                                          : WidenedCompile::kTooLong;
}

// A search string too long for the engine: the engine looks for a prefix of it (its first
// items, sets of many characters beyond ASCII widened), as long as it takes, and each line it
// finds is checked for the whole string.
std::unique_ptr<Matcher> CompileByPrefix(const Pattern& pattern, const std::string& search,
                                         const Options& options, std::string& error) {
  size_t keep = std::min<size_t>(pattern.Items.size(), 4000);
  std::vector<std::string> utf8_expressions;
  std::vector<std::string> byte_expressions;
  Database utf8;
  Database bytes;
  while (true) {
    EreNode tree;
    if (pattern.AnchorStart) {
      EreNode start;
      start.Type = EreNode::Kind::kLineStart;
      tree.Children.push_back(start);
    }
    for (size_t k = 0; k < keep; ++k) {
      EreNode leaf;
      leaf.Type = EreNode::Kind::kLeaf;
      leaf.Leaf = pattern.Items[k];
      tree.Children.push_back(std::move(leaf));
    }
    EreEmitOptions emit;
    emit.IgnoreCase = options.IgnoreCase;
    const WidenedCompile result = CompileWidened(tree, emit, options.IgnoreCase, utf8_expressions,
                                                 byte_expressions, utf8, bytes, error);
    if (result == WidenedCompile::kCompiled) {
      break;
    }
    if (result == WidenedCompile::kNever) {
      return std::make_unique<NoLineMatcher>();
    }
    if (result == WidenedCompile::kFailed || keep <= 1) {
      return nullptr;
    }
    keep /= 2;
  }
  auto matcher = std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false);
  matcher->streams_->Utf8Expression = utf8_expressions;
  matcher->streams_->ByteExpression = byte_expressions;
  matcher->check_ = std::make_unique<LineCheck>();
  LineCheck& check = *matcher->check_;
  check.Search = search;
  check.AllLines = true;
  check.Literal = !options.Regex && !options.IgnoreCase && !options.WordSearch;
  check.Finder.Regex = options.Regex;
  check.Finder.IgnoreCase = options.IgnoreCase;
  check.Finder.Word = options.WordSearch;
  check.Finder.WordSet = options.WordSet;
  if (!check.Literal && !MatchFinder::Create(search, check.Finder, error)) {
    return nullptr;
  }
  return matcher;
}

// The same for an extended expression: each top-level alternative that is a sequence keeps
// its first items, word assertions are left out and large sets widened.
std::unique_ptr<Matcher> CompileExtendedByPrefix(const EreNode& tree, const std::string& search,
                                                 const Options& options, std::string& error) {
  EreEmitOptions emit;
  emit.IgnoreCase = options.IgnoreCase;
  emit.WithoutWordAssertions = true;
  std::vector<std::string> utf8_expressions;
  std::vector<std::string> byte_expressions;
  Database utf8;
  Database bytes;
  for (size_t keep = 4000;; keep /= 2) {
    auto shorten = [keep](EreNode& node) {
      if (node.Type == EreNode::Kind::kConcat && node.Children.size() > keep) {
        node.Children.resize(keep);
      }
    };
    EreNode prefix = tree;
    if (prefix.Type == EreNode::Kind::kAlternation) {
      std::for_each(prefix.Children.begin(), prefix.Children.end(), shorten);
    } else {
      shorten(prefix);
    }
    const WidenedCompile result = CompileWidened(prefix, emit, options.IgnoreCase, utf8_expressions,
                                                 byte_expressions, utf8, bytes, error);
    if (result == WidenedCompile::kCompiled) {
      break;
    }
    if (result == WidenedCompile::kNever) {
      return std::make_unique<NoLineMatcher>();
    }
    if (result == WidenedCompile::kFailed || keep <= 1) {
      return nullptr;
    }
  }
  auto matcher = std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false);
  matcher->streams_->Utf8Expression = utf8_expressions;
  matcher->streams_->ByteExpression = byte_expressions;
  matcher->check_ = std::make_unique<LineCheck>();
  LineCheck& check = *matcher->check_;
  check.Search = search;
  check.AllLines = true;
  check.Finder.Extended = true;
  check.Finder.IgnoreCase = options.IgnoreCase;
  check.Finder.Word = options.WordSearch;
  check.Finder.WordSet = options.WordSet;
  if (!MatchFinder::Create(search, check.Finder, error)) {
    return nullptr;
  }
  return matcher;
}

std::unique_ptr<Matcher> CompileExtended(const std::string& search, const Options& options,
                                         std::string& error) {
  EreNode tree;
  if (!ParseEre(search, tree, error)) {
    return nullptr;
  }
  EreEmitOptions emit;
  emit.IgnoreCase = options.IgnoreCase;
  emit.Word = options.WordSearch;
  if (emit.Word && ParseBracketSet(options.WordSet, emit.WordSet, error) == 0) {
    error = WordSetError(options.WordSet, error);
    return nullptr;
  }
  if (EreMatchesEveryLine(tree, emit)) {
    return std::make_unique<VectorscanMatcher>(nullptr, nullptr, true);
  }
  EreTraits traits = TraitsOf(tree);
  bool large_sets = false;
  EreNode wide_tree = WidenLargeSets(tree, options.IgnoreCase, large_sets);
  // With \b or large sets, ASCII text and other text get databases of their own: on ASCII text
  // the engine runs them exactly, on other text a wider form finds lines for the finder to check.
  bool split = traits.WordAssertions || traits.WordStartOrEnd || large_sets;
  bool widened = false;
  std::vector<std::string> utf8_expressions;
  std::vector<std::string> byte_expressions;
  EreNode ascii_tree = split ? AsciiOnly(tree, options.IgnoreCase) : EreNode{};
  emit.Utf8 = true;
  utf8_expressions = EmitEre(split ? ascii_tree : tree, emit, widened);
  emit.Utf8 = false;
  byte_expressions = split ? utf8_expressions : EmitEre(tree, emit, widened);
  Database utf8;
  Database bytes;
  bool never = false;
  if (!CompilePair(utf8_expressions, byte_expressions, utf8, bytes, never, error)) {
    if (error.find("exceeds limit") != std::string::npos) {
      return CompileExtendedByPrefix(tree, search, options, error);
    }
    if (never && !split) {
      return std::make_unique<NoLineMatcher>();
    }
    if (!never) {
      return nullptr;
    }
    // Never on ASCII text; text beyond ASCII may still match. A byte beyond ASCII never
    // appears in ASCII text, so this finds nothing there.
    utf8_expressions = {"[\\x80-\\xff]"};
    byte_expressions = utf8_expressions;
    error.clear();
    if (!CompilePair(utf8_expressions, byte_expressions, utf8, bytes, never, error)) {
      return nullptr;
    }
  }
  // \bword\b: the engine looks for the word alone and the scanner checks the characters beside
  // each match, as word search does; only long lines go the wider way with the finder.
  std::optional<WordCheck> word;
  Pattern literal;
  if (split && !traits.WordStartOrEnd && !large_sets && !widened && !options.WordSearch &&
      BoundedLiteral(tree, options.IgnoreCase, literal, word)) {
    EmitOptions plain;
    plain.IgnoreCase = options.IgnoreCase;
    utf8_expressions = {EmitPattern(literal, plain)};
    byte_expressions = utf8_expressions;
    if (!CompilePair(utf8_expressions, byte_expressions, utf8, bytes, never, error)) {
      return nullptr;
    }
  }
  auto streams = std::make_unique<StreamDatabases>();
  streams->Utf8Expression = utf8_expressions;
  streams->ByteExpression = byte_expressions;
  auto matcher =
      std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false, word);
  if (split) {
    bool wide = false;
    emit.WithoutWordAssertions = true;
    emit.Utf8 = true;
    streams->Utf8Expression = EmitEre(wide_tree, emit, wide);
    emit.Utf8 = false;
    streams->ByteExpression = EmitEre(wide_tree, emit, wide);
    if (!CompilePair(streams->Utf8Expression, streams->ByteExpression, matcher->wide_utf8_,
                     matcher->wide_bytes_, never, error)) {
      if (!never) {
        return nullptr;
      }
      return std::make_unique<NoLineMatcher>();  // even the wider form matches nothing
    }
  }
  matcher->streams_ = std::move(streams);
  if (split || widened) {
    matcher->check_ = std::make_unique<LineCheck>();
    matcher->check_->Search = search;
    matcher->check_->AllLines = traits.WordStartOrEnd || widened;
    FinderOptions& finder = matcher->check_->Finder;
    finder.Extended = true;
    finder.IgnoreCase = options.IgnoreCase;
    finder.Word = options.WordSearch;
    finder.WordSet = options.WordSet;
    // A finder that cannot be made is an error now, not a silent miss during the search.
    if (!MatchFinder::Create(search, finder, error)) {
      return nullptr;
    }
  }
  return matcher;
}

std::unique_ptr<Matcher> CompileLines(const std::string& search, const Options& options,
                                      std::string& error);

// The "\r" of a "\r\n" line end is no text: a match that may have taken it is checked by the
// finder. A literal without a "\r" never ends behind one.
std::unique_ptr<Matcher> WithLineEndCheck(std::unique_ptr<Matcher> matcher,
                                          const std::string& search, const Options& options,
                                          std::string& error) {
  auto* engine = dynamic_cast<VectorscanMatcher*>(matcher.get());
  if (engine == nullptr ||
      (!options.Regex && !options.Extended && search.find('\r') == std::string::npos)) {
    return matcher;
  }
  auto check = std::make_unique<LineCheck>();
  check->Search = search;
  check->Finder.Regex = options.Regex;
  check->Finder.Extended = options.Extended;
  check->Finder.IgnoreCase = options.IgnoreCase;
  check->Finder.Word = options.WordSearch;
  check->Finder.WordSet = options.WordSet;
  if (!MatchFinder::Create(search, check->Finder, error)) {
    return nullptr;
  }
  engine->line_end_check_ = std::move(check);
  return matcher;
}

}  // namespace

std::unique_ptr<Matcher> CompileMatcher(const std::string& search, const Options& options,
                                        std::string& error) {
  std::unique_ptr<Matcher> matcher = CompileLines(search, options, error);
  if (!matcher) {
    return nullptr;
  }
  return WithLineEndCheck(std::move(matcher), search, options, error);
}

namespace {

std::unique_ptr<Matcher> CompileLines(const std::string& search, const Options& options,
                                      std::string& error) {
  if (options.Extended) {
    return CompileExtended(search, options, error);
  }
  Pattern pattern;
  if (!ParsePattern(search, options.Regex, pattern, error)) {
    return nullptr;
  }
  EmitOptions emit;
  emit.IgnoreCase = options.IgnoreCase;
  emit.Word = options.WordSearch;
  if (emit.Word && ParseBracketSet(options.WordSet, emit.WordSet, error) == 0) {
    error = WordSetError(options.WordSet, error);
    return nullptr;
  }
  if (MatchesEveryLine(pattern, emit)) {
    return std::make_unique<VectorscanMatcher>(nullptr, nullptr, true);
  }
  auto streams = std::make_unique<StreamDatabases>();
  emit.Utf8 = true;
  streams->Utf8Expression = {EmitPattern(pattern, emit)};
  emit.Utf8 = false;
  streams->ByteExpression = {EmitPattern(pattern, emit)};
  std::optional<WordCheck> word = MakeWordCheck(pattern, emit);
  if (word) {
    emit.Word = false;  // the scanner checks the neighbours itself
  }
  emit.Utf8 = true;
  std::string utf8_expression = EmitPattern(pattern, emit);
  emit.Utf8 = false;
  std::string byte_expression = EmitPattern(pattern, emit);
  Database utf8 = Compile(utf8_expression, error);
  if (!utf8) {
    if (error.find("exceeds limit") != std::string::npos) {
      return CompileByPrefix(pattern, search, options, error);
    }
    return nullptr;
  }
  Database bytes;
  if (byte_expression != utf8_expression) {
    bytes = Compile(byte_expression, error);
    if (!bytes) {
      if (error.find("exceeds limit") != std::string::npos) {
        return CompileByPrefix(pattern, search, options, error);
      }
      return nullptr;
    }
  }
  auto matcher = std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false,
                                                     std::move(word));
  matcher->streams_ = std::move(streams);
  return matcher;
}

}  // namespace

}  // namespace grepcom
