// What a result window's bottom frame line says of its search, from one plain value: the state
// (running, done, stopped, failed), the lines and files counted so far, the time it has run and
// whether GREP found nothing. The window (result_window.h) fills the value from its running
// search (live_search.h) and hands it to the line count (result_line_count.h), which draws
// FrameText; a window made from a file has no value and shows the count alone.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "app/results/live/live_search.h"

struct TSearchStatus {
  TSearchEnd State = TSearchEnd::None;
  // The lines counted (-1 for names-only results, which count files) and the files.
  long long Lines = 0;
  long long Files = 0;
  std::chrono::steady_clock::duration Elapsed{};
  // GREP said it found nothing, and no line came.
  bool NoneFound = false;
};

// "1,234 lines", "1 line", or for names-only results "12 files", "1 file".
std::string CountText(long long lines, long long files);

// "Searching... 1,234 lines" (", 12 s", then ", 1:05" once it has run a second), the count of a
// search that ended well, "No lines found", "Stopped: 12 lines", "Search failed: 12 lines".
std::string SearchStatusText(const TSearchStatus& status);

// What the frame names a window's search by: its text and mask as typed, "main in *.c"; "" when
// neither is known, as for a saved file opened again.
std::string SearchName(const std::string& text, const std::string& mask);

// The frame line's text in WIDTH columns: the status's words (or, without a status, the count)
// between blanks, and after them, when NAME is not empty, "· " and the name, shortened with "…"
// to the room the words leave (left out when not even "…" has room). Only when WIDTH is too
// narrow for the words themselves are they cut. Empty for a viewer with nothing to count.
std::string FrameText(const std::optional<TSearchStatus>& status, const std::string& count,
                      const std::string& name, int width);

// The columns FrameText needs for the words alone, and for the words and the whole name.
int FrameWordsWidth(const std::optional<TSearchStatus>& status, const std::string& count);
int FrameFullWidth(const std::optional<TSearchStatus>& status, const std::string& count,
                   const std::string& name);
