// How fast a result reaches the screen, and what it holds in memory. Two measurements:
//   load FILE: a KELDOR.$$$ of FILE's lines read into a result window on a memory terminal,
//              then scrolled to the end and back; prints the load time and the bytes the window
//              holds per line above the lines' own bytes.
//   search GREP DIR TEXT MASK: the real pipeline (GREP.COM in DIR piped into siphonex) into a
//              result window, from Start to the window on the desktop; prints the time, and
//              how it divides between the pipeline's run and making the window.
// bench/keldor/run.sh drives both and sets the figures against wc -l and GREP.COM alone.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/line_collection.h"
#include "app/result_viewer.h"
#include "app/result_window.h"
#include "app/search_options.h"
#include "app/search_runs.h"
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
    shown = static_cast<TResultWindow*>(app.InsertWindow(new TResultWindow(file, "KELDOR.$$$")));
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

int Load(const std::string& file) {
  TMemoryTerminal terminal(100, 30);
  TApplication app(terminal);
  app.Initialize();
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

int Search(const char* grep, const char* text, const char* mask, const char* own) {
  std::unique_ptr<TPrivateDirectory> directory = TPrivateDirectory::Create();
  std::unique_ptr<TSharedRecordMemory> memory = CreateSearchOptionsMemory();
  if (directory == nullptr || memory == nullptr) {
    std::fprintf(stderr, "no private directory or shared record\n");
    return 1;
  }
  SearchOptions = static_cast<TSearchOptions*>(memory->Record());
  GrepPath = grep;
  PipePath = DirOf(OwnProgramPath(own)) + "siphonex";
  PrivateDirectoryPath = directory->Path();
  SetCountedString(SearchOptions->SearchText, text);
  SetCountedString(SearchOptions->FileMask, mask);
  SearchOptions->OptionFlags = ofSubdirectories;
  TMemoryTerminal terminal(100, 30);
  TApplication app(terminal);
  app.Initialize();
  const auto start = std::chrono::steady_clock::now();
  const TSearchRun run = RunSearch(ProgramSearchSetup(), /*detached=*/true);
  const double pipeline = Seconds(start);
  TResultWindow* w = Show(app, run.ResultFile);
  const double total = Seconds(start);
  EraseFile(run.ResultFile);
  Report("search", total, w);
  std::printf("search_parts pipeline %.4f window %.4f\n", pipeline, total - pipeline);
  SearchOptions = nullptr;
  return w != nullptr && run.Error == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "load") == 0) {
    return Load(argv[2]);
  }
  if (argc == 5 && std::strcmp(argv[1], "search") == 0) {
    return Search(argv[2], argv[3], argv[4], argv[0]);
  }
  std::fprintf(stderr, "usage: result_bench load FILE | search GREP TEXT MASK (in the tree)\n");
  return 2;
}
