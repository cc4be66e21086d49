// The screenless steps of a search over the one starter; see search_runs.h.
#include "app/grep_run/search_runs.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "app/grep_run/grep_start.h"
#include "app/grep_run/option_text.h"
#include "support/path_utils.h"

namespace {

std::string PrivateFile(const TSearchSetup& setup, const std::string& name) {
  return setup.Paths.PrivateDirectory.empty() ? name : setup.Paths.PrivateDirectory + "/" + name;
}

std::string TemporaryFile(const TSearchSetup& setup) {
  return PrivateFile(setup, kTemporaryFileName);
}

// GREP's help text is a few kilobytes; more than this is not a help text.
constexpr std::size_t kMostHelpText = 64 * 1024;

// GREP's help text into the added options, wanted and stored; they stay as they were when GREP
// could not be run, and are all off when its help text names none.
int ReadAddedDefaults(TSearchSetup& setup, bool detached, int limitMs) {
  const std::string output = PrivateFile(setup, "KELDOR.OPT");
  const int error =
      RunGrepToEnd(HelpTextCommandLine(setup.Paths, output, detached).Pipeline, limitMs);
  if (error == 0) {
    std::ifstream file(output, std::ios::binary);
    std::string text;
    text.resize(kMostHelpText);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    grepcom::Options states;
    (void)ReadAddedStates(text, states);
    setup.Added.Stored = states;
    setup.Added.Wanted = states;
  }
  EraseFile(output);
  return error;
}

// What GREP wrote to its error output, on one line, without the blanks around it.
std::string ErrorText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text;
  std::string line;
  while (text.size() < 512 && std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
      line.pop_back();
    }
    if (!line.empty()) {
      text += text.empty() ? line : " " + line;
    }
  }
  // No control byte of GREP's reaches the screen.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      c = ' ';
    }
  }
  return text.substr(0, 512);
}

}  // namespace

int RunDefaultsQuery(TSearchSetup& setup, bool detached) {
  const int error =
      RunGrepToEnd(DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline);
  if (error != 0) {
    return error;
  }
  return ReadAddedDefaults(setup, detached, -1);
}

std::string SearchOptionText(const TSearchSetup& setup) {
  return OptionText(*setup.Record) + AddedOptionText(setup.Added);
}

int RunUpdate(TSearchSetup& setup, bool detached, std::string& grepMessage) {
  grepMessage.clear();
  const std::string input = TemporaryFile(setup);
  const std::string errors = PrivateFile(setup, "KELDOR.ERR");
  EraseFile(errors);
  int error = 0;
  {
    std::ofstream file(input, std::ios::binary | std::ios::trunc);
    file << "\r\n";
    file.close();
    if (!file) {
      error = errno != 0 ? errno : EIO;
    }
  }
  if (error == 0) {
    TPipeline update =
        UpdateCommandLine(setup.Paths, SearchOptionText(setup), input, detached).Pipeline;
    update.ErrorFile = errors;
    int grep_exit = 0;
    error = RunGrepToEnd(update, kUpdateLimitMs, &grep_exit);
    if (error == 0 && grep_exit != 0) {
      grepMessage = ErrorText(errors);
      if (grepMessage.empty()) {
        grepMessage = "GREP ended with exit code " + std::to_string(grep_exit);
      }
      error = EIO;
    }
  }
  EraseFile(input);
  EraseFile(errors);
  if (error == ETIMEDOUT) {
    return error;
  }
  int query_error = RunGrepToEnd(
      DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline, kUpdateLimitMs);
  if (query_error == 0) {
    query_error = ReadAddedDefaults(setup, detached, kUpdateLimitMs);
  }
  return error != 0 ? error : query_error;
}

TCommandLine SearchCommandFor(const TSearchSetup& setup, bool detached) {
  const TSearchOptions& record = *setup.Record;
  return SearchCommandLine(setup.Paths, SearchOptionText(setup), CountedString(record.SearchText),
                           CountedString(record.FileMask), detached);
}
