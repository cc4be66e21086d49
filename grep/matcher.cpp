// The vectorscan matcher. A search string becomes one or two databases: one for UTF-8 text and,
// only when the search treats characters beyond ASCII differently from bytes, one for text that is
// not valid UTF-8. A scanner checks each block's validity only in that second case.
#include "grep/matcher.h"

#include <hs.h>

#include <climits>

#include "grep/pattern.h"
#include "grep/pattern_emitter.h"
#include "grep/utf8.h"

namespace grepcom {

namespace {

struct DatabaseDeleter {
  void operator()(hs_database_t* database) const { hs_free_database(database); }
};
using Database = std::unique_ptr<hs_database_t, DatabaseDeleter>;

struct ScratchDeleter {
  void operator()(hs_scratch_t* scratch) const { hs_free_scratch(scratch); }
};
using Scratch = std::unique_ptr<hs_scratch_t, ScratchDeleter>;

Database Compile(const std::string& expression, std::string& error) {
  hs_database_t* database = nullptr;
  hs_compile_error_t* compile_error = nullptr;
  unsigned flags = HS_FLAG_MULTILINE | HS_FLAG_ALLOWEMPTY;
  if (hs_compile(expression.c_str(), flags, HS_MODE_BLOCK, nullptr, &database, &compile_error) !=
      HS_SUCCESS) {
    error = "cannot compile the search string: ";
    error += compile_error != nullptr ? compile_error->message : "unknown engine error";
    hs_free_compile_error(compile_error);
    return nullptr;
  }
  return Database(database);
}

class EveryLineScanner : public Scanner {
 public:
  bool Scan(const char*, size_t, MatchSink&) override { return true; }
  bool MatchesEveryLine() const override { return true; }
};

class VectorscanScanner : public Scanner {
 public:
  VectorscanScanner(const hs_database_t* utf8, const hs_database_t* bytes, Scratch scratch)
      : utf8_(utf8), bytes_(bytes), scratch_(std::move(scratch)) {}

  bool Scan(const char* data, size_t length, MatchSink& sink) override {
    const hs_database_t* database = utf8_;
    if (bytes_ != nullptr && !IsValidUtf8(data, length)) {
      database = bytes_;
    }
    if (length > UINT_MAX) {
      return false;
    }
    hs_error_t result = hs_scan(database, data, static_cast<unsigned>(length), 0, scratch_.get(),
                                &VectorscanScanner::OnMatch, &sink);
    return result == HS_SUCCESS || result == HS_SCAN_TERMINATED;
  }

 private:
  static int OnMatch(unsigned, unsigned long long, unsigned long long to, unsigned, void* context) {
    return static_cast<MatchSink*>(context)->OnMatch(static_cast<size_t>(to)) ? 0 : 1;
  }

  const hs_database_t* utf8_;
  const hs_database_t* bytes_;
  Scratch scratch_;
};

class VectorscanMatcher : public Matcher {
 public:
  VectorscanMatcher(Database utf8, Database bytes, bool every_line)
      : utf8_(std::move(utf8)), bytes_(std::move(bytes)), every_line_(every_line) {}

  std::unique_ptr<Scanner> NewScanner() const override {
    if (every_line_) {
      return std::make_unique<EveryLineScanner>();
    }
    hs_scratch_t* scratch = nullptr;
    if (hs_alloc_scratch(utf8_.get(), &scratch) != HS_SUCCESS ||
        (bytes_ && hs_alloc_scratch(bytes_.get(), &scratch) != HS_SUCCESS)) {
      hs_free_scratch(scratch);
      return nullptr;
    }
    return std::make_unique<VectorscanScanner>(utf8_.get(), bytes_.get(), Scratch(scratch));
  }

 private:
  Database utf8_;
  Database bytes_;
  bool every_line_;
};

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
  if (emit.Word && ParseBracketSet(options.WordSet, emit.WordSet, error) == 0) {
    error = "bad word-character set " + options.WordSet + ": " + error;
    return nullptr;
  }
  if (MatchesEveryLine(pattern, emit)) {
    return std::make_unique<VectorscanMatcher>(nullptr, nullptr, true);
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
  if (byte_expression != utf8_expression) {
    bytes = Compile(byte_expression, error);
    if (!bytes) {
      return nullptr;
    }
  }
  return std::make_unique<VectorscanMatcher>(std::move(utf8), std::move(bytes), false);
}

}  // namespace grepcom
