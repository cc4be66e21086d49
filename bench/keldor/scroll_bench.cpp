// How fast a big result window scrolls: FILE is read into a result window on a 100 by 30 memory
// terminal, then a fixed mix of keys (page and line down, right and left) is pressed, each one
// handled and drawn before the next, and the keys per second are printed. With TEXT the window
// shows a search for TEXT (case ignored), so each drawn row also has its matches found.
// bench/keldor/scroll.sh runs it on a million lines of C headers.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "app/results/lines/result_search_info.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/terminal/memory_terminal.h"

namespace {

constexpr int kKeys = 30000;
constexpr uint16_t kMix[] = {kbPgDn, kbDown, kbDown, kbRight, kbPgDn, kbDown, kbLeft, kbDown};

int Scroll(const std::string& file, const char* text) {
  TMemoryTerminal terminal(100, 30);
  TApplication app(terminal);
  app.Initialize();
  TResultWindow* w = nullptr;
  app.RunUntilIdle([&] {
    auto* window = new TResultWindow(file, "KELDOR.$$$", 1);
    if (text != nullptr) {
      TResultSearch search;
      search.Known = true;
      search.Pattern = text;
      search.Regex = false;
      search.IgnoreCase = true;
      search.Text = text;
      window->Interior->SetSearch(search);
    }
    w = static_cast<TResultWindow*>(app.InsertWindow(window));
  });
  if (w == nullptr) {
    std::fprintf(stderr, "no window for %s\n", file.c_str());
    return 1;
  }
  const auto start = std::chrono::steady_clock::now();
  const std::clock_t cpuStart = std::clock();
  for (int i = 0; i < kKeys; ++i) {
    terminal.PushKey(kMix[i % std::size(kMix)]);
    app.RunUntilIdle();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  // Per processor second too: on a busy machine the wall clock also counts the others' work.
  std::printf(
      "scroll lines %d keys %d seconds %.4f cpu_seconds %.4f keys_per_second %.0f "
      "keys_per_cpu_second %.0f\n",
      w->Interior->Lines->Count(), kKeys, seconds, cpu, kKeys / seconds, kKeys / cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 || argc == 3) {
    return Scroll(argv[1], argc == 3 ? argv[2] : nullptr);
  }
  std::fprintf(stderr, "usage: scroll_bench FILE [TEXT]\n");
  return 2;
}
