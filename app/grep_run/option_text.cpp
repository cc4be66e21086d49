// Option text and address text; see option_text.h. The letters are the option bits', each one
// GREP's own (grep/option_letters.h).
#include "app/grep_run/option_text.h"

#include "grep/option_letters.h"
#include "grep/pattern.h"

std::string HexWord(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
    value = static_cast<std::uint16_t>(value >> 4);
  }
  return text;
}

std::string HexAddress(std::uint16_t segment, std::uint16_t offset) {
  return HexWord(segment) + ":" + HexWord(offset);
}

void AddOption(std::string& text, std::uint16_t flags, std::uint16_t bit, char letter) {
  text += letter;
  if ((flags & bit) == 0) {
    text += '-';
  }
}

std::string WordSetProblem(const TSearchOptions& options) {
  const std::string set = CountedString(options.WordSet);
  if ((options.OptionFlags & soWordSearch) == 0 || set.empty()) {
    return "";
  }
  if (set.front() != '[') {
    return "it does not start with [";
  }
  std::string error;
  const std::size_t length = grepcom::BracketSetLength(set, error);
  if (length == 0) {
    // The parser's words are about search strings; the rest of them fits a set as well.
    for (const char* about : {" in search string", " of search string"}) {
      const std::size_t at = error.find(about);
      if (at != std::string::npos) {
        error.erase(at);
      }
    }
    return error;
  }
  if (length != set.size()) {
    return "\"" + set.substr(length) + "\" follows its closing ]";
  }
  return "";
}

std::string OptionText(const TSearchOptions& options) {
  const std::uint16_t flags = options.OptionFlags;
  std::string text = " -";
  for (const TOptionBit& option : kOptionBits) {
    AddOption(text, flags, option.Bit, option.Letter);
    // GREP's table tells which letter the word-character set follows.
    const grepcom::OptionLetter* letter = grepcom::FindOptionLetter(option.Letter);
    if ((flags & option.Bit) != 0 && letter != nullptr &&
        letter->Argument == grepcom::LetterArgument::WordSet) {
      text += CountedString(options.WordSet);
    }
  }
  return text;
}
