// The replace engine over a copy of a source tree: the lines holding a literal are gathered as
// a result window would hold them, planned, applied and undone, a few rounds over the same tree
// (each undo gives the next round its old files back), with and without syncing. Prints the
// median of each phase, one line a mode; bench/replace/run.sh compares the apply with sed -i over
// the same files.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/results/replace/replace_apply.h"
#include "app/results/replace/replace_plan.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::vector<TResultLine> LinesHolding(const std::string& base,
                                      const std::vector<std::string>& files,
                                      const std::string& search) {
  std::vector<TResultLine> lines;
  for (const std::string& file : files) {
    std::ifstream input(base + "/" + file, std::ios::binary);
    std::string line;
    long number = 0;
    while (std::getline(input, line)) {
      ++number;
      if (line.find(search) != std::string::npos) {
        lines.push_back({file, number, line});
      }
    }
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: replace_bench TREE FILE-LIST JOURNAL-DIR SEARCH REPLACEMENT [ROUNDS]\n");
    return 2;
  }
  const std::string tree = argv[1];
  std::vector<std::string> files;
  {
    std::ifstream list(argv[2]);
    for (std::string name; std::getline(list, name);) {
      files.push_back(name);
    }
  }
  const TReplaceJournal journal(argv[3], std::uint64_t{4} << 30);
  TReplaceRequest request;
  request.Search.Text = argv[4];
  request.Search.Options.Regex = false;
  request.Replacement = argv[5];
  request.BaseDirectory = tree;
  const int rounds = argc > 6 ? std::atoi(argv[6]) : 5;

  const std::vector<TResultLine> lines = LinesHolding(tree, files, request.Search.Text);
  for (const bool sync : {false, true}) {
    std::vector<double> plan_times;
    std::vector<double> apply_times;
    std::vector<double> undo_times;
    std::size_t changes = 0;
    std::size_t written = 0;
    for (int round = 0; round < rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      TReplacePlan plan;
      std::string error;
      if (!TReplacePlan::Build(request, lines, plan, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      plan_times.push_back(Seconds(start));
      TApplyOptions options;
      options.Sync = sync;
      start = std::chrono::steady_clock::now();
      const TReplaceReport applied = ApplyReplace(plan, journal, options);
      apply_times.push_back(Seconds(start));
      if (!applied.Ok || applied.WrittenFiles() != plan.ChosenFiles()) {
        std::fprintf(stderr, "%s\n", applied.Text().c_str());
        return 1;
      }
      changes = applied.WrittenChanges();
      written = applied.WrittenFiles();
      start = std::chrono::steady_clock::now();
      const TReplaceReport undone = UndoLastReplace(journal, options);
      undo_times.push_back(Seconds(start));
      if (!undone.Ok || undone.WrittenFiles() != written) {
        std::fprintf(stderr, "%s\n", undone.Text().c_str());
        return 1;
      }
    }
    // One line a mode, for run.sh to gather: mode, changes, files, then the phases' medians.
    std::printf("%s %zu %zu %.4f %.4f %.4f\n", sync ? "fsync" : "nofsync", changes, written,
                Median(plan_times), Median(apply_times), Median(undo_times));
  }
  return 0;
}
