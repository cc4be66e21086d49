// How fast the preview follows a result window's focus line, the whole way: a key or a jump in a
// result window on a 100 by 30 memory terminal, the viewer's watcher, the locator, the file window
// and the preview drawn and flushed. FILE (bench/keldor/follow.sh gives it 100 MB of kernel source
// lines) is searched for TEXT here, its matching lines written as a result of one file, with
// GREP's line numbers (n) or without them, when the preview must count the file's matching lines
// to find the line itself. For each form:
//   open:   Window|Preview on the first line;
//   end:    Ctrl-PgDn to the last line, far into a file not yet counted, timed to the line drawn
//           (the preview goes on from a timer between turns; the longest turn is printed too);
//   steps:  2,000 Down keys, each handled and drawn before the next;
//   jumps:  2,000 moves to random lines of the result.
// Prints the median and the slowest move, in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/results/actions/preview_toggle.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/view/preview_window.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/terminal/memory_terminal.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point since) {
  return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

void PrintFigures(const char* name, std::vector<double> times) {
  std::sort(times.begin(), times.end());
  std::printf("  %-6s median %.3f ms  slowest %.3f ms  moves %zu\n", name, times[times.size() / 2],
              times.back(), times.size());
}

// Writes the result of TEXT in FILE (NAME as GREP names it) to RESULT; the lines written.
int WriteResult(const std::string& file, const std::string& name, const std::string& text,
                bool numbers, const std::string& result) {
  std::ifstream in(file, std::ios::binary);
  std::ofstream out(result, std::ios::binary);
  out << "File " << name << ":\r\n";
  std::string line;
  long number = 0;
  int written = 1;
  char prefix[32];
  while (std::getline(in, line)) {
    ++number;
    if (line.find(text) == std::string::npos) {
      continue;
    }
    if (numbers) {
      std::snprintf(prefix, sizeof prefix, "%5ld  ", number);
      out << prefix;
    }
    out << line.substr(0, 240) << "\r\n";
    ++written;
  }
  return written;
}

bool Shown(const TPreviewWindow* preview, std::uint64_t line) {
  const TPreviewViewer& viewer = *preview->Interior;
  return viewer.Target().State == TPreviewTargetState::Shown &&
         viewer.View().State == TFileWindowState::Shown && viewer.Target().Line == line;
}

int Follow(const std::string& file, const std::string& text, bool numbers) {
  const std::string directory = file.substr(0, file.rfind('/'));
  const std::string name = file.substr(file.rfind('/') + 1);
  const std::string result = "/tmp/keldor-follow-bench-" + std::to_string(numbers) + ".$$$";
  const int lines = WriteResult(file, name, text, numbers, result);
  TMemoryTerminal terminal(100, 30);
  TApplication app(terminal);
  app.Initialize();
  AttachPreview();
  TResultWindow* window = nullptr;
  app.RunUntilIdle([&] {
    auto* made = new TResultWindow(result, "KELDOR.$$$", 1);
    made->Interior->SetSearch(
        SearchFromArguments({numbers ? "-rn" : "-r", text}, text, "*", directory));
    window = static_cast<TResultWindow*>(app.InsertWindow(made));
  });
  std::remove(result.c_str());
  if (window == nullptr) {
    std::fprintf(stderr, "follow_bench: no result window\n");
    return 1;
  }
  TResultViewer& viewer = *window->Interior;
  std::printf("%s: %d result lines\n",
              numbers ? "numbers printed (n)" : "numbers found in the file", lines);
  viewer.FocusOn(1);
  auto start = TClock::now();
  app.RunUntilIdle([&] { TogglePreview(); });
  TPreviewWindow* preview = TPreviewWindow::Open;
  if (preview == nullptr) {
    std::fprintf(stderr, "follow_bench: no preview\n");
    return 1;
  }
  app.RunUntil([&] { return Shown(preview, preview->Interior->Target().Line); }, 10000);
  std::printf("  open   %.3f ms\n", Milliseconds(start));

  // The far end, in turns.
  start = TClock::now();
  terminal.PushKey(kbCtrlPgDn);
  app.RunUntilIdle();
  double first = Milliseconds(start);
  int turns = 1;
  while (preview->Interior->Target().State != TPreviewTargetState::Shown ||
         preview->Interior->View().State != TFileWindowState::Shown) {
    auto turn = TClock::now();
    app.RunUntil([] { return false; }, 1);
    first = std::max(first, Milliseconds(turn));
    ++turns;
  }
  std::printf("  end    %.3f ms in %d turns, the longest %.3f ms, line %llu\n", Milliseconds(start),
              turns, first, static_cast<unsigned long long>(preview->Interior->Target().Line));

  std::vector<double> steps;
  app.RunUntilIdle([&] { viewer.FocusOn(1); });
  for (int k = 0; k < 2000; ++k) {
    auto move = TClock::now();
    terminal.PushKey(kbDown);
    app.RunUntilIdle();
    steps.push_back(Milliseconds(move));
  }
  PrintFigures("steps", steps);

  std::mt19937 random(24);
  std::vector<double> jumps;
  for (int k = 0; k < 2000; ++k) {
    const int line = 1 + static_cast<int>(random() % static_cast<unsigned>(lines - 1));
    auto move = TClock::now();
    app.RunUntilIdle([&] { viewer.FocusOn(line); });
    while (preview->Interior->Target().State != TPreviewTargetState::Shown ||
           preview->Interior->View().State != TFileWindowState::Shown) {
      app.RunUntil([] { return false; }, 1);
    }
    jumps.push_back(Milliseconds(move));
  }
  PrintFigures("jumps", jumps);
  app.RunUntilIdle([&] { TogglePreview(); });
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: follow_bench FILE [TEXT]\n");
    return 2;
  }
  const std::string text = argc == 3 ? argv[2] : "NULL";
  return Follow(argv[1], text, true) != 0 || Follow(argv[1], text, false) != 0 ? 1 : 0;
}
