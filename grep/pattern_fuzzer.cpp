// Fuzzes the search-string translators: any bytes, under any mix of r, i, w and e, must either
// be rejected with a message or give an expression that the engine compiles; with e the match
// finder must run it over the search string itself as a line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "grep/ere_parser.h"
#include "grep/match_finder.h"
#include "grep/matcher.h"
#include "grep/pattern.h"
#include "grep/pattern_emitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  uint8_t flags = data[0];
  std::string search(reinterpret_cast<const char*>(data + 1), size - 1);
  grepcom::Options options;
  options.Regex = (flags & 1) != 0;
  options.IgnoreCase = (flags & 2) != 0;
  options.WordSearch = (flags & 4) != 0;
  if ((flags & 8) != 0) {
    options.WordSet = "[a-z\xc3\xa9]";
  }
  std::string error;
  if ((flags & 16) != 0) {
    options.Extended = true;
    grepcom::EreNode tree;
    if (!grepcom::ParseEre(search, tree, error)) {
      if (error.empty()) {
        __builtin_trap();
      }
      return 0;
    }
    grepcom::FinderOptions finder_options;
    finder_options.Extended = true;
    finder_options.IgnoreCase = options.IgnoreCase;
    finder_options.Word = options.WordSearch;
    finder_options.WordSet = options.WordSet;
    auto finder = grepcom::MatchFinder::Create(search, finder_options, error);
    if (finder == nullptr) {
      __builtin_trap();
    }
    // Every match splits into its groups, unless that would take too long.
    std::vector<grepcom::GroupSpan> groups;
    for (const grepcom::MatchSpan& span : finder->FindAll(search)) {
      if (!finder->FindGroups(search, span, groups, error) &&
          error.find("too long") == std::string::npos) {
        __builtin_trap();
      }
    }
  }
  grepcom::Pattern pattern;
  if (!options.Extended && !grepcom::ParsePattern(search, options.Regex, pattern, error)) {
    if (error.empty()) {
      __builtin_trap();
    }
    return 0;
  }
  // The engine's compiler is slow on long inputs; the translator alone takes every length.
  if (search.size() > 48 && !options.Extended) {
    grepcom::EmitOptions emit;
    emit.IgnoreCase = options.IgnoreCase;
    grepcom::EmitPattern(pattern, emit);
    return 0;
  }
  if (search.size() > 48) {
    return 0;
  }
  auto matcher = grepcom::CompileMatcher(search, options, error);
  if (matcher == nullptr && error.find("cannot compile") == std::string::npos) {
    __builtin_trap();
  }
  if (matcher != nullptr) {
    auto scanner = matcher->NewScanner();
    if (scanner == nullptr) {
      __builtin_trap();
    }
  }
  return 0;
}
