// The colour dialog's two lists and the data they show. A TColorGroup names a group of palette
// entries and holds its TColorItems (a name and the application palette entry it edits) and the
// item last focused in it. TColorGroupList lists the groups and owns them; focusing a group
// broadcasts cmNewColorItem with the group, on which TColorItemList shows that group's items;
// focusing an item broadcasts cmNewColorIndex with its palette entry in InfoLong, on which the
// dialog (color_dialog.h) points the sample display at that entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/views/list_viewer.h"

struct TColorItem {
  std::string Name;
  uint8_t Index = 0;
};

struct TColorGroup {
  std::string Name;
  std::vector<TColorItem> Items;
  // The item focused when the group was last shown.
  uint8_t Index = 0;
};

class TColorGroupList : public TListViewer {
 public:
  TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar, std::vector<TColorGroup> aGroups);
  explicit TColorGroupList(TStream& s);

  // Stored form: TListViewer's, then the number of groups (16 bits) and for each its name, its
  // focused item and its items (a count, then each name and palette entry).
  void Store(TStream& s) const override;
  void FocusItem(int item) override;
  std::string GetText(int item, int maxLen) override;

  std::vector<TColorGroup> Groups;
};

class TColorItemList : public TListViewer {
 public:
  TColorItemList(const TRect& bounds, TScrollBar* aScrollBar);
  explicit TColorItemList(TStream& s);

  void FocusItem(int item) override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;

  // The group shown; it belongs to the dialog's group list.
  TColorGroup* Group = nullptr;
};
