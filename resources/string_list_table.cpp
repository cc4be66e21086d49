// MakeStringList: a string-list maker from a key/text table (string_list_table.h).
#include "resources/string_list_table.h"

#include <memory>

#include "framework/objects/stream.h"

// Each entry is checked before it is added, so the first bad one returns null and unique_ptr frees
// the half-filled maker; an empty table succeeds.
TStrListMaker* MakeStringList(std::span<const TStringEntry> table) {
  auto list = std::make_unique<TStrListMaker>();
  for (const TStringEntry& e : table) {
    if (e.Text.empty() || e.Text.size() > MaxCountedString || list->Contains(e.Key)) {
      return nullptr;
    }
    list->Put(e.Key, e.Text);
  }
  return list.release();
}
