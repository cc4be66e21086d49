// ElfImageSize on small synthetic images of both widths and byte orders, so that the 32-bit
// and big-endian field offsets are checked as well as the host's own format.
#include "framework/objects/elf_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/objects/memory_stream.h"

namespace {

// Builds small ELF images in memory from a table of cases and checks the size that ElfImageSize
// finds, or the error it leaves. A case gives the width, byte order, table position and segments.
// MakeImage turns these into header fields and program headers through a writer that handles the
// byte order, and the bytes then go into a memory stream. Apart from the magic, only fields that
// the size search reads are filled in, and the rest stay zero.
struct TSegment {
  uint64_t Offset;
  uint64_t FileSize;
};

struct TElfCase {
  const char* Name;
  bool Wide;
  bool BigEndian;
  uint64_t SectionTable;  // e_shoff; 10 entries of 64 bytes
  std::vector<TSegment> Segments;
  uint64_t FileSize;
  int64_t Expected;  // -1: damaged
};

class TImageWriter {
 public:
  TImageWriter(bool wide, bool bigEndian, uint64_t size)
      : Wide(wide), BigEndian(bigEndian), Bytes(size, 0) {}
  // Stores the low N bytes of VALUE. For 0x0102 in two bytes, big-endian order gives 01 02 and
  // little-endian 02 01. The field must lie inside the image, as no range is checked.
  void Put(uint64_t at, uint64_t value, int n) {
    for (int i = 0; i < n; ++i) {
      Bytes[at + (BigEndian ? n - 1 - i : i)] = static_cast<uint8_t>(value >> (8 * i));
    }
  }
  bool Wide;
  bool BigEndian;
  std::vector<uint8_t> Bytes;
};

std::vector<uint8_t> MakeImage(const TElfCase& c) {
  TImageWriter w(c.Wide, c.BigEndian, c.FileSize);
  const int word = c.Wide ? 8 : 4;
  // The program headers directly follow the ELF header, whose length depends on the width.
  const uint64_t phoff = c.Wide ? 64 : 52;
  const uint64_t phentsize = c.Wide ? 56 : 32;
  w.Bytes[0] = 0x7F, w.Bytes[1] = 'E', w.Bytes[2] = 'L', w.Bytes[3] = 'F';
  w.Bytes[4] = c.Wide ? 2 : 1;
  w.Bytes[5] = c.BigEndian ? 2 : 1;
  w.Put(c.Wide ? 32 : 28, phoff, word);
  w.Put(c.Wide ? 40 : 32, c.SectionTable, word);
  const uint64_t half = c.Wide ? 52 : 40;
  w.Put(half, c.Wide ? 64 : 52, 2);
  w.Put(half + 2, phentsize, 2);
  w.Put(half + 4, c.Segments.size(), 2);
  w.Put(half + 6, 64, 2);
  // A zero table offset means no sections. The count is then 0 as well, so the reader ignores the
  // offset.
  w.Put(half + 8, c.SectionTable ? 10 : 0, 2);
  for (std::size_t i = 0; i < c.Segments.size(); ++i) {
    const uint64_t entry = phoff + i * phentsize;
    w.Put(entry + (c.Wide ? 8 : 4), c.Segments[i].Offset, word);
    w.Put(entry + (c.Wide ? 32 : 16), c.Segments[i].FileSize, word);
  }
  return w.Bytes;
}

TEST(ElfImage, EndIsTheLaterOfSectionTableAndLastSegment) {
  // In the first case the section table ends at 3000 + 10 * 64 = 3640, behind the last segment's
  // end at 1500.
  const TElfCase cases[] = {
      {"64 little, sections last", true, false, 3000, {{0, 1000}, {1000, 500}}, 4000, 3640},
      {"64 big, segment last", true, true, 500, {{0, 2000}, {2000, 1500}}, 4000, 3500},
      {"32 little, sections last", false, false, 2000, {{0, 1200}}, 3000, 2640},
      {"32 big, segment last", false, true, 200, {{100, 2500}}, 3000, 2600},
      {"no tables: the header alone", true, false, 0, {}, 200, 64},
      {"segment beyond the file", true, false, 0, {{0, 5000}}, 4000, -1},
      {"section table beyond the file", false, false, 3500, {}, 3000, -1},
      {"far offset", true, false, 0, {{uint64_t{1} << 62, 1}}, 400, -1},
  };
  for (const TElfCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryStream s(MakeImage(c));
    EXPECT_EQ(ElfImageSize(s, 0), c.Expected);
    EXPECT_EQ(s.Status == stOk, c.Expected >= 0);
  }
}

}  // namespace
