// The letter table and what reads and writes option arguments with it. The word-character set
// behind w is checked with the same bracket parser that reads sets in search strings
// (pattern.h), so a set that is accepted here is one the matcher can build.
#include "grep/option_letters.h"

#include <charconv>

#include "grep/options.h"
#include "grep/pattern.h"

namespace grepcom {

namespace {

// Order matters here: both state texts walk the table from top to bottom, so moving an entry
// changes their output. The x entry has a null Field and keeps its value through Number, so code
// that walks the table must test Argument before it dereferences Field.
const OptionLetter kLetters[] = {
    {'r', &Options::Regex, "regular expression search", ""},
    {'c', &Options::CountOnly, "match count only", ""},
    {'v', &Options::Invert, "non-matching lines only", ""},
    {'d', &Options::Recurse, "search subdirectories", ""},
    {'u', &Options::Update, "update default options",
     "(with the options given; nothing is searched)", /*Stored=*/false},
    {'o', &Options::UnixFormat, "UNIX output format", ""},
    {'l', &Options::NamesOnly, "file names only", ""},
    {'n', &Options::LineNumbers, "line numbers", ""},
    {'i', &Options::IgnoreCase, "ignore case", ""},
    {'z', &Options::Verbose, "verbose", ""},
    {'w', &Options::WordSearch, "word search", "(w[set] gives the word-character set)", true,
     LetterArgument::WordSet, &Options::WordSet},
    // Letters beyond the specified eleven follow them, so a reader of the states above is
    // undisturbed.
    {.Letter = 'e',
     .Field = &Options::Extended,
     .Meaning = "extended regular expressions",
     .HelpNote = "",
     .Added = true},
    {'x', nullptr,
     "context lines:", "xN shows N lines before and after each line found, marked apart", true,
     LetterArgument::Number, nullptr, &Options::ContextLines, true},
    {.Letter = 'g',
     .Field = &Options::IgnoreFiles,
     .Meaning = "leave out what ignore files leave out (with d):",
     .HelpNote = "\n       .gitignore, .ignore, info/exclude and git's global excludes",
     .Added = true},
    {.Letter = 'a',
     .Field = &Options::Archives,
     .Meaning = "search inside compressed files and archives",
     .HelpNote = "\n       (gzip bzip2 xz zstd lz4; tar zip 7z cpio), members as ARCHIVE:MEMBER",
     .Added = true},
};

constexpr int kMostNumber = 1000000;

// A plain range test also takes negative char values, which std::isdigit does not accept.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number letter's text, `pos` behind the letter: "-" for off, or digits up to kMostNumber.
std::optional<std::string> ApplyNumber(const OptionLetter& entry, std::string_view argument,
                                       size_t& pos, Options& options) {
  // Off is stored as -1 because 0 is a valid setting: x0 is on with zero lines, and NumberText
  // prints any value from 0 up.
  if (pos < argument.size() && argument[pos] == '-') {
    ++pos;
    options.*(entry.Number) = -1;
    return std::nullopt;
  }
  size_t end = pos;
  // Only the run of digits is taken, so in "-x3n" the scan stops at n and the caller reads that as
  // the next letter.
  while (end < argument.size() && IsDigit(argument[end])) {
    ++end;
  }
  if (end == pos) {
    return std::string(1, entry.Letter) + " needs a number (" + entry.Letter + "3) or - in " +
           std::string(argument);
  }
  int value = 0;
  const char* first = argument.data() + pos;
  // from_chars leaves value at 0 when the digits overflow an int, so the range test alone would
  // let a huge number through. The limit itself is accepted: 1000000 passes and 1000001 fails.
  if (std::from_chars(first, argument.data() + end, value).ec != std::errc() ||
      value > kMostNumber) {
    return "too large a number in " + std::string(argument) + " (at most " +
           std::to_string(kMostNumber) + ")";
  }
  options.*(entry.Number) = value;
  pos = end;
  return std::nullopt;
}

}  // namespace

std::span<const OptionLetter> OptionLetters() { return kLetters; }

// Matching is case-sensitive, and a letter that is not in the table gives null.
const OptionLetter* FindOptionLetter(char letter) {
  for (const OptionLetter& entry : kLetters) {
    if (entry.Letter == letter) {
      return &entry;
    }
  }
  return nullptr;
}

// Letters take effect from left to right as they are read, so a later one overrides an earlier
// one, and those before an error stay applied. "-rn-w[abc]x3" turns r on, n off, w on with the set
// [abc], and sets x to 3.
std::optional<std::string> ApplyOptionArgument(std::string_view argument, Options& options) {
  size_t pos = 1;  // behind the "-"
  while (pos < argument.size()) {
    char letter = argument[pos++];
    const OptionLetter* entry = FindOptionLetter(letter);
    if (entry == nullptr) {
      return "unknown option letter '" + std::string(1, letter) + "' in " + std::string(argument);
    }
    // Number letters must branch off before the sign handling below, which writes through Field.
    if (entry->Argument == LetterArgument::Number) {
      if (auto error = ApplyNumber(*entry, argument, pos, options)) {
        return error;
      }
      continue;
    }
    bool on = true;
    // A letter without a sign is turned on, and one sign at most belongs to it: "-n-v" turns n off
    // and v on.
    if (pos < argument.size() && (argument[pos] == '+' || argument[pos] == '-')) {
      on = argument[pos] == '+';
      ++pos;
    }
    options.*(entry->Field) = on;
    // The set comes after any sign, so "w-[abc]" turns w off yet still stores the set. Without a
    // bracket the earlier set is kept.
    if (entry->Argument == LetterArgument::WordSet && pos < argument.size() &&
        argument[pos] == '[') {
      std::string error;
      // The parser gets the whole rest of the argument and returns how much of it the set takes
      // up, brackets included; 0 means a malformed set.
      size_t length = BracketSetLength(argument.substr(pos), error);
      if (length == 0) {
        return WordSetError(std::string(argument.substr(pos)) + " in " + std::string(argument),
                            error);
      }
      options.*(entry->Text) = std::string(argument.substr(pos, length));
      pos += length;
    }
  }
  return std::nullopt;
}

namespace {

// A number letter in the state texts: "x3" when on, nothing when off.
std::string NumberText(const OptionLetter& entry, const Options& options) {
  const int number = options.*(entry.Number);
  return number >= 0 ? entry.Letter + std::to_string(number) : std::string();
}

}  // namespace

std::string OptionStateText(const Options& options) {
  std::string text = "-";
  for (const OptionLetter& entry : kLetters) {
    if (!entry.Stored) {
      continue;
    }
    if (entry.Argument == LetterArgument::Number) {
      text += NumberText(entry, options);
      continue;
    }
    // Added letters appear only when on. With just r and n on the text is "-r+c-v-d-o-l-n+i-z-w-",
    // and turning e on appends "e+".
    if (entry.Added && !(options.*(entry.Field))) {
      continue;
    }
    text += entry.Letter;
    text += options.*(entry.Field) ? '+' : '-';
  }
  return text;
}

std::string OptionsOnText(const Options& options) {
  // A default-constructed Options is the yardstick for whether the word set was changed.
  static const Options kFactory;
  std::string text;
  for (const OptionLetter& entry : kLetters) {
    if (!entry.Stored) {
      continue;
    }
    if (entry.Argument == LetterArgument::Number) {
      text += NumberText(entry, options);
      continue;
    }
    if (!(options.*(entry.Field))) {
      continue;
    }
    text += entry.Letter;
    if (entry.Argument == LetterArgument::WordSet &&
        options.*(entry.Text) != kFactory.*(entry.Text)) {
      text += options.*(entry.Text);
    }
  }
  // With nothing on the result is empty rather than a lone "-". With r, w, the changed set [abc]
  // and x at 3 it is "-rw[abc]x3", which ApplyOptionArgument can read back.
  return text.empty() ? text : "-" + text;
}

}  // namespace grepcom
