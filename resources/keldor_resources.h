// Every object of Keldor's resource file, by key: one maker per stored object, each declared in
// its own file beside this one (about_dialog.cpp holds "AboutDialog", and so on). The builder
// (resource_builder.cpp) writes them all into the resource; the tests read them back. Both
// register the stream types the program's own way (support/keldor_types.h), so what is written
// is exactly what the program can read.
#pragma once

#include <span>
#include <string_view>

#include "framework/objects/resource_file.h"
#include "framework/objects/streamable.h"

class TDialog;

struct TResourceEntry {
  std::string_view Key;
  // A new object to be stored under Key; null when its declaration is inconsistent.
  TStreamable* (*Make)();
};

TStreamable* MakeAboutDialog();
TStreamable* MakeChDirDialog();
TStreamable* MakeColorDialog();
TStreamable* MakeGrepInput();
TStreamable* MakeHelpText();
TStreamable* MakeHints();
TStreamable* MakeHistory();
TStreamable* MakeHistoryList();
TStreamable* MakeMenuBar();
TStreamable* MakeMouseOptions();
TStreamable* MakeReplaceDialog();
TStreamable* MakeSaveAsDialog();
TStreamable* MakeStatusLine();
TStreamable* MakeStringTable();
TStreamable* MakeWindowList();

// The whole resource, in key order.
std::span<const TResourceEntry> KeldorResources();

// Registers every stream type that the resource's objects are written and read with: the
// program's own registrations (RegisterKeldorTypes).
bool RegisterResourceTypes();

// Makes every object of KeldorResources and puts it into FILE (then flushed). False, with the
// offending key in FAILEDKEY, when an object could not be made or written.
bool WriteKeldorResources(TResourceFile& file, std::string& failedKey);
