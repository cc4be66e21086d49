// Ordered collections. TSortedCollection keeps its items in the order of Compare applied to
// their keys (KeyOf), finds them by binary search, and takes duplicate keys only when
// Duplicates is set (a new duplicate goes before the equal items it meets). TStringCollection
// is the sorted collection of owned C strings (new[] arrays, see NewStr), compared byte by
// byte and stored as counted strings. Both build on TCollection (collection.h) and follow its
// rules for FreeItem and load constructors.
//
// Stored form: TCollection's, then Duplicates as one byte (0 or 1). A loaded collection is
// used in the stored order; a stream whose items are out of order gives wrong search results
// but nothing worse.
#pragma once

#include <string_view>

#include "framework/objects/collection.h"

// A new[] copy of TEXT with a terminating 0; dispose of it with delete[].
char* NewStr(std::string_view Text);

class TSortedCollection : public TCollection {
 public:
  TSortedCollection(int ALimit, int ADelta);
  explicit TSortedCollection(StreamableInit);

  // Negative, 0 or positive as KEY1 sorts before, with or after KEY2.
  virtual int Compare(void* Key1, void* Key2) const = 0;
  // The key of ITEM (the item itself by default).
  virtual void* KeyOf(void* Item) const;
  // True when an item with KEY is held; INDEX is then its index (the first of equal ones),
  // otherwise the index where such an item would go.
  virtual bool Search(void* Key, int& Index) const;
  // Inserts in order; returns the index, or -1 when ITEM's key is held already and Duplicates
  // is false (the item is not taken; the caller keeps it).
  int Insert(void* Item) override;
  int IndexOf(void* Item) const override;

  void Load(TStream& S) override;
  void Store(TStream& S) const override;

  bool Duplicates = false;
};

class TStringCollection : public TSortedCollection {
 public:
  TStringCollection(int ALimit, int ADelta);
  explicit TStringCollection(StreamableInit);
  explicit TStringCollection(TStream& S);
  ~TStringCollection() override;

  // The string at INDEX, "" for a null item or an index outside the collection.
  const char* Str(int Index) const;

  // Null items count as "".
  int Compare(void* Key1, void* Key2) const override;
  void FreeItem(void* Item) override;
  void* GetItem(TStream& S) override;
  void PutItem(TStream& S, void* Item) const override;
};
