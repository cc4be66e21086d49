// The narrowing query and the filter. Parts of a large range are filtered each into a list of
// their own (every header met, and the lines kept), then joined in order, where a header stays
// only when a kept line follows it before the next header; a refilter works in place, each part
// writing over its own stretch of the list, so it needs no second list.
#include "app/results/lines/line_filter.h"

#include <algorithm>

#include "app/results/lines/result_line_kinds.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_slices.h"

namespace {

// Lines a part of the filtering takes at least.
constexpr std::size_t kPartLines = 1 << 16;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HoldsCapital(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

TNarrowQuery::TNarrowQuery(std::string_view text) : Typed(text), IgnoreCase(!HoldsCapital(text)) {
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ' || text[at] == '\t') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') {
      ++end;
    }
    std::string word(text.substr(at, end - at));
    at = end;
    if (IgnoreCase) {
      std::transform(word.begin(), word.end(), word.begin(), Lower);
    }
    // A "!" alone is a word still being typed: it asks nothing yet.
    if (word[0] == '!') {
      if (word.size() > 1) {
        Without.push_back(word.substr(1));
      }
    } else {
      Words.push_back(word);
    }
  }
}

bool TNarrowQuery::Keeps(std::string_view line) const {
  char lowered[kMaxLineLength];
  if (IgnoreCase) {
    const std::size_t n = std::min(line.size(), sizeof lowered);
    std::transform(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(n), lowered, Lower);
    line = std::string_view(lowered, n);
  }
  for (const std::string& word : Words) {
    if (line.find(word) == std::string_view::npos) {
      return false;
    }
  }
  for (const std::string& word : Without) {
    if (line.find(word) != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool TNarrowQuery::Narrows(const TNarrowQuery& older) const {
  // Each older word must have a new word that holds it (in the older case: a capital only makes
  // a word ask more), and each older exclusion must stay exactly.
  if (!older.Without.empty() && (older.Without != Without || older.IgnoreCase != IgnoreCase)) {
    return false;
  }
  for (const std::string& old : older.Words) {
    const bool held = std::any_of(Words.begin(), Words.end(), [&](const std::string& word) {
      std::string folded = word;
      if (older.IgnoreCase) {
        std::transform(folded.begin(), folded.end(), folded.begin(), Lower);
      }
      return folded.find(old) != std::string::npos;
    });
    if (!held) {
      return false;
    }
  }
  return true;
}

int TLineFilter::RowOfLine(int line) const {
  const auto at = std::lower_bound(
      Rows.begin(), Rows.end(), static_cast<std::uint32_t>(line),
      [](std::uint32_t entry, std::uint32_t wanted) { return (entry & ~kHeaderBit) < wanted; });
  if (at == Rows.end()) {
    return std::max(0, Count() - 1);
  }
  // A line that is not kept gives way to the next kept line, not to the header above it.
  const int row = static_cast<int>(at - Rows.begin());
  if ((*at & ~kHeaderBit) != static_cast<std::uint32_t>(line) && (*at & kHeaderBit) != 0 &&
      row + 1 < Count()) {
    return row + 1;
  }
  return row;
}

void TLineFilter::Append(std::uint32_t entry) {
  if ((entry & kHeaderBit) != 0) {
    Pending = entry & ~kHeaderBit;
    return;
  }
  if (Pending >= 0) {
    Rows.push_back(static_cast<std::uint32_t>(Pending) | kHeaderBit);
    ++KeptHeaders;
    Pending = -1;
  }
  Rows.push_back(entry);
}

void TLineFilter::Apply(const TLineCollection& lines, std::string_view text) {
  TNarrowQuery query(text);
  const bool refine = Scanned > 0 && query.Narrows(Current);
  Current = std::move(query);
  if (refine) {
    Refilter(lines);
  } else {
    Rows.clear();
    Scanned = 0;
    Headers = 0;
    KeptHeaders = 0;
    Pending = -1;
  }
  Update(lines);
}

void TLineFilter::Update(const TLineCollection& lines) {
  const std::size_t count = static_cast<std::size_t>(lines.Count());
  if (count > Scanned) {
    Scan(lines, Scanned, count);
    Scanned = count;
  }
}

void TLineFilter::Scan(const TLineCollection& lines, std::size_t from, std::size_t to) {
  const std::size_t parts = std::max<std::size_t>(1, (to - from) / kPartLines);
  std::vector<std::vector<std::uint32_t>> found(parts);
  std::vector<long long> headers(parts, 0);
  RunOnReaders(parts, [&](std::size_t part) {
    const std::size_t begin = from + (to - from) * part / parts;
    const std::size_t end = from + (to - from) * (part + 1) / parts;
    std::vector<std::uint32_t>& out = found[part];
    for (std::size_t i = begin; i < end; ++i) {
      const std::string_view line = lines.LineAt(static_cast<int>(i));
      const std::string_view previous =
          i > 0 ? lines.LineAt(static_cast<int>(i - 1)) : std::string_view();
      // Only a line that starts like a header needs a closer look.
      if (!line.empty() && line[0] == 'F' &&
          ClassifyLine(line, Format, previous).Kind == TLineKind::Header) {
        out.push_back(static_cast<std::uint32_t>(i) | kHeaderBit);
        ++headers[part];
      } else if (Current.Empty() || Current.Keeps(line)) {
        out.push_back(static_cast<std::uint32_t>(i));
      }
    }
  });
  std::size_t more = 0;
  for (const auto& part : found) {
    more += part.size();
  }
  Rows.reserve(Rows.size() + more);
  for (std::size_t part = 0; part < parts; ++part) {
    Headers += headers[part];
    for (std::uint32_t entry : found[part]) {
      Append(entry);
    }
    std::vector<std::uint32_t>().swap(found[part]);
  }
}

void TLineFilter::Refilter(const TLineCollection& lines) {
  const std::size_t size = Rows.size();
  const std::size_t parts = std::max<std::size_t>(1, size / kPartLines);
  std::vector<std::size_t> ends(parts);
  RunOnReaders(parts, [&](std::size_t part) {
    const std::size_t begin = size * part / parts;
    const std::size_t end = size * (part + 1) / parts;
    std::size_t out = begin;
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint32_t entry = Rows[i];
      if ((entry & kHeaderBit) != 0 || Current.Keeps(lines.LineAt(static_cast<int>(entry)))) {
        Rows[out++] = entry;
      }
    }
    ends[part] = out;
  });
  // Joined in place: the kept entries move down, headers without a kept line drop out. The
  // header held back at the end of the scanned lines stays pending for the lines still to come.
  const std::int64_t pendingAfter = Pending;
  std::size_t write = 0;
  KeptHeaders = 0;
  Pending = -1;
  for (std::size_t part = 0; part < parts; ++part) {
    const std::size_t begin = size * part / parts;
    for (std::size_t i = begin; i < ends[part]; ++i) {
      const std::uint32_t entry = Rows[i];
      if ((entry & kHeaderBit) != 0) {
        Pending = entry & ~kHeaderBit;
        continue;
      }
      if (Pending >= 0) {
        Rows[write++] = static_cast<std::uint32_t>(Pending) | kHeaderBit;
        ++KeptHeaders;
        Pending = -1;
      }
      Rows[write++] = entry;
    }
  }
  Rows.resize(write);
  if (pendingAfter >= 0) {
    Pending = pendingAfter;
  }
}
