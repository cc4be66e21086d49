// The index of a resource file (resource_file.h): one TResourceItem per stored object, sorted
// by key (compared byte by byte, as TStringCollection does). Stored form: TStringCollection's,
// each item as its position and size (32 bits each, relative to the start of the resource
// block) and its key as a counted string.
#pragma once

#include <cstdint>

#include "framework/objects/sorted_collection.h"

struct TResourceItem {
  int32_t Pos = 0;
  int32_t Size = 0;
  char* Key = nullptr;  // owned, a new[] array
};

class TResourceCollection : public TStringCollection {
 public:
  TResourceCollection(int ALimit, int ADelta);
  explicit TResourceCollection(StreamableInit);
  explicit TResourceCollection(TStream& S);
  ~TResourceCollection() override;

  TResourceItem* Item(int Index) const { return static_cast<TResourceItem*>(At(Index)); }

  void* KeyOf(void* Item) const override;
  void FreeItem(void* Item) override;
  void* GetItem(TStream& S) override;
  void PutItem(TStream& S, void* Item) const override;
};
