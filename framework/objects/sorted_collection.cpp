// TSortedCollection's binary search and TStringCollection's string items.
#include "framework/objects/sorted_collection.h"

#include <cstring>

// Keeps items in key order and finds them by binary search. Insert and IndexOf get the key through
// KeyOf and the position from Search, so a derived class sets the order with Compare and the key
// with KeyOf. Duplicates decides whether Insert refuses an equal key. String items are arrays made
// by NewStr, which FreeItem releases with delete[].
char* NewStr(std::string_view Text) {
  char* copy = new char[Text.size() + 1];
  std::memcpy(copy, Text.data(), Text.size());
  copy[Text.size()] = '\0';
  return copy;
}

TSortedCollection::TSortedCollection(int ALimit, int ADelta) : TCollection(ALimit, ADelta) {}

TSortedCollection::TSortedCollection(StreamableInit) : TCollection(streamableInit) {}

void* TSortedCollection::KeyOf(void* Item) const { return Item; }

bool TSortedCollection::Search(void* Key, int& Index) const {
  int low = 0;
  int high = Count() - 1;
  bool found = false;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    const int order = Compare(KeyOf(Items[middle]), Key);
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle - 1;
      // With Duplicates, the search goes on to the left after a match: for b in a, b, b, c it
      // matches at 1, then sees a at 0 and ends with Index 1. Without it, low passes high and the
      // loop stops on the match.
      if (order == 0) {
        found = true;
        if (!Duplicates) {
          low = middle;
        }
      }
    }
  }
  Index = low;
  return found;
}

int TSortedCollection::Insert(void* Item) {
  int index;
  if (Search(KeyOf(Item), index) && !Duplicates) {
    return -1;
  }
  AtInsert(index, Item);
  return index;
}

int TSortedCollection::IndexOf(void* Item) const {
  int index;
  if (!Search(KeyOf(Item), index)) {
    return -1;
  }
  if (Duplicates) {
    // Equal keys sit together; the item itself is one of them.
    while (index < Count() && Items[index] != Item &&
           Compare(KeyOf(Items[index]), KeyOf(Item)) == 0) {
      ++index;
    }
    if (index >= Count() || Items[index] != Item) {
      return -1;
    }
  }
  return index;
}

void TSortedCollection::Load(TStream& S) {
  TCollection::Load(S);
  Duplicates = S.ReadU8() != 0;
}

void TSortedCollection::Store(TStream& S) const {
  TCollection::Store(S);
  S.WriteU8(Duplicates ? 1 : 0);
}

TStringCollection::TStringCollection(int ALimit, int ADelta) : TSortedCollection(ALimit, ADelta) {}

TStringCollection::TStringCollection(StreamableInit) : TSortedCollection(streamableInit) {}

// Load runs in this body, not in a base constructor, so virtual calls reach this class's GetItem.
TStringCollection::TStringCollection(TStream& S) : TSortedCollection(streamableInit) { Load(S); }

TStringCollection::~TStringCollection() { FreeAll(); }

const char* TStringCollection::Str(int Index) const {
  const char* text = static_cast<const char*>(At(Index));
  return text ? text : "";
}

int TStringCollection::Compare(void* Key1, void* Key2) const {
  const char* a = Key1 ? static_cast<const char*>(Key1) : "";
  const char* b = Key2 ? static_cast<const char*>(Key2) : "";
  // strcmp compares bytes as unsigned, so bytes from 0x80 up sort after ASCII.
  return std::strcmp(a, b);
}

void TStringCollection::FreeItem(void* Item) { delete[] static_cast<char*>(Item); }

void* TStringCollection::GetItem(TStream& S) {
  const std::string text = S.ReadStr();
  // ReadStr gives an empty string on failure too, so the status tells a stored empty string from a
  // failed read.
  return S.Status == stOk ? NewStr(text) : nullptr;
}

void TStringCollection::PutItem(TStream& S, void* Item) const {
  S.WriteStr(Item ? static_cast<const char*>(Item) : "");
}
