// How fast the preview's file window follows a move, on one big file (bench/keldor/preview.sh
// gives it 100 MB of kernel source lines):
//   first:  a new window shows the file's first lines;
//   end:    a jump to the last lines of a file not yet counted, call after call as the window
//           asks, with the time of the longest call and of all of them;
//   jumps:  moves to random lines of the counted file;
//   steps:  moves one line on at a time, as the focus walks down a result.
// Prints the median and the slowest move of each, in milliseconds, and the bytes read per move.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/results/preview/file_window.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point since) {
  return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

struct TFigures {
  std::vector<double> Times;
  std::uint64_t Bytes = 0;
  void Print(const char* name) {
    std::sort(Times.begin(), Times.end());
    std::printf("%-6s median %.3f ms  slowest %.3f ms  moves %zu  bytes/move %llu\n", name,
                Times[Times.size() / 2], Times.back(), Times.size(),
                static_cast<unsigned long long>(Bytes / Times.size()));
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview_bench FILE\n");
    return 2;
  }
  const std::string path = argv[1];
  const std::size_t height = 40;
  TFileWindow window;

  auto start = TClock::now();
  TFileWindowView view = window.Around(path, 1, height);
  if (view.State != TFileWindowState::Shown) {
    std::fprintf(stderr, "preview_bench: %s cannot be shown\n", path.c_str());
    return 1;
  }
  std::printf("first  %.3f ms  bytes %llu\n", Milliseconds(start),
              static_cast<unsigned long long>(window.BytesRead()));

  double longest = 0;
  int calls = 0;
  start = TClock::now();
  do {
    auto call = TClock::now();
    view = window.Around(path, UINT64_MAX / 2, height);
    longest = std::max(longest, Milliseconds(call));
    ++calls;
  } while (view.State == TFileWindowState::Counting);
  std::printf("end    %.3f ms in %d calls, the longest %.3f ms  lines %llu\n", Milliseconds(start),
              calls, longest, static_cast<unsigned long long>(view.TotalLines));
  const std::uint64_t lines = view.TotalLines;

  std::mt19937_64 random(24);
  TFigures jumps;
  for (int k = 0; k < 2000; ++k) {
    std::uint64_t line = 1 + random() % lines;
    auto move = TClock::now();
    view = window.Around(path, line, height);
    jumps.Times.push_back(Milliseconds(move));
    jumps.Bytes += window.BytesRead();
    if (view.State != TFileWindowState::Shown || view.Lines.size() != height) {
      std::fprintf(stderr, "preview_bench: line %llu not shown\n",
                   static_cast<unsigned long long>(line));
      return 1;
    }
  }
  jumps.Print("jumps");

  TFigures steps;
  std::uint64_t line = lines / 3;
  for (int k = 0; k < 2000; ++k, ++line) {
    auto move = TClock::now();
    view = window.Around(path, line, height);
    steps.Times.push_back(Milliseconds(move));
    steps.Bytes += window.BytesRead();
  }
  steps.Print("steps");
  return 0;
}
