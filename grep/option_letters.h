// The one table of GREP.COM's option letters: for each, the field it switches, its meaning and
// help note, whether it is a stored state, and how the text behind it is read (a plain letter,
// a word-character set in brackets, a number). The parser of an option argument and the state
// text are built on it, and so are the help text (help_text.h), the stored defaults
// (defaults_store.h) and keldor's reading of the command lines it gives GREP. It sits in
// grep_options, which keldor links as well; options.h holds the fields.
#ifndef GREP_OPTION_LETTERS_H_
#define GREP_OPTION_LETTERS_H_

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace grepcom {

struct Options;

// What may follow a letter and its optional "+" or "-".
enum class LetterArgument {
  None,
  // A bracket set, as in search strings: "w[a-z]".
  WordSet,
  // Decimal digits, or "-" for off: "x3", "x-". Such a letter has no on/off field: its number is
  // -1 when off, and it shows in the state texts only when on.
  Number,
};

struct OptionLetter {
  char Letter;
  bool Options::*Field;
  const char* Meaning;
  // Said after the meaning in the help text; "" for nothing.
  const char* HelpNote;
  // False for a letter that asks for an action instead of naming a state (u): it has no
  // state in the help text, the stored defaults or OptionStateText.
  bool Stored = true;
  LetterArgument Argument = LetterArgument::None;
  // Where a WordSet or Number argument goes.
  std::string Options::*Text = nullptr;
  int Options::*Number = nullptr;
  // A letter added beyond the specified eleven: the state texts name it only when it is on, so
  // the stored defaults and the state text everyone has stay as they were.
  bool Added = false;
};

// Every letter, in the order of the help text and of the state text.
std::span<const OptionLetter> OptionLetters();

// The row of LETTER, or null when GREP.COM has no such option.
const OptionLetter* FindOptionLetter(char letter);

// Applies one option argument (with its leading "-") to `options`. Returns an error text, or
// nothing when the argument was well formed. Letters before a bad one have been applied.
std::optional<std::string> ApplyOptionArgument(std::string_view argument, Options& options);

// The stored letters in table order with their states ("-r+c-v-...w-"), a number right behind
// its letter's state. It reads back with ApplyOptionArgument; the set is kept apart.
std::string OptionStateText(const Options& options);

// The stored letters that are on, in table order, a set that is not the factory one right
// behind its letter: "-rn", "-dw[a-z]"; "" when none is.
std::string OptionsOnText(const Options& options);

}  // namespace grepcom

#endif  // GREP_OPTION_LETTERS_H_
