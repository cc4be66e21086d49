// TKeldorApp on a recording memory terminal with the program's real resource, built in memory
// from the resource declarations, and a search options record of its own: what the app tests
// drive with keys and read back from the screen. Its settings live in a scratch state directory
// of its own, so no test reads or writes the user's.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/heap_view.h"
#include "app/grep_run/search_options.h"
#include "app/grep_run/search_runs.h"
#include "app/keldor_app.h"
#include "app/testing/recording_terminal.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"
#include "framework/views/desktop.h"
#include "platform/testing/test_files.h"
#include "resources/keldor_resources.h"

class TKeldorAppTester {
 public:
  // SETTINGS, when not empty, is the settings file the application finds at start.
  explicit TKeldorAppTester(int width = 80, int height = 25, const std::string& settings = "")
      : StateHome("XDG_STATE_HOME", State.Path()), Terminal(width, height) {
    if (!settings.empty()) {
      mkdir((State / "keldor").c_str(), 0700);
      WriteTextFile(State / "keldor/settings", settings);
    }
    // The free heap moves with the whole system; a screen read back whole must not.
    THeapView::FreeMemory = [] { return int64_t{123456}; };
    THeapView::ReadEveryMs = 0;
    RegisterResourceTypes();
    Resource = std::make_unique<TResourceFile>(new TMemoryStream());
    // Only what the application itself reads, so that the tests do not hang on the others.
    for (const TResourceEntry& entry : KeldorResources()) {
      for (std::string_view key :
           {"AboutDialog", "ChDirDialog", "ColorDialog", "GrepInput", "HelpText", "History",
            "HistoryList", "Hints", "MenuBar", "MouseOptions", "SaveAsDialog", "StatusLine",
            "StringTable", "WindowList"}) {
        if (entry.Key == key) {
          std::unique_ptr<TStreamable> object(entry.Make());
          EXPECT_NE(object, nullptr) << key;
          Resource->Put(object.get(), key);
        }
      }
    }
    Resource->Flush();
    Record = TSearchOptions{};
    Search.Record = &Record;
    App = std::make_unique<TKeldorApp>(Terminal, *Resource, Search);
    App->RunUntilIdle();
  }
  ~TKeldorAppTester() {
    App.reset();
    THeapView::FreeMemory = THeapView::FreeHeap;
    THeapView::ReadEveryMs = 1000;
  }

  void Key(uint16_t keyCode) { Terminal.PushKey(keyCode); }
  void Type(const std::string& text) { Terminal.PushText(text); }
  void Run() { App->RunUntilIdle(); }
  std::string Row(int y) const { return Terminal.RowText(y); }
  TView* Focused() const { return TProgram::DeskTop->Current; }

  TScratchDirectory State;
  TScopedEnvironment StateHome;
  TRecordingTerminal Terminal;
  std::unique_ptr<TResourceFile> Resource;
  TSearchOptions Record{};
  TSearchSetup Search;
  std::unique_ptr<TKeldorApp> App;
};
