// Searching inside compressed files and archives (gzip, bzip2, xz, zstd, lz4; tar, zip, 7z,
// cpio; nested to a bounded depth) through libarchive. Each member is searched as a file of its
// own, named "archive.tgz:dir/member.c", its lines numbered from its start, and printed by the
// printer (printer.h) in every output form; a compressed file that is not an archive keeps its
// own name. Nothing is ever written to disk: members are read as streams. The worker of
// search_run.h hands over a file whose first bytes look like one of these.
#ifndef GREP_ARCHIVE_SEARCH_H_
#define GREP_ARCHIVE_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "grep/printer.h"
#include "grep/searcher.h"

namespace grepcom {

// True when `data`, the start of a file, begins as one of the formats searched inside.
bool LooksLikeArchive(const char* data, size_t length);

// The bounds that keep an archive bomb from running on: the bytes unpacked in all, and past a
// floor, the unpacked bytes per byte of the file.
struct ArchiveLimits {
  uint64_t MaxTotal = uint64_t{64} << 30;
  uint64_t RatioFloor = uint64_t{256} << 20;
  uint64_t MaxRatio = 100;
  int MaxDepth = 50;
  // Lines longer than this cannot be held whole; the member is then not searched further.
  size_t MaxLine = 64 << 20;
};

// How output leaves a search of an archive whose members may print without end.
struct ArchiveOutput {
  // Lines mode without z: a member's kept lines are printed once they pass the searcher's
  // drain size, so that no member holds more than that.
  bool StreamLines = false;
  // Called after each member and each part printed, to write out what has gathered.
  std::function<void()> Flush;
  // When not 0, the search stops with TooMuchOutput once the output holds more than this.
  size_t MaxOutput = 0;
};

struct ArchiveOutcome {
  uint64_t Selected = 0;
  uint64_t Members = 0;  // members searched
  std::vector<std::string> Errors;
  // The file only began like an archive: nothing was taken from it, and it is to be searched
  // as it stands.
  bool NotAnArchive = false;
  bool TooMuchOutput = false;
};

// Searches every member of the file open in `fd` (read from its start with pread), shown as
// `name`, appending their output to `out`. Damage, encryption and limits are told in Errors,
// each naming the archive or member; what could be searched still is.
ArchiveOutcome SearchArchive(int fd, std::string_view name, Searcher& searcher,
                             const Printer& printer, std::string& out,
                             const ArchiveOutput& output = {}, const ArchiveLimits& limits = {});

}  // namespace grepcom

#endif  // GREP_ARCHIVE_SEARCH_H_
