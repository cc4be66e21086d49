// Keldor's general collection types, registered under 20020 to 20023 so that any stream written
// with them reads back: a stack (Push/Pop at the end), a queue (Put at the end, Get from the
// front), a collection that keeps at most MaxCount items by dropping its oldest, and an unsorted
// collection of strings. All four use the framework collection's plain stored form
// (framework/objects/collection.h); RegisterKeldorTypes (keldor_types.h) registers them with
// the rest of the program's types.
#pragma once

#include "framework/objects/collection.h"

class TStackCollection : public TCollection {
 public:
  TStackCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}
  explicit TStackCollection(TStream& S) : TCollection(S) {}

  void Push(void* Item) { Insert(Item); }
  // Removes the last item and returns it (the caller owns it); null when empty.
  void* Pop();
};

class TQueueCollection : public TCollection {
 public:
  TQueueCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}
  explicit TQueueCollection(TStream& S) : TCollection(S) {}

  void Put(void* Item) { Insert(Item); }
  // Removes the first item and returns it (the caller owns it); null when empty.
  void* Get();
};

class TLimitedCollection : public TCollection {
 public:
  TLimitedCollection(int ALimit, int ADelta, int AMaxCount)
      : TCollection(ALimit, ADelta), MaxCount(AMaxCount) {}
  // The plain stored form has no room for MaxCount: a loaded collection keeps at most as many
  // items as its stored capacity (Limit), and never fewer than it holds.
  explicit TLimitedCollection(TStream& S);

  // Disposes of the oldest items while the collection is full, then appends. A MaxCount of 0
  // or less sets no limit.
  int Insert(void* Item) override;

  int MaxCount = 0;
};

// Items are new[] C strings (NewStr), kept in insertion order and stored as counted strings.
class TUnsortedStrCollection : public TCollection {
 public:
  TUnsortedStrCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}
  explicit TUnsortedStrCollection(TStream& S);
  ~TUnsortedStrCollection() override;

  // The string at INDEX, "" for a null item or an index outside the collection.
  const char* Str(int Index) const;

  void FreeItem(void* Item) override;
  void* GetItem(TStream& S) override;
  void PutItem(TStream& S, void* Item) const override;
};

// Registers 20020 to 20023; true when the registry took all four.
bool RegisterCollections();
