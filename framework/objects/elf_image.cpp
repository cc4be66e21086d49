// Reads just the fields of the ELF header and program headers that give the image's extent,
// for 32- and 64-bit images of either byte order. Every offset is checked against the stream's
// size before it is used, so a damaged header cannot make the search read or loop far.
#include "framework/objects/elf_image.h"

#include <algorithm>

namespace {

constexpr uint64_t kFar = uint64_t{1} << 48;  // no real image or stream comes near this

struct TElfReader {
  TStream& S;
  bool BigEndian = false;

  // N bytes at POS as a number in the image's byte order.
  uint64_t At(int64_t pos, int n) {
    uint8_t bytes[8] = {};
    S.Seek(pos);
    S.Read(bytes, n);
    uint64_t value = 0;
    for (int i = 0; i < n; ++i) {
      value = value << 8 | bytes[BigEndian ? i : n - 1 - i];
    }
    return value;
  }
};

}  // namespace

bool IsElfMagic(const uint8_t Magic[4]) {
  return Magic[0] == 0x7F && Magic[1] == 'E' && Magic[2] == 'L' && Magic[3] == 'F';
}

int64_t ElfImageSize(TStream& S, int64_t Base) {
  const int64_t size = S.GetSize();
  auto damaged = [&]() -> int64_t {
    if (S.Status == stOk) {
      S.Error(stReadError, 0);
    }
    return -1;
  };
  if (size - Base < 64) {
    return damaged();
  }
  TElfReader r{S};
  const uint64_t elfClass = r.At(Base + 4, 1);
  const uint64_t data = r.At(Base + 5, 1);
  if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2)) {
    return damaged();
  }
  r.BigEndian = data == 2;
  const bool wide = elfClass == 2;
  const int word = wide ? 8 : 4;
  // Offsets of e_phoff, e_shoff and e_ehsize; the 16-bit fields follow e_ehsize in order.
  const uint64_t phoff = r.At(Base + (wide ? 32 : 28), word);
  const uint64_t shoff = r.At(Base + (wide ? 40 : 32), word);
  const int64_t half = Base + (wide ? 52 : 40);
  const uint64_t ehsize = r.At(half, 2);
  const uint64_t phentsize = r.At(half + 2, 2);
  const uint64_t phnum = r.At(half + 4, 2);
  const uint64_t shentsize = r.At(half + 6, 2);
  const uint64_t shnum = r.At(half + 8, 2);
  if (S.Status != stOk || phoff >= kFar || shoff >= kFar) {
    return damaged();
  }
  uint64_t end = std::max<uint64_t>(ehsize, wide ? 64 : 52);
  if (shnum > 0) {
    end = std::max(end, shoff + shnum * shentsize);
  }
  if (phnum > 0) {
    const uint64_t tableEnd = phoff + phnum * phentsize;
    if (phentsize < (wide ? 56u : 32u) || tableEnd > static_cast<uint64_t>(size - Base)) {
      return damaged();
    }
    end = std::max(end, tableEnd);
    for (uint64_t i = 0; i < phnum && S.Status == stOk; ++i) {
      const int64_t entry = Base + static_cast<int64_t>(phoff + i * phentsize);
      const uint64_t offset = r.At(entry + (wide ? 8 : 4), word);
      const uint64_t fileSize = r.At(entry + (wide ? 32 : 16), word);
      if (offset >= kFar || fileSize >= kFar) {
        return damaged();
      }
      end = std::max(end, offset + fileSize);
    }
  }
  if (S.Status != stOk || end > static_cast<uint64_t>(size - Base)) {
    return damaged();
  }
  return static_cast<int64_t>(end);
}
