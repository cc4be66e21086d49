// TCollection: an indexed list of items held as void*, with a logical capacity (Limit) that
// grows by Delta whenever an insert finds it full. Memory is the only cap on the count. Items
// are TObject* by default: FreeItem deletes them, and Load/Store read and write them as
// stream objects (Get/Put), null items as the null object. Derived collections change what an
// item is by overriding FreeItem, GetItem and PutItem; sorted_collection.h adds ordering and
// string items.
//
// Stored form: Count, Limit and Delta as signed 16-bit numbers, then each item through
// PutItem. A collection of more than 32767 items has no stored form: Store sets stWriteError
// and writes nothing. Load refuses (stReadError) a negative count or one larger than the
// bytes left in the stream, since every stored item takes at least one byte.
//
// Two rules that follow from C++ and keep derived collections sound:
// - A destructor calls only its own class's FreeItem, so a class that overrides FreeItem calls
//   FreeAll() in its own destructor (~TCollection then finds the collection empty).
// - A load constructor of a base cannot reach a derived GetItem, so a class that overrides
//   GetItem (or adds stored fields) loads in its own load constructor:
//     TMyCollection(TStream& S) : TCollection(streamableInit) { Load(S); }
//   and, for stored fields of its own, overrides Load and Store (base first, then its own).
//
// An index outside 0..Count-1 is ignored: At gives null, AtDelete, AtFree and AtPut do
// nothing, AtInsert (index outside 0..Count) does not take the item.
#pragma once

#include <vector>

#include "framework/objects/stream.h"
#include "framework/objects/streamable.h"

class TCollection : public TStreamable {
 public:
  TCollection(int ALimit, int ADelta);
  // An empty collection (limit 0, delta 0) for a load that follows.
  explicit TCollection(StreamableInit);
  // The load constructor for collections of stream objects.
  explicit TCollection(TStream& S);
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;

  int Count() const { return static_cast<int>(Items.size()); }
  int Limit() const { return ItemLimit; }
  int Delta() const { return ItemDelta; }

  void* At(int Index) const { return Index >= 0 && Index < Count() ? Items[Index] : nullptr; }
  void AtPut(int Index, void* Item);
  void AtInsert(int Index, void* Item);
  // Removes the item without disposing of it.
  void AtDelete(int Index);
  // Removes the item and disposes of it.
  void AtFree(int Index);
  // Inserts ITEM where this collection keeps it (at the end here) and returns its index, or
  // -1 when the item was not taken (the caller keeps it).
  virtual int Insert(void* Item);
  void Delete(void* Item);
  void Free(void* Item);
  void DeleteAll();
  void FreeAll();
  // Index of ITEM, -1 when the collection does not hold it.
  virtual int IndexOf(void* Item) const;
  // Removes null items.
  void Pack();
  // Sets the capacity, never below Count.
  virtual void SetLimit(int ALimit);

  // Calls ACTION(void* item) for each item, first to last.
  template <class F>
  void ForEach(F Action) const {
    for (int i = 0; i < Count(); ++i) {
      Action(Items[i]);
    }
  }
  // The first (last) item for which TEST(void* item) is true, or null.
  template <class F>
  void* FirstThat(F Test) const {
    for (int i = 0; i < Count(); ++i) {
      if (Test(Items[i])) {
        return Items[i];
      }
    }
    return nullptr;
  }
  template <class F>
  void* LastThat(F Test) const {
    for (int i = Count() - 1; i >= 0; --i) {
      if (Test(Items[i])) {
        return Items[i];
      }
    }
    return nullptr;
  }

  virtual void FreeItem(void* Item);
  virtual void* GetItem(TStream& S);
  virtual void PutItem(TStream& S, void* Item) const;

  // Reads the stored form into this (emptied) collection; see the rules above.
  virtual void Load(TStream& S);
  void Store(TStream& S) const override;

 protected:
  std::vector<void*> Items;
  int ItemLimit = 0;
  int ItemDelta = 0;
};
