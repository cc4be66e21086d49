// GREP's reading of its argument vector, as far as a result window needs it, and the hint text.
#include "app/results/lines/result_search_info.h"

#include <cstddef>
#include <string_view>

#include "app/grep_run/search_runs.h"
#include "platform/file_entry.h"

namespace {

struct TLetter {
  char Letter;
  bool TResultSearch::*Field;
};

// GREP's option letters in its order; u switches nothing that a result shows.
const TLetter kLetters[] = {
    {'r', &TResultSearch::Regex},
    {'c', &TResultSearch::CountOnly},
    {'v', &TResultSearch::Invert},
    {'d', &TResultSearch::Recurse},
    {'u', nullptr},
    {'o', &TResultSearch::UnixFormat},
    {'l', &TResultSearch::NamesOnly},
    {'n', &TResultSearch::LineNumbers},
    {'i', &TResultSearch::IgnoreCase},
    {'z', &TResultSearch::Verbose},
    {'w', &TResultSearch::WordSearch},
};

// Applies "-LETTERS" as GREP does: each letter optionally followed by + or -, and w by a set in
// brackets. An argument GREP would refuse changes nothing after its first bad letter.
void ApplyOptions(std::string_view argument, TResultSearch& search) {
  std::size_t i = 1;
  while (i < argument.size()) {
    const char letter = argument[i++];
    const TLetter* found = nullptr;
    for (const TLetter& entry : kLetters) {
      if (entry.Letter == letter) {
        found = &entry;
      }
    }
    if (found == nullptr) {
      return;
    }
    bool on = true;
    if (i < argument.size() && (argument[i] == '+' || argument[i] == '-')) {
      on = argument[i++] == '+';
    }
    if (found->Field != nullptr) {
      search.*(found->Field) = on;
    }
    if (letter == 'w' && i < argument.size() && argument[i] == '[') {
      // The set runs to the first "]" after its first character (a leading "]" or "^]" is a
      // member), as in the dialect's bracket sets.
      std::size_t end = i + 1;
      if (end < argument.size() && argument[end] == '^') {
        ++end;
      }
      if (end < argument.size() && argument[end] == ']') {
        ++end;
      }
      end = argument.find(']', end);
      if (end == std::string_view::npos) {
        return;
      }
      search.WordSet = std::string(argument.substr(i, end + 1 - i));
      i = end + 1;
    }
  }
}

}  // namespace

TResultFormat TResultSearch::Format() const {
  TResultFormat format;
  format.Known = Known;
  format.Unix = UnixFormat;
  format.Numbers = LineNumbers;
  format.Count = CountOnly;
  format.Names = NamesOnly;
  format.Verbose = Verbose;
  format.Invert = Invert;
  return format;
}

std::string TResultSearch::OptionLetters() const {
  std::string letters;
  if (!Known) {
    return letters;
  }
  for (const TLetter& entry : kLetters) {
    if (entry.Field != nullptr && this->*(entry.Field)) {
      letters += entry.Letter;
      if (entry.Letter == 'w' && WordSet != TResultSearch().WordSet) {
        letters += WordSet;
      }
    }
  }
  return letters.empty() ? letters : "-" + letters;
}

TResultSearch SearchFromArguments(const std::vector<std::string>& arguments,
                                  const std::string& text, const std::string& mask,
                                  const std::string& directory) {
  TResultSearch search;
  search.Text = text;
  search.Mask = mask;
  search.Directory = directory;
  bool optionsEnded = false;
  for (const std::string& argument : arguments) {
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && !argument.empty() && argument[0] == '-') {
      ApplyOptions(argument, search);
      continue;
    }
    search.Pattern = argument;
    search.Known = true;
    break;
  }
  return search;
}

std::string GroupedNumber(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[i];
  }
  return value < 0 ? "-" + grouped : grouped;
}

std::string SearchHint(const TResultSearch& search, long long lines, long long files) {
  std::string hint;
  auto add = [&hint](const std::string& part) {
    if (!part.empty()) {
      hint += hint.empty() ? part : "  " + part;
    }
  };
  add(search.SavedFile);
  add(search.Text);
  if (!search.Mask.empty()) {
    add("in " + search.Mask);
  }
  add(search.OptionLetters());
  add(search.Directory);
  std::string counts;
  if (lines >= 0) {
    counts = GroupedNumber(lines) + (lines == 1 ? " line in " : " lines in ");
  }
  counts += GroupedNumber(files) + (files == 1 ? " file" : " files");
  add(counts);
  return hint;
}

TResultSearch SearchOfSetup(const TSearchSetup& setup) {
  const TCommandLine command = SearchCommandFor(setup, /*detached=*/true);
  std::vector<std::string> arguments;
  if (!command.Pipeline.Stages.empty() && !command.Pipeline.Stages[0].Arguments.empty()) {
    const std::vector<std::string>& all = command.Pipeline.Stages[0].Arguments;
    arguments.assign(all.begin() + 1, all.end());
  }
  return SearchFromArguments(arguments, CountedString(setup.Record->SearchText),
                             CountedString(setup.Record->FileMask), CurrentDirectory());
}
