// The screenless steps of StartSearch over RunProgram; see search_runs.h.
#include "app/grep_run/search_runs.h"

#include <cerrno>
#include <fstream>

#include "app/grep_run/option_text.h"
#include "platform/running_pipeline.h"
#include "support/path_utils.h"
#include "support/program_runner.h"

namespace {

std::string TemporaryFile(const TSearchSetup& setup) {
  return setup.Paths.PrivateDirectory.empty()
             ? std::string(kTemporaryFileName)
             : setup.Paths.PrivateDirectory + "/" + kTemporaryFileName;
}

// Runs COMMAND to its end, or stops it (SIGTERM, SIGKILL a second later) once it has taken
// kUpdateLimitMs: ETIMEDOUT then.
int RunBounded(const TPipeline& command) {
  int error = 0;
  std::unique_ptr<TRunningPipeline> running = TRunningPipeline::Start(command, error);
  if (running == nullptr) {
    return error;
  }
  if (!running->WaitFor(kUpdateLimitMs)) {
    running->StopAndReap(1000);
    return ETIMEDOUT;
  }
  return 0;
}

}  // namespace

int RunDefaultsQuery(const TSearchSetup& setup, bool detached) {
  return RunProgram(DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline);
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
    error = RunBounded(
        UpdateCommandLine(setup.Paths, OptionText(*setup.Record), input, detached).Pipeline);
  }
  EraseFile(input);
  if (error == ETIMEDOUT) {
    return error;
  }
  const int query_error =
      RunBounded(DefaultsQueryCommandLine(setup.Paths, setup.AddressText, detached).Pipeline);
  return error != 0 ? error : query_error;
}

TCommandLine SearchCommandFor(const TSearchSetup& setup, bool detached) {
  const TSearchOptions& record = *setup.Record;
  return SearchCommandLine(setup.Paths, OptionText(record), CountedString(record.SearchText),
                           CountedString(record.FileMask), detached);
}

TSearchRun RunSearch(const TSearchSetup& setup, bool detached) {
  TSearchRun run;
  run.ResultFile = TemporaryFile(setup);
  EraseFile(run.ResultFile);
  const TCommandLine command = SearchCommandFor(setup, detached);
  run.Error = PipelineFits(command.Pipeline) ? RunProgram(command.Pipeline) : E2BIG;
  return run;
}
