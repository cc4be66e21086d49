// The lines of the change-directory dialog's tree (ch_dir_dialog.h), built without a screen:
// either the "Drives" view (the roots of the user's trees, directory_roots.h) or the path view
// (the root, each component of the shown directory one step further in, then the shown
// directory's subdirectories), drawn with box-drawing graphics and closed at the last line. Where
// the names come from is passed in, so the layout can be checked against any tree.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/objects/collection.h"

// One line of the tree: what it shows and where choosing it leads (a path or "Drives").
struct TDirTreeEntry {
  std::string DisplayText;
  std::string Directory;
};

// A collection of TDirTreeEntry records; freeing an item frees the record.
class TDirTreeCollection : public TCollection {
 public:
  TDirTreeCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}
  ~TDirTreeCollection() override;

  TDirTreeEntry* Entry(int Index) const { return static_cast<TDirTreeEntry*>(At(Index)); }
  void FreeItem(void* Item) override;
};

// The word that stands for the list of roots, as a line and as a directory.
inline constexpr char kDrivesWord[] = "Drives";

// The three-character graphics of the tree.
inline constexpr char kPathGraphic[] = "└─┬";
inline constexpr char kFirstGraphic[] = "└┬─";
inline constexpr char kMiddleGraphic[] = " ├─";
inline constexpr char kLastGraphic[] = " └─";
// Indentation stops growing here, so a very deep path still shows its names.
inline constexpr std::size_t kMaxIndent = 80;

// One root of the "Drives" view. Always-listed roots are shown without asking whether they
// can be reached.
struct TDirRoot {
  std::string Path;
  bool Always = false;
};

// Where the tree's names come from.
struct TDirTreeSource {
  std::function<std::vector<TDirRoot>()> Roots;
  std::function<bool(const std::string&)> Available;
  // The subdirectory names of a directory, in the order they are listed (the program passes
  // platform/directory_listing.h's, which sorts them by name).
  std::function<std::vector<std::string>(const std::string&)> Subdirectories;
  std::string CurrentDirectory;
};

struct TDirTree {
  TDirTreeCollection* Lines = nullptr;  // owned by the caller
  int MarkedIndex = 0;
};

// The tree of SHOWN ("Drives" or an absolute path without a trailing "/" beyond the root).
TDirTree BuildDirTree(const std::string& shown, const TDirTreeSource& source);

// The root in ROOTS whose path is the longest leading part of DIRECTORY, component by
// component; -1 when none is.
int RootOf(const std::vector<TDirRoot>& roots, const std::string& directory);

// TEXT without a trailing "/" when it is longer than the root "/".
std::string WithoutTrailingSlash(std::string text);
