// The frame line's words, in one place, so that every state's text is tested without a terminal.
#include "app/results/view/search_status.h"

#include <algorithm>

#include "app/results/lines/result_search_info.h"
#include "framework/core/text.h"

namespace {

// Seconds below a minute, then minutes and seconds.
std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  // The cast drops the fraction, so 1.9 seconds show as "1 s" and 59.9 as "59 s".
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (seconds < 60) {
    return std::to_string(seconds) + " s";
  }
  // The seconds are padded to two digits, so 65 gives "1:05" and not "1:5". Minutes are not
  // carried into hours: 3600 gives "60:00".
  const std::string ss = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

}  // namespace

std::string CountText(long long lines, long long files) {
  // Only the sign is tested, so a count of zero is still a count of lines and reads "0 lines".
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
      // NoneFound is looked at in this state alone; a stopped or failed search shows its count
      // whatever the flag says.
      return status.NoneFound ? "No lines found" : count;
    case TSearchEnd::Stopped:
      return "Stopped: " + count;
    case TSearchEnd::Failed:
      return "Search failed: " + count;
  }
  return count;
}

std::string SearchName(const std::string& text, const std::string& mask) {
  std::string name = text;
  if (!mask.empty()) {
    // Without a text there is no blank before "in", so the mask "-ui+" alone gives "in -ui+".
    name += name.empty() ? "in " + mask : " in " + mask;
  }
  return name;
}

namespace {

// These take more bytes than columns in UTF-8, which is why the sums below use TextWidth and not
// size().
const std::string kNameMark = "\u00B7 ";
const std::string kEllipsis = "\u2026";

std::string Words(const std::optional<TSearchStatus>& status, const std::string& count) {
  return status ? SearchStatusText(*status) : count;
}

// TEXT cut to at most COLUMNS columns, never inside a character.
std::string Cut(std::string_view text, int columns) {
  std::string kept;
  int used = 0;
  while (!text.empty()) {
    const TDecodedChar c = DecodeChar(text);
    // A double-width character that would overrun by one column is left out whole, so the result
    // can be a column narrower than asked.
    if (used + c.Width > columns) {
      break;
    }
    used += c.Width;
    kept.append(text.substr(0, c.Bytes));
    text.remove_prefix(c.Bytes);
  }
  return kept;
}

}  // namespace

int FrameWordsWidth(const std::optional<TSearchStatus>& status, const std::string& count) {
  const std::string words = Words(status, count);
  // The 2 stands for the blanks FrameText puts around the words; both functions must agree on it.
  return words.empty() && !status ? 0 : TextWidth(words) + 2;
}

int FrameFullWidth(const std::optional<TSearchStatus>& status, const std::string& count,
                   const std::string& name) {
  const int words = FrameWordsWidth(status, count);
  if (words == 0 || name.empty()) {
    return words;
  }
  // These are the same parts that FrameText adds up: for "3 lines" and "main", 9 for the words, 2
  // for the mark, 4 for the name and 1 for the closing blank make 16.
  return words + TextWidth(kNameMark) + TextWidth(name) + 1;
}

std::string FrameText(const std::optional<TSearchStatus>& status, const std::string& count,
                      const std::string& name, int width) {
  width = std::max(width, 0);
  const int words_width = FrameWordsWidth(status, count);
  if (words_width == 0) {
    return std::string();
  }
  const std::string text = " " + Words(status, count) + " ";
  if (words_width >= width) {
    return Cut(text, width);
  }
  // What is left after the words, the mark and the closing blank.
  const int room = width - words_width - TextWidth(kNameMark) - 1;
  // With "3 lines" in 11 columns the room is 11 - 9 - 2 - 1 = -1, and the name is dropped together
  // with its mark.
  if (name.empty() || room < 1) {
    return text;
  }
  // In 20 columns "3 lines" leaves a room of 8. "uint64_t in *.h" needs 15, so it is cut to 7
  // columns, "uint64_", and the ellipsis takes the eighth.
  const std::string shown =
      TextWidth(name) <= room ? name : Cut(name, room - TextWidth(kEllipsis)) + kEllipsis;
  return text + kNameMark + shown + " ";
}
