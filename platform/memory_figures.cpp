// mallinfo2 and /proc/meminfo behind the memory figures; see memory_figures.h. The file is read
// with one read call into a stack buffer, so asking is cheap enough to do for every line read.
#include "platform/memory_figures.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cctype>

std::uint64_t FreeArenaBytes() { return mallinfo2().fordblks; }

std::uint64_t ParseMemAvailable(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  const std::size_t at = meminfo.find(kKey);
  if (at == std::string_view::npos) {
    return 0;
  }
  std::size_t position = at + kKey.size();
  while (position < meminfo.size() && meminfo[position] == ' ') {
    ++position;
  }
  std::uint64_t kilobytes = 0;
  bool any_digit = false;
  while (position < meminfo.size() && std::isdigit(static_cast<unsigned char>(meminfo[position]))) {
    kilobytes = kilobytes * 10 + static_cast<std::uint64_t>(meminfo[position] - '0');
    any_digit = true;
    ++position;
  }
  return any_digit ? kilobytes * 1024 : 0;
}

std::uint64_t AvailableSystemBytes() {
  const int descriptor = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return 0;
  }
  char buffer[4096];
  const ssize_t length = read(descriptor, buffer, sizeof(buffer));
  close(descriptor);
  if (length <= 0) {
    return 0;
  }
  return ParseMemAvailable(std::string_view(buffer, static_cast<std::size_t>(length)));
}

std::uint64_t FreeHeapBytes() { return FreeArenaBytes() + AvailableSystemBytes(); }
