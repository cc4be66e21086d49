// The desktop-file reader on arbitrary bytes. One TKeldorApp is built once on an 80x50 memory
// terminal with the program's own resource and stream types, as the start-up builds it; each
// input is then read by RestoreDesktop from a memory stream, as Options|Retrieve options reads
// the file, with a window open on the desktop (nothing is rendered per input, which would cost
// far more than the read). After
// every read the settings must lie inside their ranges: the palette keeps its length, the
// double-click delay is a 16-bit count, the history store is one a walk can trust, the
// Options|Lines item tells the mode in force and no window is left. A read that reports no
// damage must round-trip: what StoreDesktop then writes reads back sound and stores the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/desktop_file.h"
#include "app/desktop/heap_view.h"
#include "app/desktop/screen_settings.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/keldor_app.h"
#include "framework/app/app_palettes.h"
#include "framework/controls/history_store.h"
#include "framework/menus/menu.h"
#include "framework/menus/menu_bar.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/terminal/memory_terminal.h"
#include "framework/terminal/screen_driver.h"
#include "framework/views/desktop.h"
#include "framework/views/window.h"
#include "resources/keldor_resources.h"
#include "support/keldor_commands.h"
#include "support/message_table.h"

namespace {

void Check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "desktop file fuzzer: %s\n", what);
    std::abort();
  }
}

// The application and what it stands on, built once for the whole run.
struct TFixture {
  TFixture() : Terminal(80, 50), Resource(new TMemoryStream()) {
    THeapView::FreeMemory = [] { return int64_t{123456}; };
    Check(RegisterResourceTypes(), "the stream types could not be registered");
    for (const TResourceEntry& entry : KeldorResources()) {
      std::unique_ptr<TStreamable> object(entry.Make());
      Check(object != nullptr, "a resource object could not be made");
      Resource.Put(object.get(), entry.Key);
    }
    Resource.Flush();
    Check(TMessageTable::Load(Resource) != nullptr, "the message table could not be read");
    Search.Record = &Record;
    App = std::make_unique<TKeldorApp>(Terminal, Resource, Search);
    App->RunUntilIdle();
    // The stored menu names the 25-line mode whatever the terminal started in; two toggles
    // leave the mode as it was and the item telling it.
    ToggleLines();
    ToggleLines();
    InitialLines = AllLinesMode();
    PaletteSize = AppPaletteFor(TProgram::AppPalette).Size();
  }

  // The same start for every input, so that a saved crash replays on its own.
  void Reset() {
    MouseSettings() = TMouseSettings();
    ResetAppPalettes();
    HistorySize = 1024;
    InitHistory();
    HistoryAdd(100, "/home");
    HistoryAdd(101, "RESULT.LST");
    if (AllLinesMode() != InitialLines) {
      ToggleLines();
    }
    TProgram::DeskTop->Insert(new TWindow(TRect(2, 2, 30, 10), "Window", 1));
  }

  TMemoryTerminal Terminal;
  TResourceFile Resource;
  TSearchOptions Record{};
  TSearchSetup Search;
  std::unique_ptr<TKeldorApp> App;
  bool InitialLines = false;
  std::size_t PaletteSize = 0;
};

// The store walked entry by entry, trusting nothing but the bytes themselves.
bool HistoryWalks() {
  const std::span<const uint8_t> block = HistoryBlock();
  const std::size_t end = HistoryEndMark();
  if (block.empty() || end < 1 || end > block.size() || block[0] != 0) {
    return false;
  }
  std::size_t at = 1;
  while (at < end) {
    if (end - at < 3 || block[at] != 0) {
      return false;
    }
    at += 3 + block[at + 2];
  }
  return at == end;
}

std::vector<uint8_t> Stored() {
  TMemoryStream s;
  StoreDesktop(s);
  Check(s.Status == stOk, "the settings read could not be stored");
  return s.Bytes();
}

// Outside the event loop, so that no input pays for a render of the whole screen.
bool Restore(std::vector<uint8_t> bytes, bool& streamOk) {
  TMemoryStream s(std::move(bytes));
  const bool sound = RestoreDesktop(s);
  streamOk = s.Status == stOk;
  return sound;
}

void CheckRanges(const TFixture& f) {
  Check(AppPaletteFor(TProgram::AppPalette).Size() == f.PaletteSize,
        "the palette changed its length");
  Check(MouseSettings().DoubleDelay >= 0 && MouseSettings().DoubleDelay <= 0xFFFF,
        "the double-click delay left its range");
  // An entry of 0 characters is well formed in a stored store, though HistoryAdd makes none.
  Check(HistoryWalks(), "the history store cannot be walked");
  const TMenuItem* item = FindMenuItem(TProgram::MenuBar->Menu->Items, cmToggleLines);
  Check(item != nullptr && item->Param == (AllLinesMode() ? "43/50" : "   25"),
        "Options|Lines does not tell the mode in force");
  Check(TProgram::DeskTop->FirstThat(
            [](TView* v) { return dynamic_cast<TWindow*>(v) != nullptr; }) == nullptr,
        "a window was left on the desktop");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TFixture* fixture = new TFixture();
  TFixture& f = *fixture;
  f.Reset();
  bool streamOk = false;
  const bool sound = Restore(std::vector<uint8_t>(data, data + size), streamOk);
  CheckRanges(f);
  if (sound && streamOk) {
    const std::vector<uint8_t> first = Stored();
    bool againOk = false;
    Check(Restore(first, againOk) && againOk, "a stored desktop does not read back sound");
    CheckRanges(f);
    Check(Stored() == first, "a stored desktop reads back different");
  }
  return 0;
}
