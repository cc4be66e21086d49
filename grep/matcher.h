// The matcher: compiled search strings and the scanners that run them over a block of whole
// lines, reporting where matches end. The searcher (searcher.h) turns match ends into lines;
// tests give it simpler scanners. The engine is vectorscan in block mode with multi-line anchors.
#ifndef GREP_MATCHER_H_
#define GREP_MATCHER_H_

#include <cstddef>
#include <memory>
#include <string>

#include "grep/options.h"

namespace grepcom {

class MatchSink {
 public:
  virtual ~MatchSink() = default;
  // Called with the offset just past each match, in order; returns false to stop the scan.
  virtual bool OnMatch(size_t end) = 0;
};

// One line too long to hold, scanned piece by piece; Matched tells, once Finish has been
// called, whether the line matches.
class LineStream {
 public:
  virtual ~LineStream() = default;
  virtual bool Feed(const char* data, size_t length) = 0;  // false on an engine failure
  virtual bool Finish() = 0;
  bool Matched = false;
};

class Scanner {
 public:
  virtual ~Scanner() = default;
  // Scans data[0, length), which starts at a line start. Returns false on an engine failure.
  virtual bool Scan(const char* data, size_t length, MatchSink& sink) = 0;
  // True when every line matches, so the scan can be skipped.
  virtual bool MatchesEveryLine() const { return false; }
  // Starts a long line, in the UTF-8 text mode or the byte mode; null on an engine failure.
  virtual std::unique_ptr<LineStream> StartLine(bool utf8) = 0;
};

// Shared, read-only compiled search; each thread makes its own scanner.
class Matcher {
 public:
  virtual ~Matcher() = default;
  virtual std::unique_ptr<Scanner> NewScanner() const = 0;
};

// Compiles the search string under `options` (r, i, w and the set). Returns null with a message
// in `error` for a malformed or uncompilable search string.
std::unique_ptr<Matcher> CompileMatcher(const std::string& search, const Options& options,
                                        std::string& error);

}  // namespace grepcom

#endif  // GREP_MATCHER_H_
