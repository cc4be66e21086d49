// The stack, queue, limited and unsorted string collections, and their registration.
#include "support/keldor_collections.h"

#include <algorithm>
#include <string>

#include "framework/objects/sorted_collection.h"
#include "framework/objects/stream_registry.h"
#include "framework/objects/type_numbers.h"

// Takes items from either end of a framework collection, drops the oldest at a limit, or keeps C
// strings. Pop and Get use AtDelete, which leaves the item alive for the caller, while the limit
// uses AtFree, which disposes of it.
void* TStackCollection::Pop() {
  if (Count() == 0) {
    return nullptr;
  }
  void* item = At(Count() - 1);
  AtDelete(Count() - 1);
  return item;
}

void* TQueueCollection::Get() {
  if (Count() == 0) {
    return nullptr;
  }
  void* item = At(0);
  AtDelete(0);
  return item;
}

TLimitedCollection::TLimitedCollection(TStream& S) : TCollection(S) {
  // With a stored Limit of 5 and 2 items, MaxCount becomes 5.
  MaxCount = std::max(Limit(), Count());
}

int TLimitedCollection::Insert(void* Item) {
  // A loop, since MaxCount is public and may drop below Count: with 5 items and a MaxCount of 3,
  // three are freed before the new one is added.
  while (MaxCount > 0 && Count() >= MaxCount) {
    AtFree(0);
  }
  return TCollection::Insert(Item);
}

// Load runs here because a virtual call made from the base constructor would not reach this
// class's GetItem.
TUnsortedStrCollection::TUnsortedStrCollection(TStream& S) : TCollection(streamableInit) {
  Load(S);
}

// Freed here for the same reason: during the base destructor, FreeItem would no longer be this
// class's delete[] version.
TUnsortedStrCollection::~TUnsortedStrCollection() { FreeAll(); }

const char* TUnsortedStrCollection::Str(int Index) const {
  const char* text = static_cast<const char*>(At(Index));
  return text != nullptr ? text : "";
}

void TUnsortedStrCollection::FreeItem(void* Item) { delete[] static_cast<char*>(Item); }

void* TUnsortedStrCollection::GetItem(TStream& S) {
  const std::string text = S.ReadStr();
  return S.Status == stOk ? NewStr(text) : nullptr;
}

void TUnsortedStrCollection::PutItem(TStream& S, void* Item) const {
  // A null item is written as an empty string, the same text that Str gives for it.
  S.WriteStr(Item != nullptr ? static_cast<const char*>(Item) : "");
}

bool RegisterCollections() {
  static const TStreamRegistration kCollectionTypes[] = {
      StreamRegistration<TStackCollection>(otStackCollection, "TStackCollection"),
      StreamRegistration<TQueueCollection>(otQueueCollection, "TQueueCollection"),
      StreamRegistration<TLimitedCollection>(otLimitedCollection, "TLimitedCollection"),
      StreamRegistration<TUnsortedStrCollection>(otUnsortedStrCollection, "TUnsortedStrCollection"),
  };
  return RegisterTypes(kCollectionTypes);
}
