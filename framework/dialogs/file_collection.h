// The entries of one directory as the file dialog lists them: TSearchRec is one entry (name,
// directory flag, size, modification time), TFileCollection keeps them in the classic order
// (files sorted by name, then directories sorted by name, ".." last) and ReadFileEntries fills
// one from the file system. Wildcards match ignoring case (platform/wildcard_match.h); names
// beginning with "." are matched only by a wildcard that begins with ".", as GREP.COM's masks
// do. TFileList (file_list.h) shows a TFileCollection; TFileInfoPane shows its focused entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/objects/sorted_collection.h"

// TSearchRec::Attr.
inline constexpr uint8_t faDirectory = 0x10;

struct TSearchRec {
  uint8_t Attr = 0;
  // Seconds since the epoch, as the file system reports the last modification.
  int64_t Time = 0;
  int64_t Size = 0;
  // The name as the file system gives it: bytes, not necessarily UTF-8.
  std::string Name;

  bool IsDirectory() const { return (Attr & faDirectory) != 0; }
};

// Stored form: TSortedCollection's; each item is Attr (8 bits), Time and Size (64 bits each)
// and Name as a counted string.
class TFileCollection : public TSortedCollection {
 public:
  TFileCollection(int ALimit, int ADelta);
  explicit TFileCollection(TStream& S);
  ~TFileCollection() override;

  TSearchRec* Rec(int Index) const { return static_cast<TSearchRec*>(At(Index)); }

  int Compare(void* Key1, void* Key2) const override;
  void FreeItem(void* Item) override;
  void* GetItem(TStream& S) override;
  void PutItem(TStream& S, void* Item) const override;
};

// True when NAME matches the wildcard MASK (one path component): case is ignored, and a name
// beginning with "." needs a mask beginning with ".".
bool FileMaskMatches(std::string_view Mask, std::string_view Name);

// A new collection of the entries of directory DIR (ending in "/"): the files that match MASK,
// every subdirectory whose name the dot rule lets through, and ".." unless DIR is "/". An
// unreadable directory gives an empty collection (apart from "..").
TFileCollection* ReadFileEntries(const std::string& Dir, std::string_view Mask);
