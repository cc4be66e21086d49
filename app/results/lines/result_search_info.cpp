// GREP's reading of its argument vector, as far as a result window needs it, with GREP's own
// letter table, and the hint text.
#include "app/results/lines/result_search_info.h"

#include <cstddef>

#include "app/grep_run/search_runs.h"
#include "framework/core/text.h"
#include "grep/option_letters.h"
#include "platform/file_entry.h"

TResultFormat TResultSearch::Format() const {
  TResultFormat format;
  format.Known = Known;
  format.Unix = UnixFormat;
  format.Numbers = LineNumbers;
  format.Count = CountOnly;
  format.Names = NamesOnly;
  format.Verbose = Verbose;
  format.Invert = Invert;
  format.Context = ContextLines >= 0 && !CountOnly && !NamesOnly;
  format.Archives = Archives;
  return format;
}

std::string TResultSearch::OptionLetters() const {
  return Known ? grepcom::OptionsOnText(*this) : std::string();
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
    if (search.Known) {
      search.Masks.push_back(argument);
      continue;
    }
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && !argument.empty() && argument[0] == '-') {
      // An argument GREP would refuse keeps what came before its first bad letter.
      (void)grepcom::ApplyOptionArgument(argument, search);
      continue;
    }
    search.Pattern = argument;
    search.Known = true;
  }
  return search;
}

std::string JoinResultPath(const std::string& directory, std::string_view name) {
  if (name.starts_with('/') || directory.empty()) {
    return std::string(name);
  }
  return directory + (directory.ends_with('/') ? "" : "/") + std::string(name);
}

std::string NameDirectory(const TResultSearch& search, std::string_view name) {
  if (search.Known || name.empty() || name.starts_with('/') ||
      FileExists(JoinResultPath(search.Directory, name))) {
    return search.Directory;
  }
  const std::string here = CurrentDirectory();
  return FileExists(JoinResultPath(here, name)) ? here : search.Directory;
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

std::string SearchHint(const TResultSearch& search, long long lines, long long files, int room) {
  std::string counts;
  if (lines >= 0) {
    counts = GroupedNumber(lines) + (lines == 1 ? " line in " : " lines in ");
  }
  counts += GroupedNumber(files) + (files == 1 ? " file" : " files");
  // In the order shown, each with the rank it keeps its place by when the room is short: the
  // search itself last of all, then its mask, the counts, the options, the directory.
  struct TPart {
    std::string Text;
    int Rank;
  };
  // With GREP's arguments known, the search string and masks as GREP got them: a text split at a
  // blank shows as its first word and more masks.
  std::string text = search.Text;
  std::string masks = search.Mask;
  if (search.Known) {
    auto quoted = [](const std::string& word) {
      return word.find_first_of(" \t") == std::string::npos ? word : "\"" + word + "\"";
    };
    text = quoted(search.Pattern);
    masks.clear();
    for (const std::string& mask : search.Masks) {
      masks += (masks.empty() ? "" : " ") + quoted(mask);
    }
  }
  std::vector<TPart> parts = {{search.SavedFile, 0},
                              {text, 0},
                              {masks.empty() ? "" : "in " + masks, 1},
                              {search.OptionLetters(), 3},
                              {search.Directory, 4},
                              {counts, 2}};
  for (int dropped = 5;; --dropped) {
    std::string hint;
    for (const TPart& part : parts) {
      if (!part.Text.empty() && part.Rank < dropped) {
        hint += hint.empty() ? part.Text : "  " + part.Text;
      }
    }
    if (dropped == 1 || room < 0 || TextWidth(hint) <= room) {
      return hint;
    }
  }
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
