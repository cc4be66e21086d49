// Two measurements of typing and seeing:
//   type GREP PAUSE GAP WORD...: the search dialog with search as you type on, a pause of PAUSE
//        ms, over the tree in the current directory (mask *.c, subdirectories): each WORD is
//        typed a character at a time, a key GAP ms after the one before or once the line of the
//        key before is on screen, whichever is later; prints,
//        per key, the time from the key to the first line of its search on screen, and then the
//        processes, run directories and descriptors the stopped searches left.
//   narrow FILE LINES WORD: a result window of LINES lines (FILE's lines over and over, a file
//        header every 50 lines) narrowed by WORD typed a character at a time, then by a word
//        that starts over; prints each keystroke's time and the bytes the narrowing holds per
//        line.
// bench/keldor/type.sh runs both and takes the medians and the 99th percentile.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/search_dialog.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/results/actions/narrow_results.h"
#include "app/results/lines/line_filter.h"
#include "app/results/live/live_search.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_slices.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "app/settings/keldor_settings.h"
#include "framework/app/program.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/terminal/memory_terminal.h"
#include "framework/views/desktop.h"
#include "platform/private_directory.h"
#include "platform/program_path.h"
#include "resources/keldor_resources.h"
#include "support/path_utils.h"

namespace {

using TClock = std::chrono::steady_clock;

double Milliseconds(TClock::time_point since) {
  return std::chrono::duration<double, std::milli>(TClock::now() - since).count();
}

int EntriesOf(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) {
    return -1;
  }
  int count = 0;
  while (dirent* entry = readdir(dir)) {
    count += std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0;
  }
  closedir(dir);
  return count;
}

int Children() {
  std::ifstream children("/proc/self/task/" + std::to_string(getpid()) + "/children");
  int count = 0;
  std::string pid;
  while (children >> pid) {
    ++count;
  }
  return count;
}

int Type(const char* grep, int pauseMs, int gapMs, const std::vector<std::string>& words,
         const char* own) {
  RegisterResourceTypes();
  TResourceFile resource(new TMemoryStream());
  for (const TResourceEntry& entry : KeldorResources()) {
    if (entry.Key == "GrepInput") {
      std::unique_ptr<TStreamable> object(entry.Make());
      resource.Put(object.get(), entry.Key);
    }
  }
  resource.Flush();
  std::unique_ptr<TPrivateDirectory> directory = TPrivateDirectory::Create();
  std::unique_ptr<TSharedRecordMemory> memory = CreateSearchOptionsMemory();
  if (directory == nullptr || memory == nullptr) {
    std::fprintf(stderr, "no private directory or shared record\n");
    return 1;
  }
  TSearchSetup setup;
  setup.Record = static_cast<TSearchOptions*>(memory->Record());
  setup.Paths = {grep, DirOf(OwnProgramPath(own)) + "siphonex", directory->Path()};
  setup.Record->OptionFlags = soSubdirectories;
  SetCountedString(setup.Record->WordSet, "[0-9A-Z_a-z]");
  TKeldorSettings settings;
  settings.SearchAsYouType = true;
  TSearchDialog::TypingPauseMs = pauseMs;

  TMemoryTerminal terminal{100, 30};
  TApplication app{terminal};
  app.Initialize();
  StartSliceReaders();
  TSearchDialog* dialog = TSearchDialog::Create(resource, setup, &settings);
  if (dialog == nullptr) {
    std::fprintf(stderr, "no search dialog\n");
    return 1;
  }
  app.RunUntilIdle([&] { TProgram::DeskTop->Insert(dialog); });
  // The mask: *.c.
  SetCountedString(setup.Record->FileMask, "*.c");
  dialog->SetData(setup.Record);
  const int descriptorsBefore = EntriesOf("/proc/self/fd");
  int failed = 0;
  for (const std::string& word : words) {
    // A new word: the line emptied (Ctrl-Y), then its characters.
    terminal.PushKey(0x19);
    app.RunUntilIdle();
    for (char c : word) {
      TResultWindow* window = dialog->TypedWindow();
      const TLiveSearch* before = window != nullptr ? window->Search() : nullptr;
      const auto start = TClock::now();
      terminal.PushKey(static_cast<uint16_t>(static_cast<unsigned char>(c)));
      const bool shown = app.RunUntil(
          [&] {
            TResultWindow* w = dialog->TypedWindow();
            return w != nullptr && w->Search() != before && w->Interior->Lines->Count() > 0;
          },
          10000);
      app.Render();
      if (!shown) {
        ++failed;
        std::printf("key %s no-line-in-10s\n", word.c_str());
        continue;
      }
      const double took = Milliseconds(start);
      std::printf("key %.3f ms\n", took);
      if (took < gapMs) {
        app.RunUntil([] { return false; }, static_cast<int>(gapMs - took));
      }
    }
  }
  // The last search runs to its end; the stopped ones must be gone already.
  app.RunUntil([&] { return dialog->TypedWindow() && !dialog->TypedWindow()->SearchRunning(); },
               60000);
  app.RunUntil([] { return false; }, 300);
  // The window goes too: what it holds of its finished search is no leftover of a stopped one.
  if (TResultWindow* window = dialog->TypedWindow()) {
    app.RunUntilIdle([&] { window->Close(); });
  }
  app.RunUntil([] { return false; }, 100);
  std::printf("left processes %d run_directories %d descriptors %d\n", Children(),
              EntriesOf(directory->Path()), EntriesOf("/proc/self/fd") - descriptorsBefore);
  return failed == 0 ? 0 : 1;
}

int Narrow(const char* file, long long count, const std::string& word) {
  std::ifstream input(file, std::ios::binary);
  std::vector<std::string> source;
  for (std::string line; std::getline(input, line);) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    source.push_back(line.substr(0, kMaxLineLength));
  }
  if (source.empty()) {
    std::fprintf(stderr, "no lines in %s\n", file);
    return 1;
  }
  StartSliceReaders();
  TMemoryTerminal terminal{100, 30};
  TApplication app{terminal};
  app.Initialize();
  auto* viewer = new TResultViewer(TRect(1, 1, 99, 27), nullptr, nullptr);
  TLineCollection& lines = *viewer->Lines;
  for (long long i = 0; i < count; ++i) {
    if (i % 50 == 0) {
      lines.AppendLine("File f" + std::to_string(i / 50) + ".c:");
    } else {
      lines.AppendLine(source[static_cast<std::size_t>(i) % source.size()]);
    }
  }
  lines.Compact();
  viewer->LinesGrew(255);
  app.RunUntilIdle([&] { TProgram::DeskTop->Insert(viewer); });
  std::string typed;
  std::size_t most = 0;
  auto key = [&](const std::string& text, const char* what) {
    const auto start = TClock::now();
    NarrowViewer(*viewer, text);
    viewer->DrawView();
    app.Render();
    most = std::max(most, viewer->Filter() ? viewer->Filter()->Kept().capacity() : 0);
    std::printf("%s %.3f ms kept %d\n", what, Milliseconds(start), viewer->RowCount());
  };
  for (char c : word) {
    typed += c;
    key(typed, "key");
  }
  // A text that narrows nothing it had: a fresh pass over every line, then a blank.
  key("!" + word, "fresh");
  key("", "all");
  std::printf("bytes_per_line %.2f\n", static_cast<double>(most * sizeof(std::uint32_t)) /
                                           static_cast<double>(viewer->Lines->Count()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "type") == 0) {
    return Type(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                std::vector<std::string>(argv + 5, argv + argc), argv[0]);
  }
  if (argc == 5 && std::strcmp(argv[1], "narrow") == 0) {
    return Narrow(argv[2], std::atoll(argv[3]), argv[4]);
  }
  std::fprintf(
      stderr,
      "usage: type_bench type GREP PAUSE_MS GAP_MS WORD... (in the tree) | narrow FILE LINES "
      "WORD\n");
  return 2;
}
