// The added options and their texts, all from GREP's letter table: a letter GREP does not have
// is never written, so keldor asks only for what the GREP it runs can do.
#include "app/grep_run/added_options.h"

#include <charconv>

#include "grep/option_letters.h"

namespace {

// Null covers both an unknown letter and one that is not an added, stored option, so callers need
// a single test.
const grepcom::OptionLetter* AddedRow(char letter) {
  const grepcom::OptionLetter* row = grepcom::FindOptionLetter(letter);
  return row != nullptr && row->Added && row->Stored ? row : nullptr;
}

// Narrows AddedRow to on/off letters. The Field check matters because callers apply the member
// pointer without looking at it again.
const grepcom::OptionLetter* AddedSwitchRow(char letter) {
  const grepcom::OptionLetter* row = AddedRow(letter);
  return row != nullptr && row->Argument == grepcom::LetterArgument::None && row->Field != nullptr
             ? row
             : nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool HasAddedSwitch(char letter) { return AddedSwitchRow(letter) != nullptr; }

bool AddedSwitch(const grepcom::Options& options, char letter) {
  const grepcom::OptionLetter* row = AddedSwitchRow(letter);
  return row != nullptr && options.*(row->Field);
}

bool FlipAddedSwitch(grepcom::Options& options, char letter) {
  const grepcom::OptionLetter* row = AddedSwitchRow(letter);
  if (row == nullptr) {
    return false;
  }
  options.*(row->Field) = !(options.*(row->Field));
  return true;
}

// Relies on kContextLineSteps being in ascending order: 4 gives 5, the first larger step, while 10
// finds none and wraps to -1.
int NextContextLines(int n) {
  for (int step : kContextLineSteps) {
    if (step > n) {
      return step;
    }
  }
  return -1;
}

std::string AddedOptionText(const TAddedOptions& options) {
  std::string text;
  for (const grepcom::OptionLetter& row : grepcom::OptionLetters()) {
    if (!row.Added || !row.Stored) {
      continue;
    }
    if (row.Argument == grepcom::LetterArgument::Number) {
      const int wanted = options.Wanted.*(row.Number);
      // Negative means no context lines, and 0 is a real number. Wanted 3 gives "x3" and wanted 0
      // gives "x0"; wanted -1 gives "x-" if a number is stored, otherwise nothing.
      if (wanted >= 0 || options.Stored.*(row.Number) >= 0) {
        text += row.Letter;
        text += wanted >= 0 ? std::to_string(wanted) : "-";
      }
      continue;
    }
    if (row.Field == nullptr) {
      continue;
    }
    const bool wanted = options.Wanted.*(row.Field);
    // A wanted switch is written even when it is stored on already; an unwanted one only when the
    // stored default has to be turned off.
    if (wanted || options.Stored.*(row.Field)) {
      text += row.Letter;
      text += wanted ? '+' : '-';
    }
  }
  return text;
}

bool ReadAddedStates(std::string_view help_text, grepcom::Options& options) {
  bool found = false;
  std::size_t at = 0;
  while (at < help_text.size()) {
    std::size_t end = help_text.find('\n', at);
    if (end == std::string_view::npos) {
      end = help_text.size();
    }
    const std::string_view line = help_text.substr(at, end - at);
    // Moved on before the checks below, so that each continue goes to the next line instead of
    // repeating this one.
    at = end + 1;
    // "  -X" and the state, then two blanks before the meaning.
    if (line.size() < 7 || !line.starts_with("  -")) {
      continue;
    }
    const grepcom::OptionLetter* row = AddedRow(line[3]);
    // The state starts at index 4, right behind the letter. In "  -x12  context" the blanks are
    // found at 6, giving "12"; in "  -u   update" they are found at 4, so there is no state and
    // the row is skipped.
    const std::size_t state_end = line.find("  ", 4);
    if (row == nullptr || state_end == std::string_view::npos || state_end == 4) {
      continue;
    }
    const std::string_view state = line.substr(4, state_end - 4);
    if (row->Argument == grepcom::LetterArgument::Number) {
      int value = -1;
      // The digit test keeps out a minus sign, which from_chars would accept, and the pointer test
      // demands that the whole state is used: "1x" stops at the x and the row is skipped. For "-"
      // nothing is parsed and value stays -1, none.
      if (state != "-" && (!IsDigit(state[0]) ||
                           std::from_chars(state.data(), state.data() + state.size(), value).ptr !=
                               state.data() + state.size())) {
        continue;
      }
      options.*(row->Number) = value;
      found = true;
    } else if (row->Field != nullptr && (state == "+" || state == "-")) {
      // Any state other than "+" or "-" leaves both the field and found untouched.
      options.*(row->Field) = state == "+";
      found = true;
    }
  }
  return found;
}
