// The vectorscan matcher. A search string becomes one or two databases: one for UTF-8 text and,
// only when the search treats characters beyond ASCII differently from bytes, one for text that is
// not valid UTF-8. A scanner checks each block's validity only in that second case.
#include "grep/matcher.h"

#include <hs.h>

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <optional>

#include "grep/case_fold.h"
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

// Turns one expression into a database for block or streaming mode. On failure it returns null and
// replaces `error` with the engine's message; the compile error object belongs to the caller and
// is freed here once its text has been copied.
Database Compile(const std::string& expression, std::string& error, unsigned mode = HS_MODE_BLOCK) {
  hs_database_t* database = nullptr;
  hs_compile_error_t* compile_error = nullptr;
  // Multi-line mode lets "^" and "$" match at each line inside a block. The engine refuses
  // expressions that can match the empty string unless ALLOWEMPTY is set, and a search such as
  // "x*" may be one.
  unsigned flags = HS_FLAG_MULTILINE | HS_FLAG_ALLOWEMPTY;
  if (mode == HS_MODE_STREAM) {
    // A stream covers a single line and only has to say whether it matches, so one report per
    // stream is enough.
    flags |= HS_FLAG_SINGLEMATCH;
  }
  if (hs_compile(expression.c_str(), flags, mode, nullptr, &database, &compile_error) !=
      HS_SUCCESS) {
    error = "cannot compile the search string: ";
    error += compile_error != nullptr ? compile_error->message : "unknown engine error";
    hs_free_compile_error(compile_error);
    return nullptr;
  }
  return Database(database);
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

// The databases for long lines, compiled when the first one is met: streaming mode, with the
// whole search (word boundaries included) in the pattern.
struct StreamDatabases {
  // Both expressions are filled in by CompileMatcher. The databases stay null until StartLine
  // compiles them under Once, which lets scanners on several threads share this one object.
  std::string Utf8Expression;
  std::string ByteExpression;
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
  // Length is in bytes, not characters; WordByte is indexed by the byte value.
  size_t Length = 0;
  std::array<bool, 256> WordByte{};
};

class WordBoundarySink : public MatchSink {
 public:
  WordBoundarySink(const char* data, size_t length, const WordCheck& check, MatchSink& inner)
      : data_(data), length_(length), check_(check), inner_(inner) {}

  // Recovers the match's start from its end and looks at the byte on either side. For "foo"
  // (Length 3) in "a foo_" the end is 5 and the start 2: the blank at 1 is fine, but "_" at 5 is a
  // word byte, so the match is dropped. Dropping returns true, because false would end the scan
  // before later matches. The block's own start and end count as boundaries.
  bool OnMatch(size_t end) override {
    size_t start = end - check_.Length;
    if (start > 0 && check_.WordByte[static_cast<unsigned char>(data_[start - 1])]) {
      return true;
    }
    if (end < length_ && check_.WordByte[static_cast<unsigned char>(data_[end])]) {
      return true;
    }
    return inner_.OnMatch(end);
  }

 private:
  const char* data_;
  size_t length_;
  const WordCheck& check_;
  MatchSink& inner_;
};

class VectorscanScanner : public Scanner {
 public:
  // The databases, the word check and the stream databases all belong to the matcher, which must
  // therefore outlive its scanners. Only the scratch is the scanner's own.
  VectorscanScanner(const hs_database_t* utf8, const hs_database_t* bytes, Scratch scratch,
                    const std::optional<WordCheck>& word, StreamDatabases& streams)
      : utf8_(utf8), bytes_(bytes), scratch_(std::move(scratch)), word_(word), streams_(streams) {}

  std::unique_ptr<LineStream> StartLine(bool utf8) override {
    // The first long line met by any scanner of this matcher pays for the compilation, and others
    // wait for it. The message is not passed on: a missing UTF-8 database shows up below as a null
    // result.
    std::call_once(streams_.Once, [this] {
      std::string error;
      streams_.Utf8 = Compile(streams_.Utf8Expression, error, HS_MODE_STREAM);
      // When the expressions are equal, Bytes stays null and the UTF-8 database serves both modes.
      if (streams_.ByteExpression != streams_.Utf8Expression) {
        streams_.Bytes = Compile(streams_.ByteExpression, error, HS_MODE_STREAM);
      }
    });
    const hs_database_t* database =
        !utf8 && streams_.Bytes ? streams_.Bytes.get() : streams_.Utf8.get();
    if (database == nullptr) {
      return nullptr;
    }
    // hs_alloc_scratch may free the old scratch and put a larger one in its place, so ownership is
    // released first and whatever pointer comes back is taken over. The grown scratch still works
    // for the block databases.
    hs_scratch_t* scratch = scratch_.release();
    hs_error_t grown = hs_alloc_scratch(database, &scratch);
    scratch_.reset(scratch);
    hs_stream_t* stream = nullptr;
    if (grown != HS_SUCCESS || hs_open_stream(database, 0, &stream) != HS_SUCCESS) {
      return nullptr;
    }
    return std::make_unique<VectorscanLineStream>(stream, scratch_.get());
  }

  bool Scan(const char* data, size_t length, MatchSink& sink) override {
    const hs_database_t* database = utf8_;
    // The choice holds for the whole block: one invalid sequence sends all its lines through the
    // byte database. Without such a database the validity check is skipped.
    if (bytes_ != nullptr && !IsValidUtf8(data, length)) {
      database = bytes_;
    }
    // The engine's length parameter is unsigned int; a longer block is refused rather than cut
    // short by the cast below.
    if (length > UINT_MAX) {
      return false;
    }
    // Lives on the stack for the duration of hs_scan, standing between the engine and the caller's
    // sink when a word check applies.
    std::optional<WordBoundarySink> checked;
    MatchSink* target = &sink;
    if (word_) {
      checked.emplace(data, length, *word_, sink);
      target = &*checked;
    }
    hs_error_t result = hs_scan(database, data, static_cast<unsigned>(length), 0, scratch_.get(),
                                &VectorscanScanner::OnMatch, target);
    return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
  }

 private:
  static int OnMatch(unsigned, unsigned long long, unsigned long long to, unsigned, void* context) {
    // The two conventions are opposite: a sink returns true to go on, the engine goes on at 0.
    return static_cast<MatchSink*>(context)->OnMatch(static_cast<size_t>(to)) ? 0 : 1;
  }

  const hs_database_t* utf8_;
  const hs_database_t* bytes_;
  Scratch scratch_;
  const std::optional<WordCheck>& word_;
  StreamDatabases& streams_;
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
    // Such a matcher holds null databases, so this test must come before any scratch is allocated.
    if (every_line_) {
      return std::make_unique<EveryLineScanner>();
    }
    hs_scratch_t* scratch = nullptr;
    // The second call enlarges the same scratch, so one scratch serves either database. If it
    // fails, the first allocation is freed below.
    if (hs_alloc_scratch(utf8_.get(), &scratch) != HS_SUCCESS ||
        (bytes_ && hs_alloc_scratch(bytes_.get(), &scratch) != HS_SUCCESS)) {
      hs_free_scratch(scratch);
      return nullptr;
    }
    return std::make_unique<VectorscanScanner>(utf8_.get(), bytes_.get(), Scratch(scratch), word_,
                                               *streams_);
  }

  // Public so that CompileMatcher can put the filled-in object here. That has to happen before the
  // first NewScanner, as scanners keep a reference to the object itself.
  std::unique_ptr<StreamDatabases> streams_ = std::make_unique<StreamDatabases>();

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

std::unique_ptr<Matcher> CompileMatcher(const std::string& search, const Options& options,
                                        std::string& error) {
  Pattern pattern;
  if (!ParsePattern(search, options.Regex, pattern, error)) {
    return nullptr;
  }
  EmitOptions emit;
  emit.IgnoreCase = options.IgnoreCase;
  emit.Word = options.WordSearch;
  // The right side of the assignment below is built first, so the parser's message survives inside
  // the new one.
  if (emit.Word && ParseBracketSet(options.WordSet, emit.WordSet, error) == 0) {
    error = "bad word-character set " + options.WordSet + ": " + error;
    return nullptr;
  }
  if (MatchesEveryLine(pattern, emit)) {
    return std::make_unique<VectorscanMatcher>(nullptr, nullptr, true);
  }
  auto streams = std::make_unique<StreamDatabases>();
  emit.Utf8 = true;
  // The stream expressions are emitted while emit.Word still holds the user's choice. A stream
  // gets its line in pieces and has no WordBoundarySink, so its pattern must test the boundaries
  // itself; emitting after Word is cleared would lose them.
  streams->Utf8Expression = EmitPattern(pattern, emit);
  emit.Utf8 = false;
  streams->ByteExpression = EmitPattern(pattern, emit);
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
    return nullptr;
  }
  Database bytes;
  // Equal expressions mean both kinds of text are searched alike. Leaving `bytes` null then saves
  // the second compilation and the validity check of each block.
  if (byte_expression != utf8_expression) {
    bytes = Compile(byte_expression, error);
    if (!bytes) {
      return nullptr;
    }
  }
  auto matcher = std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false,
                                                     std::move(word));
  matcher->streams_ = std::move(streams);
  return matcher;
}

}  // namespace grepcom
