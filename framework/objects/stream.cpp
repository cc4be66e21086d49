// TStream's shared part: the status word, the typed helpers and objects through the registry.
// Every helper reads through the virtual Read and checks the status afterwards, so the status
// rules hold whatever the derived stream does.
#include "framework/objects/stream.h"

#include <cstring>
#include <vector>

#include "framework/objects/stream_registry.h"

void TStreamable::Store(TStream&) const {}

void TStream::Error(int Code, int32_t Info) {
  Status = Code;
  ErrorInfo = Info;
}

void TStream::Flush() {}

int64_t TStream::GetPos() { return 0; }

int64_t TStream::GetSize() { return 0; }

void TStream::Read(void* Buf, std::size_t Count) {
  std::memset(Buf, 0, Count);
  if (Status == stOk && Count > 0) {
    Error(stReadError, 0);
  }
}

void TStream::Seek(int64_t) {
  if (Status == stOk) {
    Error(stError, 0);
  }
}

void TStream::Truncate() {
  if (Status == stOk) {
    Error(stError, 0);
  }
}

void TStream::Write(const void*, std::size_t Count) {
  if (Status == stOk && Count > 0) {
    Error(stWriteError, 0);
  }
}

void TStream::Reset() {
  Status = stOk;
  ErrorInfo = 0;
}

int64_t TStream::Remaining() {
  const int64_t left = GetSize() - GetPos();
  return left > 0 ? left : 0;
}

void TStream::Put(const TStreamable* P) {
  if (Status != stOk) {
    return;
  }
  if (P == nullptr) {
    WriteU16(0);
    return;
  }
  const TStreamRec* rec = StreamRegistry().FindType(typeid(*P));
  if (rec == nullptr) {
    Error(stPutError, 0);
    return;
  }
  WriteU16(rec->Number);
  P->Store(*this);
}

TStreamable* TStream::Get() {
  const uint16_t number = ReadU16();
  if (Status != stOk || number == 0) {
    return nullptr;
  }
  const TStreamRec* rec = StreamRegistry().Find(number);
  // Each nesting level costs a few stack frames; a stored form nested deeper than any real
  // view tree is damaged data, not something to recurse into.
  if (rec == nullptr || GetDepth >= MaxGetDepth) {
    Error(stGetError, number);
    return nullptr;
  }
  ++GetDepth;
  TStreamable* object = rec->Build(*this);
  --GetDepth;
  if (Status != stOk) {
    delete object;
    return nullptr;
  }
  return object;
}

namespace {

// Reads N little-endian bytes; 0 when the stream is (or becomes) not ok.
uint32_t ReadLittleEndian(TStream& s, int n) {
  uint8_t bytes[4] = {};
  if (s.Status != stOk) {
    return 0;
  }
  s.Read(bytes, n);
  if (s.Status != stOk) {
    return 0;
  }
  uint32_t value = 0;
  for (int i = n - 1; i >= 0; --i) {
    value = value << 8 | bytes[i];
  }
  return value;
}

void WriteLittleEndian(TStream& s, uint32_t value, int n) {
  uint8_t bytes[4];
  for (int i = 0; i < n; ++i) {
    bytes[i] = static_cast<uint8_t>(value >> (8 * i));
  }
  if (s.Status == stOk) {
    s.Write(bytes, n);
  }
}

}  // namespace

uint8_t TStream::ReadU8() { return static_cast<uint8_t>(ReadLittleEndian(*this, 1)); }
int8_t TStream::ReadI8() { return static_cast<int8_t>(ReadLittleEndian(*this, 1)); }
uint16_t TStream::ReadU16() { return static_cast<uint16_t>(ReadLittleEndian(*this, 2)); }
int16_t TStream::ReadI16() { return static_cast<int16_t>(ReadLittleEndian(*this, 2)); }
uint32_t TStream::ReadU32() { return ReadLittleEndian(*this, 4); }
int32_t TStream::ReadI32() { return static_cast<int32_t>(ReadLittleEndian(*this, 4)); }
void TStream::WriteU8(uint8_t V) { WriteLittleEndian(*this, V, 1); }
void TStream::WriteI8(int8_t V) { WriteLittleEndian(*this, static_cast<uint8_t>(V), 1); }
void TStream::WriteU16(uint16_t V) { WriteLittleEndian(*this, V, 2); }
void TStream::WriteI16(int16_t V) { WriteLittleEndian(*this, static_cast<uint16_t>(V), 2); }
void TStream::WriteU32(uint32_t V) { WriteLittleEndian(*this, V, 4); }
void TStream::WriteI32(int32_t V) { WriteLittleEndian(*this, static_cast<uint32_t>(V), 4); }

std::string TStream::ReadStr() {
  const uint8_t length = ReadU8();
  std::string text(length, '\0');
  if (length > 0 && Status == stOk) {
    Read(text.data(), length);
  }
  if (Status != stOk) {
    text.clear();
  }
  return text;
}

void TStream::WriteStr(std::string_view S) {
  const std::string_view cut = CutCountedString(S);
  WriteU8(static_cast<uint8_t>(cut.size()));
  if (!cut.empty() && Status == stOk) {
    Write(cut.data(), cut.size());
  }
}

char* TStream::StrRead() {
  const uint16_t length = ReadU16();
  if (length == 0 || Status != stOk) {
    return nullptr;
  }
  char* text = new char[length + 1];
  Read(text, length);
  text[length] = '\0';
  if (Status != stOk) {
    delete[] text;
    return nullptr;
  }
  return text;
}

void TStream::StrWrite(const char* S) {
  const std::string_view cut = CutCountedString(S ? S : "", 0xFFFF);
  WriteU16(static_cast<uint16_t>(cut.size()));
  if (!cut.empty() && Status == stOk) {
    Write(cut.data(), cut.size());
  }
}

void TStream::CopyFrom(TStream& S, int64_t Count) {
  std::vector<char> block(Count < 65536 ? static_cast<std::size_t>(Count > 0 ? Count : 0) : 65536);
  while (Count > 0 && Status == stOk && S.Status == stOk) {
    const std::size_t n =
        Count < static_cast<int64_t>(block.size()) ? static_cast<std::size_t>(Count) : block.size();
    S.Read(block.data(), n);
    if (S.Status != stOk) {
      break;
    }
    Write(block.data(), n);
    Count -= static_cast<int64_t>(n);
  }
}

std::string_view CutCountedString(std::string_view Text, std::size_t Max) {
  if (Text.size() <= Max) {
    return Text;
  }
  auto byte = [&](std::size_t i) { return static_cast<uint8_t>(Text[i]); };
  // When the first dropped byte continues a character, drop that character's lead byte and
  // the rest of it too; text that is not UTF-8 is cut where the length says.
  std::size_t start = Max;
  while (start > 0 && Max - start < 3 && (byte(start) & 0xC0) == 0x80) {
    --start;
  }
  const bool splitsCharacter = start < Max && (byte(start) & 0xC0) == 0xC0;
  return Text.substr(0, splitsCharacter ? start : Max);
}
