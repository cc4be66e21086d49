// The option set of GREP.COM and the command-line parser. An option argument is a run of letters,
// each optionally followed by "+" or "-", and w may carry a word-character set in brackets; the
// letters and how each is read are one table (option_letters.h). The parser starts from the
// stored defaults (defaults_store.h); help_text.h shows the result.
#ifndef GREP_OPTIONS_H_
#define GREP_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/option_letters.h"

namespace grepcom {

struct Options {
  bool Regex = true;         // r
  bool CountOnly = false;    // c
  bool Invert = false;       // v
  bool Recurse = false;      // d
  bool Update = false;       // u
  bool UnixFormat = false;   // o
  bool NamesOnly = false;    // l
  bool LineNumbers = false;  // n
  bool IgnoreCase = false;   // i
  bool Verbose = false;      // z
  bool WordSearch = false;   // w
  bool Extended = false;     // e
  bool IgnoreFiles = false;  // g
  bool Archives = false;     // a
  std::string WordSet = "[0-9A-Z_a-z]";
  // x<N>: N lines before and after each selected line; -1 when off (x-). x0 shows no more
  // lines, only the "--" between selected lines that do not touch.
  int ContextLines = -1;

  bool operator==(const Options&) const = default;
};

struct CommandLine {
  Options Opts;
  bool Help = false;
  std::optional<std::string> SearchString;
  std::vector<std::string> Masks;
};

// Parses argv[1..] starting from `defaults`. Returns an error text on failure.
std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const Options& defaults, CommandLine& out);

}  // namespace grepcom

#endif  // GREP_OPTIONS_H_
