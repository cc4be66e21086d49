// The option set of GREP.COM and the command-line parser. An option argument is a run of letters,
// each optionally followed by "+" or "-", and w may carry a word-character set in brackets. The
// parser starts from the stored defaults (defaults_store.h); help_text.h shows the result.
#ifndef GREP_OPTIONS_H_
#define GREP_OPTIONS_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
  bool Extended = false;     // e (an addition: extended regular expressions)
  std::string WordSet = "[0-9A-Z_a-z]";

  bool operator==(const Options&) const = default;
};

// One option letter and the field it switches; the order is the order of the help text.
struct OptionLetter {
  char Letter;
  bool Options::*Field;
  const char* Meaning;
};
extern const OptionLetter kOptionLetters[12];

// Applies one option argument (with its leading "-") to `options`. Returns an error text, or
// nothing when the argument was well formed.
std::optional<std::string> ApplyOptionArgument(std::string_view argument, Options& options);

// The option letters in help order with their states ("-r+c-v-...w-"), u left out. It reads back
// with ApplyOptionArgument; the set is kept apart.
std::string OptionStateText(const Options& options);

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
