// Reading a result window's lines for a replace; see replace_lines.h.
#include "app/results/actions/replace_lines.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>

#include "app/results/lines/line_filter.h"
#include "app/results/lines/printed_name.h"
#include "app/results/lines/result_line_kinds.h"
#include "app/results/preview/archive_member.h"
#include "app/results/read/line_collection.h"
#include "grep/match_finder.h"

namespace {

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (name.starts_with('/') || directory.empty()) {
    return name;
  }
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::string_view Content(std::string_view line) {
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// One selected line of the window, before its file is looked at.
struct TShownLine {
  long Number = 0;  // as GREP printed it, 0 for none
  std::string_view Text;
  bool Cut = false;
  // Hidden by the window's narrowing: counted among the file's selected lines, not replaced.
  bool Hidden = false;
};

// The file's lines as the apply counts them: ended by LF, a last line without one included.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end;
    lines.push_back(Content(bytes.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

bool SameLine(std::string_view fileLine, std::string_view shown, bool cut) {
  return cut ? fileLine.starts_with(shown) : fileLine == shown;
}

// Adds the lines of one file to OUT: their numbers found in the file where the window has none,
// their whole text where the window cut them. A line that no longer is what the window shows
// keeps the window's text, so the apply finds the file changed and leaves it.
bool AddFile(const std::string& name, const std::vector<TShownLine>& shown,
             const TResultSearch& search, const grepcom::MatchFinder& finder,
             std::vector<TReplaceLine>& out, std::string& error) {
  bool needsFile = false;
  for (const TShownLine& line : shown) {
    needsFile = needsFile || (!line.Hidden && (line.Number == 0 || line.Cut));
  }
  std::string bytes;
  std::vector<std::string_view> fileLines;
  if (needsFile) {
    std::ifstream in(JoinPath(search.Directory, name), std::ios::binary);
    if (!in) {
      error = "Cannot read " + name + " to find its lines.";
      return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fileLines = SplitLines(bytes);
  }
  std::size_t scanned = 0;  // file lines looked at for the k-th selected one
  for (const TShownLine& line : shown) {
    TReplaceLine entry{name, line.Number, std::string(line.Text)};
    if (line.Number == 0 && needsFile) {
      while (scanned < fileLines.size() && !finder.LineMatches(fileLines[scanned])) {
        ++scanned;
      }
      entry.Number = static_cast<long>(scanned) + 1;
      if (scanned < fileLines.size()) {
        if (SameLine(fileLines[scanned], line.Text, line.Cut)) {
          entry.Text = std::string(fileLines[scanned]);
        }
        ++scanned;
      }
    } else if (line.Cut && static_cast<std::size_t>(line.Number) <= fileLines.size()) {
      const std::string_view whole = fileLines[static_cast<std::size_t>(line.Number) - 1];
      if (whole.starts_with(line.Text)) {
        entry.Text = std::string(whole);
      }
    }
    if (!line.Hidden) {
      out.push_back(std::move(entry));
    }
  }
  return true;
}

}  // namespace

std::string ReplaceRefusal(const TResultSearch& search, bool running) {
  if (running) {
    return "The search is still running; replace when it has ended.";
  }
  if (!search.Known) {
    return "This window's search is not known (a saved result); search again to replace.";
  }
  if (search.Invert) {
    return "This window lists lines that do not match; there is nothing to replace in them.";
  }
  if (search.CountOnly || search.NamesOnly) {
    return "This window lists counts or file names, not lines; search again without c and l.";
  }
  return "";
}

TReplaceSearch ReplaceSearchOf(const TResultSearch& search) {
  TReplaceSearch out;
  out.Text = search.Pattern;
  out.Options.Regex = search.Regex;
  out.Options.IgnoreCase = search.IgnoreCase;
  out.Options.Word = search.WordSearch;
  out.Options.WordSet = search.WordSet;
  out.Options.Extended = search.Extended;
  return out;
}

bool CollectReplaceLines(const TLineCollection& lines, const TResultSearch& search,
                         std::vector<TReplaceLine>& out, std::string& error,
                         const TLineFilter* narrowed) {
  out.clear();
  std::vector<char> kept;
  if (narrowed != nullptr && !narrowed->Query().Empty()) {
    kept.assign(static_cast<std::size_t>(lines.Count()), 0);
    for (int row = 0; row < narrowed->Count(); ++row) {
      const int line = narrowed->LineOfRow(row);
      if (line >= 0 && line < lines.Count()) {
        kept[static_cast<std::size_t>(line)] = 1;
      }
    }
  }
  const TReplaceSearch matched = ReplaceSearchOf(search);
  std::unique_ptr<grepcom::MatchFinder> finder =
      grepcom::MatchFinder::Create(matched.Text, matched.Options, error);
  if (finder == nullptr) {
    return false;
  }
  const TResultFormat format = search.Format();
  const bool context = search.ContextLines > 0;
  std::string printed;  // the current file as GREP printed it
  std::string name;     // and its true name
  std::vector<TShownLine> shown;
  auto flush = [&]() {
    if (shown.empty()) {
      return true;
    }
    const bool ok = AddFile(name, shown, search, *finder, out, error);
    shown.clear();
    return ok;
  };
  auto enter = [&](std::string_view file) {
    if (file == printed) {
      return true;
    }
    if (!flush()) {
      return false;
    }
    printed = std::string(file);
    if (!TrueFileName(printed, name)) {
      error = "The file name " + printed + " is cut in the window, so its file is not known.";
      return false;
    }
    if (search.Archives) {
      const TArchivePlace place = ArchivePlaceOf(search.Directory, name);
      if (!place.Archive.empty() && (!place.Member.empty() || IsCompressedFile(place.Archive))) {
        error = name +
                " lies in an archive or is compressed, and a replace writes plain files only; "
                "narrow the window to leave it out.";
        return false;
      }
    }
    return true;
  };
  std::string_view previous;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view text = lines.LineAt(i);
    const TResultLine kind = ClassifyLine(text, format, previous);
    previous = text;
    if (kind.Kind == TLineKind::Header || kind.Kind == TLineKind::CountLine) {
      if (!enter(kind.Name)) {
        return false;
      }
      continue;
    }
    if (kind.Kind != TLineKind::Selected) {
      continue;
    }
    const std::string_view own =
        kind.TextOffset <= text.size() ? text.substr(kind.TextOffset) : std::string_view();
    // With context lines, GREP prints the lines around each selected one and "--" between
    // groups; none of them holds a match, and in the UNIX form their name ends in "-", not ":".
    if (context && (!finder->LineMatches(own) ||
                    (format.Unix && (kind.Name.empty() || text.size() <= kind.Name.size() ||
                                     text[kind.Name.size()] != ':')))) {
      continue;
    }
    if (!kind.Name.empty() && !enter(kind.Name)) {
      return false;
    }
    if (printed.empty()) {
      error = "Line " + std::to_string(i + 1) + " of the window names no file.";
      return false;
    }
    const bool hidden = !kept.empty() && kept[static_cast<std::size_t>(i)] == 0;
    shown.push_back(TShownLine{kind.Number, own, text.size() >= kMaxLineLength, hidden});
  }
  if (!flush()) {
    return false;
  }
  if (out.empty()) {
    error = "This window holds no line to replace in.";
    return false;
  }
  return true;
}
