// The file window: the lines of a file around a given line, for a preview that follows the
// focus of a result window. It reads only what it shows and what leads to it: each file's line
// starts are marked about every quarter megabyte as far as the file has been counted, the marks
// are kept for the last few files, and a line is found from the nearest mark before it. Counting
// further into a big file goes at most a budget of bytes per call, so a far jump into a huge file
// never stalls the caller: it says how far it has counted and is called again. Names are looked
// into through platform/peek_file.h, so a FIFO, a device or a directory is told, never opened to
// wait on. The preview window draws what it returns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

enum class TFileWindowState {
  Shown,
  Counting,  // not there yet within the budget: Counted lines so far; ask again
  Gone,
  Unreadable,
  Fifo,
  Device,
  Directory,
  NotAFile,
};

struct TFileWindowLine {
  std::uint64_t Number = 0;  // from 1
  std::string Text;          // its bytes without the line end (nor a carriage return before it)
  bool Cut = false;          // the line goes on beyond Text
};

struct TFileWindowView {
  TFileWindowState State = TFileWindowState::Shown;
  int Error = 0;  // errno, for Unreadable
  std::vector<TFileWindowLine> Lines;
  bool EndSeen = false;          // the file's last line is the last of Lines
  std::uint64_t Counted = 0;     // lines known so far, while Counting
  std::uint64_t TotalLines = 0;  // once the whole file has been counted, else 0
};

struct TFileWindowLimits {
  std::size_t LineBytes = 4096;            // of a line's text kept
  std::uint64_t CountBytes = 32ull << 20;  // counted per call at most
  std::size_t FilesKept = 8;               // whose marks are kept
};

class TFileWindow {
 public:
  explicit TFileWindow(TFileWindowLimits limits = {});
  ~TFileWindow();
  TFileWindow(const TFileWindow&) = delete;
  TFileWindow& operator=(const TFileWindow&) = delete;

  // HEIGHT lines with LINE about their middle, fewer above it near the start; near the end the
  // window is filled from above. A LINE beyond the end shows the file's last lines.
  TFileWindowView Around(const std::string& path, std::uint64_t line, std::size_t height);
  // HEIGHT lines from FIRST on (the last ones when FIRST is beyond the end), for scrolling.
  TFileWindowView From(const std::string& path, std::uint64_t first, std::size_t height);

  // The bytes read from files by the last call, which shows what a move costs.
  std::uint64_t BytesRead() const { return BytesRead_; }

 private:
  struct TIndex;
  TFileWindowView Show(const std::string& path, std::uint64_t line, std::size_t height,
                       bool centre);

  TFileWindowLimits Limits_;
  std::list<std::unique_ptr<TIndex>> Indexes_;  // most recently used first
  std::uint64_t BytesRead_ = 0;
  std::vector<char> LineBuffer_;
};
