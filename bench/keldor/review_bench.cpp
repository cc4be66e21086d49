// How fast the review of a replace opens: FILE (GREP's output with line numbers, as a result
// window holds it) is read into a result window of a search for SEARCH run in TREE, on a 100 by
// 30 memory terminal; then, timed, what Window|Replace... does after the dialog: the window's
// lines gathered for the replace, the plan of SEARCH -> REPLACEMENT built, the review window made,
// put on the desktop and drawn. ROUNDS times (default 5), each in a fresh application; prints
// the changes, the files and the median seconds. bench/keldor/review.sh runs it on 100,000
// changes in 2,000 files of the kernel tree.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/results/actions/replace_lines.h"
#include "app/results/actions/review_window.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/terminal/memory_terminal.h"

namespace {

struct TRound {
  double Seconds = 0;
  std::size_t Changes = 0;
  std::size_t Files = 0;
};

bool Round(const std::string& file, const std::string& tree, const std::string& search,
           const std::string& replacement, TRound& out) {
  TMemoryTerminal terminal(100, 30);
  TApplication app(terminal);
  app.Initialize();
  TResultWindow* results = nullptr;
  app.RunUntilIdle([&] {
    auto* window = new TResultWindow(file, "KELDOR.$$$", 1);
    window->Interior->SetSearch(SearchFromArguments({"-n", "-d", search}, search, "*.c", tree));
    results = static_cast<TResultWindow*>(app.InsertWindow(window));
  });
  if (results == nullptr) {
    std::fprintf(stderr, "no result window for %s\n", file.c_str());
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  const TResultSearch& shown = results->Interior->Search();
  std::vector<TReplaceLine> lines;
  std::string error;
  if (!CollectReplaceLines(*results->Interior->Lines, shown, lines, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  TReplaceRequest request;
  request.Search = ReplaceSearchOf(shown);
  request.Replacement = replacement;
  request.BaseDirectory = tree;
  auto plan = std::make_unique<TReplacePlan>();
  if (!TReplacePlan::Build(request, lines, *plan, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  out.Changes = plan->TotalChanges();
  out.Files = plan->Files().size();
  app.RunUntilIdle([&] { app.InsertWindow(new TReviewWindow(std::move(plan))); });
  out.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: review_bench FILE TREE SEARCH REPLACEMENT [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : 5;
  std::vector<double> seconds;
  TRound round;
  for (int i = 0; i < rounds; ++i) {
    if (!Round(argv[1], argv[2], argv[3], argv[4], round)) {
      return 1;
    }
    seconds.push_back(round.Seconds);
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("review %zu changes in %zu files: %.3f s\n", round.Changes, round.Files,
              seconds[seconds.size() / 2]);
  return 0;
}
