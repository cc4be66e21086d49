// The history store as plain byte-block logic over one global block; see history_store.h. Every
// walk over the entries stops at the end mark, and a block read from outside is checked whole
// before it replaces the current one, so the walks below can trust the entries they step over.
#include "framework/controls/history_store.h"

#include <algorithm>
#include <vector>

#include "framework/objects/stream.h"

uint16_t HistorySize = 1024;

namespace {

// Entry header: the 0 byte, the list identifier and the length byte.
constexpr std::size_t kEntryHeader = 3;

struct THistoryBlock {
  std::vector<uint8_t> Bytes;
  std::size_t Used = 0;
};

THistoryBlock& Block() {
  static THistoryBlock block;
  return block;
}

// The store, made on first use after DoneHistory (or before any InitHistory).
THistoryBlock& Store() {
  THistoryBlock& block = Block();
  if (block.Bytes.empty()) {
    InitHistory();
  }
  return block;
}

std::size_t EntryLength(const THistoryBlock& block, std::size_t at) {
  return kEntryHeader + block.Bytes[at + 2];
}

std::string_view EntryText(const THistoryBlock& block, std::size_t at) {
  return {reinterpret_cast<const char*>(block.Bytes.data() + at + kEntryHeader),
          block.Bytes[at + 2]};
}

void DeleteEntry(THistoryBlock& block, std::size_t at) {
  const std::size_t length = EntryLength(block, at);
  std::copy(block.Bytes.begin() + static_cast<std::ptrdiff_t>(at + length),
            block.Bytes.begin() + static_cast<std::ptrdiff_t>(block.Used),
            block.Bytes.begin() + static_cast<std::ptrdiff_t>(at));
  block.Used -= length;
}

// The offset of the last (oldest) entry; 0 when the store is empty.
std::size_t LastEntry(const THistoryBlock& block) {
  std::size_t last = 0;
  for (std::size_t at = 1; at < block.Used; at += EntryLength(block, at)) {
    last = at;
  }
  return last;
}

// True when BYTES[0..used) is a leading 0 byte followed by whole entries.
bool WellFormed(const std::vector<uint8_t>& bytes, std::size_t used) {
  if (used < 1 || used > bytes.size() || bytes[0] != 0) {
    return false;
  }
  std::size_t at = 1;
  while (at < used) {
    if (at + kEntryHeader > used || bytes[at] != 0) {
      return false;
    }
    at += kEntryHeader + bytes[at + 2];
  }
  return at == used;
}

}  // namespace

void InitHistory() {
  THistoryBlock& block = Block();
  block.Bytes.assign(std::max<std::size_t>(HistorySize, 1), 0);
  block.Used = 1;
}

void DoneHistory() {
  THistoryBlock& block = Block();
  block.Bytes.clear();
  block.Bytes.shrink_to_fit();
  block.Used = 0;
}

void ClearHistory() {
  THistoryBlock& block = Store();
  block.Bytes[0] = 0;
  block.Used = 1;
}

void HistoryAdd(uint8_t Id, std::string_view Text) {
  Text = CutCountedString(Text);
  THistoryBlock& block = Store();
  const std::size_t length = kEntryHeader + Text.size();
  if (Text.empty() || 1 + length > block.Bytes.size()) {
    return;
  }
  for (std::size_t at = 1; at < block.Used;) {
    if (block.Bytes[at + 1] == Id && EntryText(block, at) == Text) {
      DeleteEntry(block, at);
    } else {
      at += EntryLength(block, at);
    }
  }
  while (block.Used + length > block.Bytes.size()) {
    DeleteEntry(block, LastEntry(block));
  }
  std::copy_backward(block.Bytes.begin() + 1,
                     block.Bytes.begin() + static_cast<std::ptrdiff_t>(block.Used),
                     block.Bytes.begin() + static_cast<std::ptrdiff_t>(block.Used + length));
  block.Bytes[1] = 0;
  block.Bytes[2] = Id;
  block.Bytes[3] = static_cast<uint8_t>(Text.size());
  std::copy(Text.begin(), Text.end(), block.Bytes.begin() + 1 + kEntryHeader);
  block.Used += length;
}

int HistoryCount(uint8_t Id) {
  const THistoryBlock& block = Store();
  int count = 0;
  for (std::size_t at = 1; at < block.Used; at += EntryLength(block, at)) {
    count += block.Bytes[at + 1] == Id ? 1 : 0;
  }
  return count;
}

std::string HistoryStr(uint8_t Id, int Index) {
  const THistoryBlock& block = Store();
  for (std::size_t at = 1; at < block.Used; at += EntryLength(block, at)) {
    if (block.Bytes[at + 1] == Id && Index-- == 0) {
      return std::string(EntryText(block, at));
    }
  }
  return {};
}

std::span<const uint8_t> HistoryBlock() { return Store().Bytes; }

uint16_t HistoryEndMark() { return static_cast<uint16_t>(Store().Used); }

void StoreHistory(TStream& S) {
  const THistoryBlock& block = Store();
  S.WriteU16(static_cast<uint16_t>(block.Bytes.size()));
  S.WriteU16(static_cast<uint16_t>(block.Used));
  S.Write(block.Bytes.data(), block.Bytes.size());
}

bool LoadHistory(TStream& S) {
  const uint16_t size = S.ReadU16();
  const uint16_t endMark = S.ReadU16();
  std::vector<uint8_t> bytes(size);
  if (size > 0) {
    S.Read(bytes.data(), bytes.size());
  }
  if (S.Status != stOk || !WellFormed(bytes, endMark)) {
    return false;
  }
  THistoryBlock& block = Block();
  block.Bytes = std::move(bytes);
  block.Used = endMark;
  HistorySize = size;
  return true;
}
