// The blank-split sentence, over the one splitting rule of the command line (command_line.h).
#include "app/grep_run/blank_split.h"

#include <vector>

#include "app/grep_run/command_line.h"

std::string BlankSplitWarning(std::string_view text) {
  const std::vector<std::string> words = SplitArguments(text);
  if (words.size() < 2) {
    return {};
  }
  std::string sentence = "Blanks split the text: \"" + words[0] + "\" is searched in ";
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (i > 1) {
      sentence += i + 1 == words.size() ? " and " : ", ";
    }
    sentence += "\"" + words[i] + "\"";
  }
  sentence += "; put it in quotes to search it whole";
  return sentence;
}
