// The colour dialog's group and item lists; see color_lists.h. The item list keeps no items of
// its own: it follows whichever group the group list announces, so a loaded dialog needs only the
// group list's stored groups.
#include "framework/dialogs/color_lists.h"

#include "framework/core/commands.h"
#include "framework/dialogs/color_selector.h"
#include "framework/objects/stream.h"

TColorGroupList::TColorGroupList(const TRect& bounds, TScrollBar* aScrollBar,
                                 std::vector<TColorGroup> aGroups)
    : TListViewer(bounds, 1, nullptr, aScrollBar), Groups(std::move(aGroups)) {
  // Counts the member, since the parameter has been moved from by now.
  SetRange(static_cast<int>(Groups.size()));
}

TColorGroupList::TColorGroupList(TStream& s) : TListViewer(s) {
  // The count comes from the stream and may be wrong, so both loops also stop on a stream error or
  // when too few bytes remain for another entry. This keeps a damaged count from filling the list
  // with empty groups.
  const int count = s.ReadU16();
  // Every stored group takes at least four bytes.
  for (int g = 0; g < count && s.Status == stOk && s.Remaining() >= 4; ++g) {
    TColorGroup group;
    group.Name = s.ReadStr();
    group.Index = s.ReadU8();
    const int items = s.ReadU16();
    // An item takes at least two bytes: the length of its name and its palette entry.
    for (int i = 0; i < items && s.Status == stOk && s.Remaining() >= 2; ++i) {
      TColorItem item;
      item.Name = s.ReadStr();
      item.Index = s.ReadU8();
      group.Items.push_back(std::move(item));
    }
    Groups.push_back(std::move(group));
  }
  // Fewer groups than announced means the data ended early; the stream is marked as failed, and
  // the groups already read stay in the list.
  if (static_cast<int>(Groups.size()) != count) {
    s.Error(stReadError, 0);
  }
  SetRange(static_cast<int>(Groups.size()));
}

void TColorGroupList::Store(TStream& s) const {
  TListViewer::Store(s);
  s.WriteU16(static_cast<uint16_t>(Groups.size()));
  for (const TColorGroup& group : Groups) {
    s.WriteStr(group.Name);
    s.WriteU8(group.Index);
    s.WriteU16(static_cast<uint16_t>(group.Items.size()));
    for (const TColorItem& item : group.Items) {
      s.WriteStr(item.Name);
      s.WriteU8(item.Index);
    }
  }
}

// The broadcast carries the address of the group inside Groups, and the item list keeps it. Adding
// or removing groups afterwards could leave that pointer dangling, unless a group is focused
// again.
void TColorGroupList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (item >= 0 && item < static_cast<int>(Groups.size())) {
    ColorBroadcast(Owner, cmNewColorItem, item, &Groups[static_cast<std::size_t>(item)]);
  }
}

std::string TColorGroupList::GetText(int item, int /*maxLen*/) {
  return item >= 0 && item < static_cast<int>(Groups.size())
             ? Groups[static_cast<std::size_t>(item)].Name
             : std::string();
}

TColorItemList::TColorItemList(const TRect& bounds, TScrollBar* aScrollBar)
    : TListViewer(bounds, 1, nullptr, aScrollBar) {
  // Without this bit the list would not receive cmNewColorItem and would stay empty.
  EventMask |= evBroadcast;
}

// The items belong to the group list, so there is nothing to show until a group is announced.
TColorItemList::TColorItemList(TStream& s) : TListViewer(s) { SetRange(0); }

void TColorItemList::FocusItem(int item) {
  TListViewer::FocusItem(item);
  if (Group != nullptr && item >= 0 && item < static_cast<int>(Group->Items.size())) {
    // Kept in the group itself, so that coming back to the group focuses the same item again.
    Group->Index = static_cast<uint8_t>(item);
    // Sends the palette entry, not the row: "Disabled" in row 1 of a group may stand for entry 3.
    ColorBroadcast(Owner, cmNewColorIndex, Group->Items[static_cast<std::size_t>(item)].Index);
  }
}

std::string TColorItemList::GetText(int item, int /*maxLen*/) {
  return Group != nullptr && item >= 0 && item < static_cast<int>(Group->Items.size())
             ? Group->Items[static_cast<std::size_t>(item)].Name
             : std::string();
}

void TColorItemList::HandleEvent(TEvent& event) {
  TListViewer::HandleEvent(event);
  if (event.What == evBroadcast && event.Message.Command == cmNewColorItem) {
    // Group is set before the range and the focus, because FocusItem and GetText both read the
    // items through it.
    Group = static_cast<TColorGroup*>(event.Message.InfoPtr);
    SetRange(Group != nullptr ? static_cast<int>(Group->Items.size()) : 0);
    if (Group != nullptr && !Group->Items.empty()) {
      // A remembered index past the last item falls back to the first. FocusItem then announces
      // the palette entry; an empty group announces none.
      FocusItem(Group->Index < Group->Items.size() ? Group->Index : 0);
    }
    DrawView();
  }
}
