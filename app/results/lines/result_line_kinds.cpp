// The output forms of GREP.COM read back, one line at a time, and the tally over them.
#include "app/results/lines/result_line_kinds.h"

#include <algorithm>
#include <vector>

#include "app/results/lines/printed_name.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_slices.h"

namespace {

constexpr std::string_view kFile = "File ";
constexpr std::string_view kLinesMatch = " lines match";
constexpr std::string_view kBinary = "Binary file ";
constexpr std::string_view kMatches = " matches";
constexpr std::string_view kNoFiles = "No files matching: ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of TEXT from FROM, which must be at least one and end at END (npos: the text's end).
bool AllDigits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (!IsDigit(c)) {
      return false;
    }
  }
  return true;
}

long ToNumber(std::string_view digits) {
  long value = 0;
  for (char c : digits) {
    value = value > 100000000000L ? value : value * 10 + (c - '0');
  }
  return value;
}

// "File NAME: N lines match" -> NAME and N.
bool ReadCountLine(std::string_view line, TResultLine& out) {
  if (!line.starts_with(kFile) || !line.ends_with(kLinesMatch)) {
    return false;
  }
  std::string_view body =
      line.substr(kFile.size(), line.size() - kFile.size() - kLinesMatch.size());
  const std::size_t colon = body.rfind(": ");
  if (colon == std::string_view::npos || !AllDigits(body.substr(colon + 2))) {
    return false;
  }
  out.Kind = TLineKind::CountLine;
  out.Name = body.substr(0, colon);
  out.Count = ToNumber(body.substr(colon + 2));
  return true;
}

// "NAME:N" -> NAME and N.
bool ReadUnixCountLine(std::string_view line, TResultLine& out) {
  const std::size_t colon = line.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || !AllDigits(line.substr(colon + 1))) {
    return false;
  }
  out.Kind = TLineKind::CountLine;
  out.Name = line.substr(0, colon);
  out.Count = ToNumber(line.substr(colon + 1));
  return true;
}

constexpr std::string_view kContextMark = "- ";
constexpr std::string_view kGroupSeparator = "--";

// "%5d  " in front of the text: blanks, digits, two blanks; with context lines a context line
// has "- " in place of the two blanks.
void ReadNumberPrefix(std::string_view line, bool context, TResultLine& out) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') {
    ++i;
  }
  const std::size_t digits = i;
  while (i < line.size() && IsDigit(line[i])) {
    ++i;
  }
  if (i == digits || i < 5) {
    return;
  }
  const std::string_view mark = line.substr(i, 2);
  if (mark != "  " && !(context && mark == kContextMark)) {
    return;
  }
  if (mark == kContextMark) {
    out.Kind = TLineKind::Context;
  }
  out.Number = ToNumber(line.substr(digits, i - digits));
  out.TextOffset = i + 2;
}

// The "NAME-12-" or "NAME:12:" prefix that starts nearest the line's start, from FROM on.
bool ReadNumberedUnixPrefix(std::string_view line, std::size_t from, bool context,
                            TResultLine& out) {
  for (std::size_t at = from; at < line.size(); ++at) {
    const char mark = line[at];
    if (at == 0 || (mark != ':' && !(context && mark == '-'))) {
      continue;
    }
    std::size_t end = at + 1;
    while (end < line.size() && IsDigit(line[end])) {
      ++end;
    }
    if (end > at + 1 && end < line.size() && line[end] == mark) {
      out.Kind = mark == '-' ? TLineKind::Context : TLineKind::Selected;
      out.Name = line.substr(0, at);
      out.Number = ToNumber(line.substr(at + 1, end - at - 1));
      out.TextOffset = end + 1;
      return true;
    }
  }
  return false;
}

// Whether a file name is an archive's, which GREP (with a) names its members behind: tar, cpio,
// zip and 7z, also under a compression; a compressed file that is no archive keeps its name.
bool IsArchiveName(std::string_view name) {
  std::string lower;
  for (char c : name.substr(name.size() > 16 ? name.size() - 16 : 0)) {
    lower += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  std::string_view tail = lower;
  for (std::string_view compressed : {".gz", ".bz2", ".xz", ".zst", ".lz4", ".lzma", ".z"}) {
    if (tail.ends_with(compressed)) {
      tail.remove_suffix(compressed.size());
      break;
    }
  }
  for (std::string_view archive : {".tar", ".cpio", ".tgz", ".tbz", ".tbz2", ".txz", ".tzst",
                                   ".tlz4", ".zip", ".jar", ".7z"}) {
    if (tail.ends_with(archive)) {
      return true;
    }
  }
  return false;
}

// With a, the name that ends at the colon END goes on past each archive's name to its member:
// "t.tgz:dir/x.c:text" is named "t.tgz:dir/x.c". UNFINISHED tells that the name still ends in
// an archive's with no colon after it (a context line's "t.tgz:dir/x.c-text").
std::size_t PastArchives(std::string_view line, std::size_t end, bool archives,
                         bool* unfinished = nullptr) {
  if (unfinished != nullptr) {
    *unfinished = false;
  }
  while (archives && end != std::string_view::npos) {
    const std::string_view name = line.substr(0, end);
    const std::size_t part = name.rfind(':');
    if (!IsArchiveName(part == std::string_view::npos ? name : name.substr(part + 1))) {
      break;
    }
    const std::size_t next = line.find(':', end + 1);
    if (next == std::string_view::npos) {
      if (unfinished != nullptr) {
        *unfinished = true;
      }
      break;
    }
    end = next;
  }
  return end;
}

// A UNIX-format line with context lines: "NAME-text" beside "NAME:text" (or their numbered
// forms, which say for sure). Without numbers a line with a ":" is a selected one, unless the
// line above names a file this line starts with, followed by "-"; a line without is a context
// line, its name ending where the name of the line above ends, else at its first "-".
void ReadContextUnixPrefix(std::string_view line, bool numbers, bool archives,
                           std::string_view previous, TResultLine& out) {
  const std::size_t quoted = QuotedNameLength(line);
  const bool quoted_end =
      quoted > 0 && quoted < line.size() && (line[quoted] == ':' || line[quoted] == '-');
  if (numbers) {
    (void)ReadNumberedUnixPrefix(line, quoted_end ? quoted : 0, true, out);
    return;
  }
  std::size_t end = std::string_view::npos;
  if (quoted_end) {
    end = quoted;
  } else {
    const std::string_view above = previous == kGroupSeparator ? std::string_view() : previous;
    const std::size_t above_colon = PastArchives(above, above.find(':'), archives);
    const std::string_view above_name =
        above_colon == std::string_view::npos ? std::string_view() : above.substr(0, above_colon);
    const bool after_above = !above_name.empty() && line.size() > above_name.size() &&
                             line.starts_with(above_name) && line[above_name.size()] == '-';
    bool unfinished = false;
    const std::size_t colon = PastArchives(line, line.find(':'), archives, &unfinished);
    if (after_above) {
      end = above_name.size();
    } else if (colon != std::string_view::npos && colon > 0 && !unfinished) {
      end = colon;
    } else {
      end = line.find('-', colon != std::string_view::npos && unfinished ? colon + 1 : 1);
    }
  }
  if (end == std::string_view::npos) {
    return;
  }
  out.Kind = line[end] == '-' ? TLineKind::Context : TLineKind::Selected;
  out.Name = line.substr(0, end);
  out.TextOffset = end + 1;
}

// The name in front of a UNIX-format line: up to the first ":", or with line numbers up to the
// first ":DIGITS:".
void ReadUnixPrefix(std::string_view line, bool numbers, bool archives, TResultLine& out) {
  // A quoted name may hold colons of its own: the prefix ends right after its closing quote.
  const std::size_t quoted = QuotedNameLength(line);
  std::size_t colon =
      quoted > 0 && quoted < line.size() && line[quoted] == ':' ? quoted : line.find(':');
  while (numbers && colon != std::string_view::npos) {
    std::size_t end = colon + 1;
    while (end < line.size() && IsDigit(line[end])) {
      ++end;
    }
    if (end > colon + 1 && end < line.size() && line[end] == ':') {
      out.Name = line.substr(0, colon);
      out.Number = ToNumber(line.substr(colon + 1, end - colon - 1));
      out.TextOffset = end + 1;
      return;
    }
    colon = line.find(':', colon + 1);
  }
  if (colon == std::string_view::npos || !numbers) {
    colon = quoted > 0 && quoted < line.size() && line[quoted] == ':'
                ? quoted
                : PastArchives(line, line.find(':'), archives);
  }
  if (colon != std::string_view::npos) {
    out.Name = line.substr(0, colon);
    out.TextOffset = colon + 1;
  }
}

// In the DOS forms a line is a selected line unless it starts as a notice ("No files matching: ",
// "Binary file "), a header or a count line ("File ") does. Every line of a window is tallied, and
// most lines of a result are selected lines: they are counted without being read further.
bool MayBeOtherThanSelected(std::string_view line) {
  return !line.empty() && (line[0] == 'N' || line[0] == 'B' || line[0] == 'F');
}

std::string_view FirstName(std::string_view line) {
  const std::size_t quoted = QuotedNameLength(line);
  const std::size_t colon =
      quoted > 0 && quoted < line.size() && line[quoted] == ':' ? quoted : line.find(':');
  return colon == std::string_view::npos ? std::string_view() : line.substr(0, colon);
}

}  // namespace

TResultLine ClassifyLine(std::string_view line, const TResultFormat& format,
                         std::string_view previous) {
  TResultLine out;
  if (line.starts_with(kNoFiles)) {
    out.Kind = TLineKind::NoFiles;
    return out;
  }
  if (line.starts_with(kBinary) && line.ends_with(kMatches) &&
      line.size() > kBinary.size() + kMatches.size()) {
    out.Kind = TLineKind::Binary;
    out.Name = line.substr(kBinary.size(), line.size() - kBinary.size() - kMatches.size());
    return out;
  }
  if (format.Known && format.Names && !format.Verbose) {
    out.Kind = TLineKind::NameLine;
    out.Name = line;
    return out;
  }
  if (format.Known && format.Context && line == kGroupSeparator) {
    out.Kind = TLineKind::Separator;
    return out;
  }
  if (format.Known && format.Unix) {
    if (format.Count || format.Names) {
      if (!ReadUnixCountLine(line, out)) {
        out.Kind = TLineKind::NameLine;
        out.Name = line;
      }
      return out;
    }
    if (format.Verbose) {
      TResultLine count;
      if (ReadUnixCountLine(line, count) &&
          (previous.empty() || FirstName(previous) != count.Name)) {
        return count;
      }
    }
    if (format.Context) {
      ReadContextUnixPrefix(line, format.Numbers, format.Archives, previous, out);
    } else {
      ReadUnixPrefix(line, format.Numbers, format.Archives, out);
    }
    return out;
  }
  if (ReadCountLine(line, out)) {
    return out;
  }
  if (line.starts_with(kFile) && line.ends_with(':') && line.size() > kFile.size() + 1 &&
      !(format.Known && format.Verbose)) {
    out.Kind = TLineKind::Header;
    out.Name = line.substr(kFile.size(), line.size() - kFile.size() - 1);
    return out;
  }
  if (!format.Known || format.Numbers) {
    ReadNumberPrefix(line, format.Context, out);
  } else if (format.Context && line.starts_with(kContextMark)) {
    out.Kind = TLineKind::Context;
    out.TextOffset = kContextMark.size();
  }
  return out;
}

namespace {

// The tally of a run of lines, made on its own and then joined to the ones before it: the files
// of the UNIX form without headers are counted where the name changes, which the join settles
// at the run's start.
struct TTallyPart {
  long long Lines = 0;
  long long Files = 0;
  // The names of the first and last selected lines whose name is counted, and whether any was.
  std::string_view FirstName;
  std::string_view LastName;
  bool Named = false;
};

TTallyPart TallyRange(const TLineCollection& lines, int from, int to, const TResultFormat& format) {
  const bool counted = format.Known && (format.Count || format.Names);
  // Context lines and separators are told apart only by reading each line.
  const bool dos_form =
      !(format.Known && (format.Unix || (format.Names && !format.Verbose) || format.Context));
  const bool by_name = format.Known && format.Unix && !format.Verbose;
  TTallyPart part;
  std::string_view previous = from > 0 ? lines.LineAt(from - 1) : std::string_view();
  for (int index = from; index < to; ++index) {
    const std::string_view text = lines.LineAt(index);
    if (dos_form && !MayBeOtherThanSelected(text)) {
      ++part.Lines;
      previous = text;
      continue;
    }
    const TResultLine line = ClassifyLine(text, format, previous);
    previous = text;
    switch (line.Kind) {
      case TLineKind::Header:
      case TLineKind::NameLine:
        ++part.Files;
        break;
      case TLineKind::CountLine:
        if (line.Count > 0) {
          ++part.Files;
        }
        if (counted || !format.Known) {
          part.Lines += line.Count;
        }
        break;
      case TLineKind::Binary:
        if (!(format.Known && format.Verbose)) {
          ++part.Files;
        }
        break;
      case TLineKind::NoFiles:
      case TLineKind::Context:
      case TLineKind::Separator:
        break;
      case TLineKind::Selected:
        ++part.Lines;
        if (by_name) {
          if (!part.Named) {
            part.FirstName = line.Name;
            part.Named = true;
          } else if (line.Name != part.LastName) {
            ++part.Files;
          }
          part.LastName = line.Name;
        }
        break;
    }
  }
  return part;
}

// New lines from this many on are tallied in parts on the reader threads as well.
constexpr int kTallyInPartsFrom = 64 * 1024;

}  // namespace

void TResultTally::Update(const TLineCollection& lines) {
  const int count = lines.Count();
  if (Scanned >= count) {
    return;
  }
  const int parts =
      count - Scanned >= kTallyInPartsFrom ? static_cast<int>(kSliceReaderThreads) : 1;
  std::vector<TTallyPart> tallies(static_cast<std::size_t>(parts));
  const int from = Scanned;
  const int each = (count - from + parts - 1) / parts;
  RunOnReaders(static_cast<std::size_t>(parts), [&](std::size_t k) {
    const int begin = from + static_cast<int>(k) * each;
    tallies[k] = TallyRange(lines, begin, std::min(count, begin + each), Format);
  });
  for (const TTallyPart& part : tallies) {
    LineCount += part.Lines;
    FileCount += part.Files;
    if (part.Named) {
      if (part.FirstName != LastName) {
        ++FileCount;
      }
      LastName = std::string(part.LastName);
    }
  }
  Scanned = count;
}

long long TResultTally::Lines() const {
  return Format.Known && Format.Names && !Format.Count ? -1 : LineCount;
}
