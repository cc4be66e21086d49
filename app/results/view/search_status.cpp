// The frame line's words, in one place, so that every state's text is tested without a terminal.
#include "app/results/view/search_status.h"

#include <algorithm>

#include "app/results/lines/result_search_info.h"

namespace {

// Seconds below a minute, then minutes and seconds.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (seconds < 60) {
    return std::to_string(seconds) + " s";
  }
  const std::string ss = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

}  // namespace

std::string CountText(long long lines, long long files) {
  if (lines < 0) {
    return GroupedNumber(files) + (files == 1 ? " file" : " files");
  }
  return GroupedNumber(lines) + (lines == 1 ? " line" : " lines");
}

std::string SearchStatusText(const TSearchStatus& status) {
  const std::string count = CountText(status.Lines, status.Files);
  switch (status.State) {
    case TSearchEnd::None: {
      // Under a second the time would only flicker.
      const bool timed = status.Elapsed >= std::chrono::seconds(1);
      return "Searching... " + count + (timed ? ", " + ElapsedText(status.Elapsed) : "");
    }
    case TSearchEnd::Done:
      return status.NoneFound ? "No lines found" : count;
    case TSearchEnd::Stopped:
      return "Stopped: " + count;
    case TSearchEnd::Failed:
      return "Search failed: " + count;
  }
  return count;
}

std::string FrameText(const std::optional<TSearchStatus>& status, const std::string& count,
                      int width) {
  const std::string words = status ? SearchStatusText(*status) : count;
  if (words.empty() && !status) {
    return std::string();
  }
  const std::string text = " " + words + " ";
  // The words are ASCII, a column each.
  return text.substr(0, static_cast<std::size_t>(std::max(width, 0)));
}
