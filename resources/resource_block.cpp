// AppendResourceBlock: the build step that carries the resource inside the program file.
#include "resources/resource_block.h"

#include <cstdint>
#include <vector>

#include "framework/objects/elf_image.h"
#include "framework/objects/file_stream.h"

namespace {

// The block of S from its start: its whole bytes, or empty when S is not exactly one block.
std::vector<uint8_t> ReadBlock(TStream& s) {
  const int64_t size = s.GetSize();
  if (s.Status != stOk || size < 8) {
    return {};
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  s.Read(bytes.data(), bytes.size());
  const uint32_t length =
      bytes[4] | bytes[5] << 8 | bytes[6] << 16 | static_cast<uint32_t>(bytes[7]) << 24;
  if (s.Status != stOk || bytes[0] != 'F' || bytes[1] != 'B' || bytes[2] != 'P' ||
      bytes[3] != 'R' || length != static_cast<uint64_t>(size) - 8) {
    return {};
  }
  return bytes;
}

}  // namespace

bool AppendResourceBlock(const std::string& resFile, const std::string& exeFile,
                         std::string& error) {
  TDosStream res(resFile, stOpenRead);
  const std::vector<uint8_t> block = ReadBlock(res);
  if (block.empty()) {
    error = resFile + " is not one whole resource block";
    return false;
  }
  TDosStream exe(exeFile, stOpen);
  uint8_t magic[4] = {};
  exe.Read(magic, sizeof magic);
  if (exe.Status != stOk || !IsElfMagic(magic)) {
    error = exeFile + " cannot be opened as an ELF program";
    return false;
  }
  const int64_t imageSize = ElfImageSize(exe, 0);
  if (imageSize < 0) {
    error = exeFile + " holds a damaged ELF image";
    return false;
  }
  exe.Seek(imageSize);
  exe.Truncate();
  exe.Write(block.data(), block.size());
  if (exe.Status != stOk) {
    error = exeFile + " could not be written";
    return false;
  }
  return true;
}
