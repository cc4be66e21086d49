// TResourceFile: finding the block, reading the index, and Put/Get/Flush on top of it.
#include "framework/objects/resource_file.h"

#include <cstring>
#include <string>

#include "framework/objects/elf_image.h"

namespace {

// Keeps named objects in one block of a stream, with their index in memory. Opening takes the
// stream's position as BasePos, FindBlock moves that forward to the block, and ReadIndex loads the
// index; Get then seeks to an entry and lets the stream build the object. Put writes from IndexPos
// onward, over the stored index, so the block is complete again only after Flush. Entry positions
// and IndexPos count from BasePos, and failures are kept in the stream's Status.
constexpr uint32_t kHeaderSize = 12;  // signature, length, index position

}  // namespace

TResourceFile::TResourceFile(TStream* AStream) : Stream(AStream) {
  if (Stream != nullptr && Stream->Status == stOk) {
    BasePos = Stream->GetPos();
    FindBlock();
  }
}

TResourceFile::~TResourceFile() {
  // Flush writes through Stream, so it has to come before the delete.
  Flush();
  delete Stream;
}

void TResourceFile::FindBlock() {
  TStream& s = *Stream;
  const int64_t size = s.GetSize();
  // Every step moves forward by at least 8 bytes, so the search ends.
  while (s.Status == stOk && BasePos < size) {
    const int64_t left = size - BasePos;
    uint8_t head[8] = {};
    s.Seek(BasePos);
    s.Read(head, left < 8 ? static_cast<std::size_t>(left) : 8);
    if (s.Status != stOk) {
      return;
    }
    if (left >= 4 && IsElfMagic(head)) {
      const int64_t image = ElfImageSize(s, BasePos);
      if (image <= 0) {
        return;
      }
      BasePos += image;
      continue;
    }
    // With one byte left, a lone F counts as the start of a block and becomes an error below, not
    // an empty resource.
    if (head[0] != 'F' || (left > 1 && head[1] != 'B')) {
      return;  // something else follows: no resource here
    }
    if (left < 8) {
      s.Error(stReadError, 0);  // a block header cut short
      return;
    }
    const uint32_t length = head[4] | head[5] << 8 | head[6] << 16 | uint32_t{head[7]} << 24;
    if (head[2] == 'P' && head[3] == 'R') {
      ReadIndex(length);
      return;
    }
    // The length leaves out the 8 header bytes: a block of length 40 moves BasePos by 48. The
    // 64-bit sum keeps a length near 2^32 from wrapping.
    BasePos += 8 + int64_t{length};
  }
  if (s.Status == stOk && BasePos > size) {
    s.Error(stReadError, 0);  // a block's length runs past the end
  }
}

void TResourceFile::ReadIndex(uint32_t Length) {
  TStream& s = *Stream;
  if (Length < kHeaderSize - 8 || BasePos + 8 + int64_t{Length} > s.GetSize()) {
    s.Error(stReadError, 0);
    return;
  }
  s.Seek(BasePos + 8);
  const uint32_t indexPos = s.ReadU32();
  if (s.Status != stOk) {
    return;
  }
  if (indexPos < kHeaderSize || indexPos > 8 + Length) {
    s.Error(stReadError, 0);
    return;
  }
  IndexPos = indexPos;
  s.Seek(BasePos + IndexPos);
  Index.Load(s);
}

std::string TResourceFile::KeyAt(int I) const {
  const TResourceItem* item = Index.Item(I);
  return item && item->Key ? std::string(item->Key) : std::string();
}

TStreamable* TResourceFile::Get(std::string_view Key) {
  if (Stream == nullptr || Stream->Status != stOk) {
    return nullptr;
  }
  std::string key(Key);
  int i;
  if (!Index.Search(key.data(), i)) {
    return nullptr;
  }
  const TResourceItem* item = Index.Item(i);
  // The order of the tests matters: the last subtraction is unsigned and needs Pos below IndexPos.
  // With IndexPos 100 and Pos 60, a Size up to 40 passes.
  if (item->Pos < static_cast<int32_t>(kHeaderSize) ||
      static_cast<uint32_t>(item->Pos) >= IndexPos || item->Size < 0 ||
      static_cast<uint32_t>(item->Size) > IndexPos - item->Pos) {
    Stream->Error(stReadError, 0);
    return nullptr;
  }
  Stream->Seek(BasePos + item->Pos);
  return Stream->Get();
}

void TResourceFile::Put(const TStreamable* Item, std::string_view Key) {
  if (Stream == nullptr || Stream->Status != stOk) {
    return;
  }
  // Cut before the search, so the key in memory is the one the stored index will hold.
  std::string key(CutCountedString(Key));
  int i;
  TResourceItem* item;
  if (Index.Search(key.data(), i)) {
    item = Index.Item(i);
  } else {
    item = new TResourceItem{0, 0, NewStr(key)};
    Index.AtInsert(i, item);
  }
  // A replaced object's old bytes stay in the object area; the entry just points past them.
  item->Pos = static_cast<int32_t>(IndexPos);
  Stream->Seek(BasePos + IndexPos);
  Stream->Put(Item);
  const int64_t end = Stream->GetPos() - BasePos;
  if (end > INT32_MAX) {
    Stream->Error(stWriteError, 0);
    return;
  }
  IndexPos = static_cast<uint32_t>(end);
  item->Size = static_cast<int32_t>(IndexPos - item->Pos);
  Modified = true;
}

void TResourceFile::Delete(std::string_view Key) {
  std::string key(Key);
  int i;
  if (Index.Search(key.data(), i)) {
    Index.AtFree(i);
    Modified = true;
  }
}

void TResourceFile::Flush() {
  if (!Modified || Stream == nullptr || Stream->Status != stOk) {
    return;
  }
  TStream& s = *Stream;
  s.Seek(BasePos + IndexPos);
  Index.Store(s);
  const int64_t end = s.GetPos();
  if (end - BasePos - 8 > INT32_MAX) {
    s.Error(stWriteError, 0);
    return;
  }
  // The header comes last because its length is known only once the index is written.
  s.Seek(BasePos);
  s.Write("FBPR", 4);
  s.WriteU32(static_cast<uint32_t>(end - BasePos - 8));
  s.WriteU32(IndexPos);
  s.Seek(end);
  s.Flush();
  if (s.Status == stOk) {
    Modified = false;
  }
}

TStream* TResourceFile::SwitchTo(TStream* AStream, bool Pack) {
  TStream* old = Stream;
  const int64_t newBase = AStream->GetPos();
  uint32_t newIndexPos = kHeaderSize;
  if (Pack) {
    // Packs in key order: sizes 30 and 50 land at 12 and 42, and the index position becomes 92.
    // Bytes no entry points to are left behind.
    for (int i = 0; i < Index.Count(); ++i) {
      TResourceItem* item = Index.Item(i);
      old->Seek(BasePos + item->Pos);
      AStream->Seek(newBase + newIndexPos);
      AStream->CopyFrom(*old, item->Size);
      item->Pos = static_cast<int32_t>(newIndexPos);
      newIndexPos += static_cast<uint32_t>(item->Size);
    }
  } else {
    old->Seek(BasePos);
    AStream->Seek(newBase);
    // IndexPos counts from the block's start, so this copies the old header too; the next Flush
    // rewrites it.
    AStream->CopyFrom(*old, IndexPos);
    newIndexPos = IndexPos;
  }
  Stream = AStream;
  BasePos = newBase;
  IndexPos = newIndexPos;
  Modified = true;
  return old;
}
