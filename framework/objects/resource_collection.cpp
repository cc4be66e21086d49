// TResourceCollection: resource items in key order.
#include "framework/objects/resource_collection.h"

// Turns the inherited string collection into one of records that own their key. KeyOf hands the
// key text to the inherited Compare, so searching works unchanged, while FreeItem, GetItem and
// PutItem handle whole records.
TResourceCollection::TResourceCollection(int ALimit, int ADelta)
    : TStringCollection(ALimit, ADelta) {}

TResourceCollection::TResourceCollection(StreamableInit) : TStringCollection(streamableInit) {}

TResourceCollection::TResourceCollection(TStream& S) : TStringCollection(streamableInit) {
  Load(S);
}

// FreeAll must run here, while FreeItem still resolves to this class; from the base destructor it
// would release a record as if it were a char array.
TResourceCollection::~TResourceCollection() { FreeAll(); }

void* TResourceCollection::KeyOf(void* Item) const {
  return Item ? static_cast<TResourceItem*>(Item)->Key : nullptr;
}

void TResourceCollection::FreeItem(void* Item) {
  auto* item = static_cast<TResourceItem*>(Item);
  if (item != nullptr) {
    delete[] item->Key;
    delete item;
  }
}

void* TResourceCollection::GetItem(TStream& S) {
  const int32_t pos = S.ReadI32();
  const int32_t size = S.ReadI32();
  const std::string key = S.ReadStr();
  if (S.Status != stOk) {
    return nullptr;
  }
  return new TResourceItem{pos, size, NewStr(key)};
}

void TResourceCollection::PutItem(TStream& S, void* Item) const {
  const auto* item = static_cast<const TResourceItem*>(Item);
  S.WriteI32(item ? item->Pos : 0);
  S.WriteI32(item ? item->Size : 0);
  S.WriteStr(item && item->Key ? item->Key : "");
}
