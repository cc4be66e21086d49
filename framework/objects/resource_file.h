// TResourceFile: stored objects kept by name in one block of a stream, the way the program
// carries its dialogs, menus and string lists. The block may stand alone (keldor.res) or sit
// behind the program's ELF image and behind other blocks (an "FB" signature, a 2-byte type and
// a 32-bit length) in the program file.
//
// Layout of the block, all numbers little-endian, positions relative to the block's "FB":
//   0  "FB" "PR"
//   4  32-bit length of the data that follows (the whole block less these 8 bytes)
//   8  32-bit index position (12 or more, at most the block's end)
//   12 the objects, each as TStream::Put wrote it
//   .. the index: a TResourceCollection's stored form (without a type number)
//
// Opening reads from the stream's current position: it steps over an ELF image and over "FB"
// blocks of other types until it meets "FB" "PR". Nothing more to read there means no resource:
// the file is empty and usable (Put and Flush write a new block at that place). Anything
// damaged (a truncated block, a length or index position beyond the block, an index that does
// not load, an entry outside the object area) sets the stream's error status, and from then on
// Get returns null: callers test Stream->Status after opening, as the program's start does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/objects/resource_collection.h"
#include "framework/objects/stream.h"

class TResourceFile : public TObject {
 public:
  // Takes ownership of ASTREAM (which may be null: then the file stays empty and unusable).
  explicit TResourceFile(TStream* AStream);
  // Flushes, then disposes of the stream.
  ~TResourceFile() override;
  TResourceFile(const TResourceFile&) = delete;
  TResourceFile& operator=(const TResourceFile&) = delete;

  int Count() const { return Index.Count(); }
  // The key of entry I in key order; empty outside 0..Count-1.
  std::string KeyAt(int I) const;
  // The object stored under KEY (exact match), built through TStream::Get; null when the key
  // is missing or the stream is not ok. The caller owns the object.
  TStreamable* Get(std::string_view Key);
  // The object under KEY when it is a T (or derived from it); anything else is disposed of and
  // null returned. The caller owns the object.
  template <class T>
  T* GetAs(std::string_view Key) {
    TStreamable* object = Get(Key);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
      delete object;
    }
    return typed;
  }
  // Writes ITEM under KEY (cut to 255 bytes), replacing an entry of that key; the index and
  // header follow on Flush.
  void Put(const TStreamable* Item, std::string_view Key);
  void Delete(std::string_view Key);
  // Writes the index and the header when something was put or deleted.
  void Flush();
  // Moves the resource to ASTREAM (at its current position), copying each object (PACK: only
  // the objects, packed together; otherwise the whole object area as it is), and returns the
  // old stream, which the caller now owns. The index follows on Flush.
  TStream* SwitchTo(TStream* AStream, bool Pack);

  TStream* Stream = nullptr;
  bool Modified = false;

 private:
  void FindBlock();
  void ReadIndex(uint32_t Length);

  int64_t BasePos = 0;
  uint32_t IndexPos = 12;
  TResourceCollection Index{0, 8};
};
