// The screenless steps of a search over the one starter; see search_runs.h.
#include "app/grep_run/search_runs.h"

#include <cerrno>
#include <fstream>

#include "app/grep_run/grep_start.h"
#include "app/grep_run/option_text.h"
#include "support/path_utils.h"

namespace {

std::string TemporaryFile(const TSearchSetup& setup) {
  return setup.Paths.PrivateDirectory.empty()
             ? std::string(kTemporaryFileName)
             : setup.Paths.PrivateDirectory + "/" + kTemporaryFileName;
}

}  // namespace

int RunDefaultsQuery(const TSearchSetup& setup, bool detached) {
  return RunGrepToEnd(DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline);
}

int RunUpdate(const TSearchSetup& setup, bool detached) {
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
        UpdateCommandLine(setup.Paths, OptionText(*setup.Record), input, detached).Pipeline,
        kUpdateLimitMs);
  }
  EraseFile(input);
  if (error == ETIMEDOUT) {
    return error;
  }
  const int query_error = RunGrepToEnd(
      DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline, kUpdateLimitMs);
  return error != 0 ? error : query_error;
}

TCommandLine SearchCommandFor(const TSearchSetup& setup, bool detached) {
  const TSearchOptions& record = *setup.Record;
  return SearchCommandLine(setup.Paths, OptionText(record), CountedString(record.SearchText),
                           CountedString(record.FileMask), detached);
}
