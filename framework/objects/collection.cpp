// TCollection. The items live in a std::vector, which grows geometrically underneath, so a
// small Delta costs no copying; Limit keeps its documented meaning on top of it.
#include "framework/objects/collection.h"

#include <algorithm>
#include <cstdint>

TCollection::TCollection(int ALimit, int ADelta) : ItemDelta(std::max(ADelta, 0)) {
  SetLimit(ALimit);
}

TCollection::TCollection(StreamableInit) {}

TCollection::TCollection(TStream& S) { Load(S); }

TCollection::~TCollection() { FreeAll(); }

void TCollection::AtPut(int Index, void* Item) {
  if (Index >= 0 && Index < Count()) {
    Items[Index] = Item;
  }
}

void TCollection::AtInsert(int Index, void* Item) {
  if (Index < 0 || Index > Count()) {
    return;
  }
  if (Count() >= ItemLimit) {
    // A delta of 0 would make a full collection refuse items; it grows by one instead.
    ItemLimit = Count() + std::max(ItemDelta, 1);
  }
  Items.insert(Items.begin() + Index, Item);
}

void TCollection::AtDelete(int Index) {
  if (Index >= 0 && Index < Count()) {
    Items.erase(Items.begin() + Index);
  }
}

void TCollection::AtFree(int Index) {
  if (Index >= 0 && Index < Count()) {
    void* item = Items[Index];
    AtDelete(Index);
    FreeItem(item);
  }
}

int TCollection::Insert(void* Item) {
  AtInsert(Count(), Item);
  return Count() - 1;
}

void TCollection::Delete(void* Item) { AtDelete(IndexOf(Item)); }

void TCollection::Free(void* Item) {
  const int index = IndexOf(Item);
  if (index >= 0) {
    AtFree(index);
  }
}

void TCollection::DeleteAll() { Items.clear(); }

void TCollection::FreeAll() {
  // Taken out first, so a FreeItem that looks at the collection finds it consistent.
  std::vector<void*> items;
  items.swap(Items);
  for (void* item : items) {
    FreeItem(item);
  }
}

int TCollection::IndexOf(void* Item) const {
  auto it = std::find(Items.begin(), Items.end(), Item);
  return it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

void TCollection::Pack() { std::erase(Items, nullptr); }

void TCollection::SetLimit(int ALimit) {
  ItemLimit = std::max(ALimit, Count());
  Items.reserve(static_cast<std::size_t>(ItemLimit));
}

void TCollection::FreeItem(void* Item) { delete static_cast<TObject*>(Item); }

void* TCollection::GetItem(TStream& S) { return static_cast<TObject*>(S.Get()); }

void TCollection::PutItem(TStream& S, void* Item) const {
  if (Item == nullptr) {
    S.Put(nullptr);
    return;
  }
  const auto* object = dynamic_cast<const TStreamable*>(static_cast<const TObject*>(Item));
  if (object == nullptr) {
    S.Error(stPutError, 0);
    return;
  }
  S.Put(object);
}

void TCollection::Load(TStream& S) {
  FreeAll();
  const int count = S.ReadI16();
  const int limit = S.ReadI16();
  const int delta = S.ReadI16();
  if (S.Status != stOk) {
    return;
  }
  if (count < 0 || limit < 0 || delta < 0 || count > S.Remaining()) {
    S.Error(stReadError, 0);
    return;
  }
  ItemDelta = delta;
  ItemLimit = std::max(limit, count);
  // No room is reserved for COUNT: nested collections could each claim the whole stream, while
  // items actually read cost at least a byte each.
  for (int i = 0; i < count && S.Status == stOk; ++i) {
    void* item = GetItem(S);
    if (S.Status != stOk) {
      if (item != nullptr) {
        FreeItem(item);
      }
      break;
    }
    Items.push_back(item);
  }
}

void TCollection::Store(TStream& S) const {
  if (Count() > INT16_MAX) {
    S.Error(stWriteError, Count());
    return;
  }
  S.WriteI16(static_cast<int16_t>(Count()));
  S.WriteI16(static_cast<int16_t>(std::clamp(ItemLimit, Count(), int{INT16_MAX})));
  S.WriteI16(static_cast<int16_t>(std::min(ItemDelta, int{INT16_MAX})));
  for (void* item : Items) {
    PutItem(S, item);
  }
}
