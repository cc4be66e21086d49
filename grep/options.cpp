// Option letters and the command-line parser of GREP.COM. The word-character set behind w is
// checked with the same bracket parser that reads sets in search strings (pattern.h), so a set
// that is accepted here is one the matcher can build.
#include "grep/options.h"

#include "grep/pattern.h"

namespace grepcom {

// Turns command-line arguments into option fields and writes those fields back as text, both
// driven by one table that ties a letter to a bool member of Options. ParseCommandLine copies the
// defaults, then hands each option argument to ApplyOptionArgument, which changes that copy in
// place, so later letters override earlier ones. OptionStateText walks the same table, so the
// order of the rows is the order of its text.
const OptionLetter kOptionLetters[12] = {
    {'r', &Options::Regex, "regular expression search"},
    {'c', &Options::CountOnly, "match count only"},
    {'v', &Options::Invert, "non-matching lines only"},
    {'d', &Options::Recurse, "search subdirectories"},
    {'u', &Options::Update, "update default options"},
    {'o', &Options::UnixFormat, "UNIX output format"},
    {'l', &Options::NamesOnly, "file names only"},
    {'n', &Options::LineNumbers, "line numbers"},
    {'i', &Options::IgnoreCase, "ignore case"},
    {'z', &Options::Verbose, "verbose"},
    {'w', &Options::WordSearch, "word search"},
    {'e', &Options::Extended, "extended regular expressions"},
};

namespace {

const OptionLetter* FindLetter(char letter) {
  for (const OptionLetter& entry : kOptionLetters) {
    if (entry.Letter == letter) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> ApplyOptionArgument(std::string_view argument, Options& options) {
  size_t pos = 1;  // behind the "-"
  while (pos < argument.size()) {
    char letter = argument[pos++];
    const OptionLetter* entry = FindLetter(letter);
    if (entry == nullptr) {
      return "unknown option letter '" + std::string(1, letter) + "' in " + std::string(argument);
    }
    bool on = true;
    if (pos < argument.size() && (argument[pos] == '+' || argument[pos] == '-')) {
      on = argument[pos] == '+';
      ++pos;
    }
    options.*(entry->Field) = on;
    // A set is taken behind w- too, so -w-[a-z] stores [a-z] with word search off. In -w[a-z0-9_]n
    // the set is 9 characters long, so pos moves from 2 to 11, the n.
    if (letter == 'w' && pos < argument.size() && argument[pos] == '[') {
      std::string error;
      size_t length = BracketSetLength(argument.substr(pos), error);
      // A valid length counts both brackets, so 0 can only mean failure. WordSet then keeps its
      // old value, though the w field is already switched.
      if (length == 0) {
        return "bad word-character set in " + std::string(argument) + ": " + error;
      }
      options.WordSet = std::string(argument.substr(pos, length));
      pos += length;
    }
  }
  return std::nullopt;
}

std::string OptionStateText(const Options& options) {
  std::string text = "-";
  for (const OptionLetter& entry : kOptionLetters) {
    if (entry.Letter == 'u') {
      continue;
    }
    text += entry.Letter;
    // Off letters are written out too, so that reading the text back clears fields that start on,
    // such as Regex.
    text += options.*(entry.Field) ? '+' : '-';
  }
  return text;
}

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args,
                                            const Options& defaults, CommandLine& out) {
  out = CommandLine{};
  out.Opts = defaults;
  // A u left on in the defaults would let a command line without a search string pass the check at
  // the end.
  out.Opts.Update = false;
  if (args.size() == 1 && args[0] == "?") {
    out.Help = true;
    return std::nullopt;
  }
  bool options_ended = false;
  for (const std::string& arg : args) {
    if (out.SearchString) {
      out.Masks.push_back(arg);
      continue;
    }
    // Tested ahead of the option branch, which would refuse the second - as an unknown letter.
    if (!options_ended && arg == "--help") {
      out.Help = true;
      return std::nullopt;
    }
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // An empty argument is no option and becomes the search string. A lone - is an option argument
    // without letters and changes nothing.
    if (!options_ended && !arg.empty() && arg[0] == '-') {
      if (auto error = ApplyOptionArgument(arg, out.Opts)) {
        return error;
      }
      continue;
    }
    out.SearchString = arg;
  }
  if (!out.SearchString && !out.Opts.Update) {
    return std::string("no search string given (GREP.COM ? shows the usage)");
  }
  return std::nullopt;
}

}  // namespace grepcom
