// How fast a result reaches the screen, and what it holds in memory. Two measurements:
//   load FILE: a KELDOR.$$$ of FILE's lines read into a result window on a memory terminal,
//              then scrolled to the end and back; prints the load time and the bytes the window
//              holds per line above the lines' own bytes.
//   search GREP TEXT MASK: the real pipeline (GREP.COM in the current directory piped into
//              siphonex) into a result window, from Start to the window on the desktop; prints
//              the time, and how it divides between the pipeline's run and making the window.
//   grep GREP TEXT MASK: GREP.COM alone with the same command line, its output to /dev/null,
//              started the same way; prints the time.
//   live GREP TEXT MASK: the search as Keldor runs it, beside the event loop into a result window
//              that fills while it runs, from Start until the last line is in the window and
//              drawn; prints the time and the bytes per line, as search does.
//   grepfile GREP TEXT MASK FILE: GREP.COM alone writing the same output into FILE.
// bench/keldor/run.sh drives both and sets the figures against wc -l and GREP.COM alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/grep_run/command_line.h"
#include "app/grep_run/grep_start.h"
#include "app/grep_run/option_text.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/results/live/live_search.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_slices.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/terminal/memory_terminal.h"
#include "platform/private_directory.h"
#include "platform/program_path.h"
#include "support/path_utils.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

TResultWindow* Show(TApplication& app, const std::string& file) {
  TResultWindow* shown = nullptr;
  app.RunUntilIdle([&] {
    shown = static_cast<TResultWindow*>(app.InsertWindow(new TResultWindow(file, "KELDOR.$$$", 1)));
  });
  return shown;
}

void Report(const char* what, double seconds, TResultWindow* w) {
  if (w == nullptr) {
    std::printf("%s: no window\n", what);
    return;
  }
  const TLineCollection& lines = *w->Interior->Lines;
  std::printf("%s seconds %.4f lines %d overhead_per_line %.2f\n", what, seconds, lines.Count(),
              lines.Count() > 0 ? static_cast<double>(lines.OverheadBytes()) / lines.Count() : 0.0);
}

// Keldor on a memory terminal of 100 x 30, as each measurement runs it: the application and the
// result reader threads it starts.
struct TBenchApp {
  TBenchApp() {
    App.Initialize();
    StartSliceReaders();
  }
  TMemoryTerminal Terminal{100, 30};
  TApplication App{Terminal};
};

int Load(const std::string& file) {
  TBenchApp bench;
  TMemoryTerminal& terminal = bench.Terminal;
  TApplication& app = bench.App;
  auto start = std::chrono::steady_clock::now();
  TResultWindow* w = Show(app, file);
  Report("load", Seconds(start), w);
  if (w != nullptr) {
    start = std::chrono::steady_clock::now();
    terminal.PushKey(kbCtrlPgDn);
    app.RunUntilIdle();
    terminal.PushKey(kbCtrlPgUp);
    app.RunUntilIdle();
    std::printf("scroll_end_and_back seconds %.6f\n", Seconds(start));
  }
  return w != nullptr ? 0 : 1;
}

// The search record and paths for GREP, TEXT and MASK with subdirectories; false when the
// private directory or the shared record cannot be had.
struct TBenchSetup {
  std::unique_ptr<TPrivateDirectory> Directory = TPrivateDirectory::Create();
  std::unique_ptr<TSharedRecordMemory> Memory = CreateSearchOptionsMemory();

  bool Prepare(const char* grep, const char* text, const char* mask, const char* own) {
    if (Directory == nullptr || Memory == nullptr) {
      std::fprintf(stderr, "no private directory or shared record\n");
      return false;
    }
    Setup.Record = static_cast<TSearchOptions*>(Memory->Record());
    Setup.Paths = {grep, DirOf(OwnProgramPath(own)) + "siphonex", Directory->Path()};
    SetCountedString(Setup.Record->SearchText, text);
    SetCountedString(Setup.Record->FileMask, mask);
    Setup.Record->OptionFlags = soSubdirectories;
    return true;
  }
  TSearchSetup Setup;
};

int GrepAlone(const char* grep, const char* text, const char* mask, const char* own,
              const char* output) {
  TBenchSetup setup;
  if (!setup.Prepare(grep, text, mask, own)) {
    return 1;
  }
  TCommandLineBuilder builder;
  builder.Program(setup.Setup.Paths.GrepPath);
  builder.Words("", OptionText(*setup.Setup.Record));
  builder.Words(" ", text);
  builder.Words(" ", mask);
  builder.OutputTo(" ", output);
  const TCommandLine command = builder.Finish(/*detached=*/true);
  const auto start = std::chrono::steady_clock::now();
  const int error = RunGrepToEnd(command.Pipeline);
  std::printf("grep seconds %.4f\n", Seconds(start));
  return error == 0 ? 0 : 1;
}

int Search(const char* grep, const char* text, const char* mask, const char* own) {
  TBenchSetup setup;
  if (!setup.Prepare(grep, text, mask, own)) {
    return 1;
  }
  TBenchApp bench;
  TApplication& app = bench.App;
  const auto start = std::chrono::steady_clock::now();
  const std::string result_file = setup.Setup.Paths.PrivateDirectory + "/" + kTemporaryFileName;
  EraseFile(result_file);
  const int error = RunGrepToEnd(SearchCommandFor(setup.Setup, /*detached=*/true).Pipeline);
  const double pipeline = Seconds(start);
  TResultWindow* w = Show(app, result_file);
  const double total = Seconds(start);
  EraseFile(result_file);
  Report("search", total, w);
  std::printf("parts pipeline %.4f window %.4f\n", pipeline, total - pipeline);
  return w != nullptr && error == 0 ? 0 : 1;
}

int Live(const char* grep, const char* text, const char* mask, const char* own) {
  TBenchSetup setup;
  if (!setup.Prepare(grep, text, mask, own)) {
    return 1;
  }
  TBenchApp bench;
  TApplication& app = bench.App;
  const auto start = std::chrono::steady_clock::now();
  int error = 0;
  std::string reason;
  std::unique_ptr<TLiveSearch> search = TLiveSearch::Start(setup.Setup, error, reason);
  if (search == nullptr) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return 1;
  }
  auto* w = static_cast<TResultWindow*>(
      app.InsertWindow(new TResultWindow(std::move(search), "KELDOR.$$$", 1)));
  if (w == nullptr) {
    return 1;
  }
  app.RunUntil([&] { return !w->SearchRunning(); }, 10 * 60 * 1000);
  app.Render();
  const double seconds = Seconds(start);
  // What the loop tidies once the end is on screen (the item array's spare room) goes before
  // the memory is counted.
  app.RunUntil([] { return false; }, TLiveSearch::kCompactAfterMs + 100);
  Report("live", seconds, w);
  const bool done = w->Search()->Ending() == TSearchEnd::Done;
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
    return Load(argv[2]);
  }
  if (argc == 5 && std::strcmp(argv[1], "search") == 0) {
    return Search(argv[2], argv[3], argv[4], argv[0]);
  }
  if (argc == 5 && std::strcmp(argv[1], "grep") == 0) {
    return GrepAlone(argv[2], argv[3], argv[4], argv[0], "nul");
  }
  if (argc == 6 && std::strcmp(argv[1], "grepfile") == 0) {
    return GrepAlone(argv[2], argv[3], argv[4], argv[0], argv[5]);
  }
  if (argc == 5 && std::strcmp(argv[1], "live") == 0) {
    return Live(argv[2], argv[3], argv[4], argv[0]);
  }
  std::fprintf(stderr,
               "usage: result_bench load FILE | search GREP TEXT MASK | grep GREP TEXT MASK |"
               " live GREP TEXT MASK | grepfile GREP TEXT MASK FILE (in the tree)\n");
  return 2;
}
