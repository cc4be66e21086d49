// The file dialog's entries and the reading of one directory; see file_collection.h. The
// directory is read with the standard library's file system calls and every failure (an entry
// that vanished, a link that leads nowhere, a directory that cannot be opened) only leaves the
// entry or the directory out: the dialog must list what it can and never stop on it.
#include "framework/dialogs/file_collection.h"

#include <chrono>
#include <filesystem>
#include <system_error>

#include "platform/wildcard_match.h"

// The code turns one directory into a sorted list of heap-allocated TSearchRec items.
// ReadFileEntries filters each entry by the mask and dot rules, fills a record and hands it to
// Add, and Insert places it by Compare. The collection then owns the record and releases it
// through FreeItem. The caller owns the returned collection.
TFileCollection::TFileCollection(int ALimit, int ADelta) : TSortedCollection(ALimit, ADelta) {}

// Load runs in this body, not in the base constructor, because only now do virtual calls reach
// this class's GetItem.
TFileCollection::TFileCollection(TStream& S) : TSortedCollection(streamableInit) { Load(S); }

// The items are freed here while FreeItem still resolves to this class; in the base destructor it
// no longer would.
TFileCollection::~TFileCollection() { FreeAll(); }

// Equal names compare as 0 whatever their attributes, so ".." is tested only after that. The final
// comparison is by bytes and respects case: "Z.txt" sorts before "a.txt".
int TFileCollection::Compare(void* Key1, void* Key2) const {
  const auto* a = static_cast<const TSearchRec*>(Key1);
  const auto* b = static_cast<const TSearchRec*>(Key2);
  if (a->Name == b->Name) {
    return 0;
  }
  if (a->Name == "..") {
    return 1;
  }
  if (b->Name == "..") {
    return -1;
  }
  if (a->IsDirectory() != b->IsDirectory()) {
    return a->IsDirectory() ? 1 : -1;
  }
  return a->Name < b->Name ? -1 : 1;
}

void TFileCollection::FreeItem(void* Item) { delete static_cast<TSearchRec*>(Item); }

void* TFileCollection::GetItem(TStream& S) {
  auto* rec = new TSearchRec;
  rec->Attr = S.ReadU8();
  rec->Time = static_cast<int64_t>(S.ReadU32()) | static_cast<int64_t>(S.ReadU32()) << 32;
  rec->Size = static_cast<int64_t>(S.ReadU32()) | static_cast<int64_t>(S.ReadU32()) << 32;
  rec->Name = S.ReadStr();
  return rec;
}

void TFileCollection::PutItem(TStream& S, void* Item) const {
  // A null item is written as an empty record, so the number of stored records still matches the
  // count.
  static const TSearchRec kEmpty;
  const auto* rec = Item ? static_cast<const TSearchRec*>(Item) : &kEmpty;
  S.WriteU8(rec->Attr);
  // The low half goes first: a size of 5 << 32 is written as 0 and then 5.
  const auto time = static_cast<uint64_t>(rec->Time);
  const auto size = static_cast<uint64_t>(rec->Size);
  S.WriteU32(static_cast<uint32_t>(time));
  S.WriteU32(static_cast<uint32_t>(time >> 32));
  S.WriteU32(static_cast<uint32_t>(size));
  S.WriteU32(static_cast<uint32_t>(size >> 32));
  S.WriteStr(rec->Name);
}

bool FileMaskMatches(std::string_view Mask, std::string_view Name) {
  if (!Name.empty() && Name.front() == '.' && (Mask.empty() || Mask.front() != '.')) {
    return false;
  }
  return WildcardMatch(Mask, Name);
}

namespace {

namespace fs = std::filesystem;

// The file clock's epoch depends on the implementation, so the time is converted to the system
// clock before seconds are counted.
int64_t SecondsOf(fs::file_time_type time) {
  const auto system = std::chrono::file_clock::to_sys(time);
  return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

// A negative index means that the collection did not take the record, which must then be freed
// here.
void Add(TFileCollection& list, TSearchRec* rec) {
  if (list.Insert(rec) < 0) {
    delete rec;
  }
}

}  // namespace

TFileCollection* ReadFileEntries(const std::string& Dir, std::string_view Mask) {
  auto* list = new TFileCollection(16, 16);
  std::error_code error;
  // With an error code the iterator does not throw: a directory that cannot be opened skips the
  // loop, and a failing increment ends it.
  fs::directory_iterator it(Dir.empty() ? fs::path(".") : fs::path(Dir), error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    std::error_code entryError;
    const bool isDirectory = it->is_directory(entryError);
    const bool dotAllowed = !Mask.empty() && Mask.front() == '.';
    // Directories face only the dot rule, never the mask, so "*.lst" still lists "sub" and the
    // user can move into it.
    if (isDirectory ? name.front() == '.' && !dotAllowed : !FileMaskMatches(Mask, name)) {
      continue;
    }
    auto* rec = new TSearchRec;
    rec->Name = name;
    rec->Attr = isDirectory ? faDirectory : 0;
    const fs::file_time_type time = it->last_write_time(entryError);
    // A failed query keeps the entry and only zeroes the value, here and for the size.
    rec->Time = entryError ? 0 : SecondsOf(time);
    if (!isDirectory) {
      const std::uintmax_t size = it->file_size(entryError);
      rec->Size = entryError ? 0 : static_cast<int64_t>(size);
    }
    Add(*list, rec);
  }
  // The directory iterator skips "..", so the parent is added by hand.
  if (Dir != "/") {
    auto* up = new TSearchRec;
    up->Name = "..";
    up->Attr = faDirectory;
    std::error_code upError;
    const fs::file_time_type time = fs::last_write_time(fs::path(Dir) / "..", upError);
    up->Time = upError ? 0 : SecondsOf(time);
    Add(*list, up);
  }
  return list;
}
