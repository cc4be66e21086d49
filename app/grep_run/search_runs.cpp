// The screenless steps of a search over the one starter; see search_runs.h.
#include "app/grep_run/search_runs.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "app/grep_run/grep_start.h"
#include "app/grep_run/option_text.h"
#include "support/path_utils.h"

namespace {

std::string PrivateFile(const TSearchSetup& setup, const char* name) {
  return setup.Paths.PrivateDirectory.empty() ? std::string(name)
                                              : setup.Paths.PrivateDirectory + "/" + name;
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

int RunUpdate(TSearchSetup& setup, bool detached) {
  const std::string input = TemporaryFile(setup);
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
    error = RunGrepToEnd(
        UpdateCommandLine(setup.Paths, SearchOptionText(setup), input, detached).Pipeline,
        kUpdateLimitMs);
  }
  EraseFile(input);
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
