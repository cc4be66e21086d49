// Finding the file and line of a result line, and starting the editor on it.
#include "app/results/actions/edit_line.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string_view>

#include "app/results/lines/printed_name.h"
#include "app/results/lines/result_file_blocks.h"
#include "app/results/lines/result_highlight.h"
#include "app/results/lines/result_line_kinds.h"
#include "app/results/preview/archive_member.h"
#include "app/results/read/line_collection.h"
#include "app/results/view/result_viewer.h"
#include "framework/app/program.h"
#include "framework/core/format.h"
#include "framework/dialogs/message_box.h"
#include "grep/match_finder.h"
#include "platform/file_entry.h"
#include "platform/interactive_program.h"
#include "platform/program_path.h"

namespace {

std::string_view Previous(const TLineCollection& lines, int index) {
  return index > 0 ? lines.LineAt(index - 1) : std::string_view();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::vector<std::string> SplitWords(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) {
      ++i;
    }
    if (i > start) {
      words.emplace_back(text.substr(start, i - start));
    }
  }
  return words;
}

// The text of a file's line as the window shows it: cut where the window's line was cut.
bool SameLine(std::string_view fileLine, std::string_view shown, bool cut) {
  return cut ? fileLine.starts_with(shown) : fileLine == shown;
}

// The number of the line in FILE that stands for the window's line: the ORDINAL-th line the
// finder selects when there is a finder, checked against the shown text; when the file has
// changed so that it is not that line, the selected line with the same text nearest to it;
// without a finder, the SAMETEXT-th line with the same text. 1 when nothing fits.
long FindLineNumber(const std::string& file, const TResultSearch& search,
                    const TSelectedInBlock& block, std::string_view shown, bool cut) {
  std::unique_ptr<grepcom::MatchFinder> finder;
  if (search.Known) {
    std::string error;
    finder = FinderFor(search, error);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return 1;
  }
  std::string text;
  long number = 0;
  int selected = 0;
  int sameText = 0;
  long kth = 0;
  long nearest = 0;
  int nearestDistance = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') {
      text.pop_back();
    }
    const bool same = SameLine(text, shown, cut);
    if (finder == nullptr) {
      if (same && ++sameText == block.SameText) {
        return number;
      }
      continue;
    }
    if (finder->LineMatches(text) == search.Invert) {
      continue;
    }
    ++selected;
    if (selected == block.Ordinal) {
      kth = number;
      if (same) {
        return number;
      }
    }
    if (same) {
      const int distance = std::abs(selected - block.Ordinal);
      if (nearest == 0 || distance < nearestDistance) {
        nearest = number;
        nearestDistance = distance;
      }
      if (selected > block.Ordinal) {
        break;
      }
    }
  }
  if (nearest != 0) {
    return nearest;
  }
  return kth != 0 ? kth : 1;
}

// A saved file opened again whose lines carry no header: "NAME:..." where NAME is a file.
bool ReadNamePrefix(std::string_view line, const TResultSearch& search, TResultLine& out) {
  auto exists = [&](std::string_view name) {
    return FileExists(JoinResultPath(NameDirectory(search, name), name));
  };
  const std::size_t quoted = QuotedNameLength(line);
  std::string name;
  if (quoted > 0 && quoted < line.size() && line[quoted] == ':' &&
      TrueFileName(line.substr(0, quoted), name) && exists(name)) {
    TResultFormat unix;
    unix.Known = true;
    unix.Unix = true;
    unix.Numbers = true;
    out = ClassifyLine(line, unix, "");
    return true;
  }
  for (std::size_t colon = line.find(':'); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    if (colon > 0 && exists(line.substr(0, colon))) {
      TResultFormat unix;
      unix.Known = true;
      unix.Unix = true;
      unix.Numbers = true;
      out = ClassifyLine(line, unix, "");
      if (out.Name != line.substr(0, colon)) {
        out.Name = line.substr(0, colon);
        out.Number = 0;
        out.TextOffset = colon + 1;
      }
      return true;
    }
  }
  return false;
}

// How far a context line may be from a selected line of its group and still be placed by it.
constexpr int kMostContextDistance = 1000;

// True when the lines from FIRST to LAST are one group: no separator, header or count line
// between them.
bool GroupBetween(const TLineCollection& lines, int first, int last, const TResultFormat& format) {
  for (int i = first; i <= last; ++i) {
    const TLineKind kind = ClassifyLine(lines.LineAt(i), format, Previous(lines, i)).Kind;
    if (kind != TLineKind::Context && kind != TLineKind::Selected) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEditTarget EditTargetFor(const TLineCollection& lines, int index, const TResultSearch& search,
                          const std::string& readFrom) {
  TEditTarget target;
  target.Directory = search.Directory;
  if (index < 0 || index >= lines.Count()) {
    return target;
  }
  const TResultFormat format = search.Format();
  const std::string_view text = lines.LineAt(index);
  TResultLine line = ClassifyLine(text, format, Previous(lines, index));
  if (line.Kind == TLineKind::NoFiles) {
    return target;
  }
  if (line.Kind == TLineKind::Context && line.Number == 0) {
    // A group of context lines and selected lines is a run of the file's lines: a context line
    // without its number is that far from the nearest selected line of its group.
    for (int distance = 1; distance <= 2 * kMostContextDistance; ++distance) {
      const int other = distance % 2 == 1 ? index + (distance + 1) / 2 : index - distance / 2;
      if (other < 0 || other >= lines.Count()) {
        continue;
      }
      const TResultLine near = ClassifyLine(lines.LineAt(other), format, Previous(lines, other));
      if (near.Kind == TLineKind::Selected) {
        if (!GroupBetween(lines, std::min(index, other), std::max(index, other), format)) {
          break;
        }
        target = EditTargetFor(lines, other, search, readFrom);
        if (target.Line > 0) {
          target.Line = std::max<long>(1, target.Line + (index - other));
        }
        return target;
      }
    }
    return target;
  }
  if (line.Kind != TLineKind::Selected && line.Kind != TLineKind::Context) {
    // A quoted name that is cut names no file: never another one.
    if (TrueFileName(line.Name, target.Name)) {
      target.Directory = NameDirectory(search, target.Name);
      target.File = JoinResultPath(target.Directory, target.Name);
    }
    return target;
  }
  TSelectedInBlock block = SelectedInBlock(lines, index, format, line);
  if (!block.Found && !format.Known && ReadNamePrefix(text, search, line)) {
    block.Name = line.Name;
    block.Found = true;
  }
  if (!block.Found) {
    return target;
  }
  if (!TrueFileName(block.Name, target.Name)) {
    return target;
  }
  target.Directory = NameDirectory(search, target.Name);
  target.File = JoinResultPath(target.Directory, target.Name);
  if (line.Number > 0) {
    target.Line = line.Number;
  } else {
    const bool cut = text.size() >= kMaxLineLength;
    target.Line = FindLineNumber(readFrom.empty() ? target.File : readFrom, search, block,
                                 text.substr(line.TextOffset), cut);
  }
  return target;
}

std::vector<std::string> EditorCommand(const char* visual, const char* editor,
                                       const std::function<bool(const std::string&)>& onPath) {
  for (const char* value : {visual, editor}) {
    if (value != nullptr) {
      std::vector<std::string> words = SplitWords(value);
      if (!words.empty()) {
        return words;
      }
    }
  }
  if (onPath("sensible-editor")) {
    return {"sensible-editor"};
  }
  return {"vi"};
}

std::vector<std::string> EditorArguments(const std::vector<std::string>& editor,
                                         const TEditTarget& target) {
  std::vector<std::string> arguments = editor;
  std::string line_option = "+";
  line_option += std::to_string(target.Line);
  arguments.push_back(line_option);
  const bool optionLike = target.Name.starts_with('-') || target.Name.starts_with('+');
  arguments.push_back(optionLike ? "./" + target.Name : target.Name);
  return arguments;
}

void EditResultLine(TResultViewer& viewer, int index) {
  TEditTarget target = EditTargetFor(*viewer.Lines, index, viewer.Search());
  if (target.File.empty()) {
    MessageBox("This line names no file.", mfError | mfOKButton);
    return;
  }
  // A member of an archive, or a compressed file's content, as GREP searched it (a): the editor
  // gets a read-only copy, removed when it ends.
  TMemberCopy copy;
  if (viewer.Search().Known && viewer.Search().Archives) {
    const TArchivePlace place = ArchivePlaceOf(target.Directory, target.Name);
    if (!place.Archive.empty() && (!place.Member.empty() || IsCompressedFile(place.Archive))) {
      std::string error;
      if (!CopyMember(place, copy, error)) {
        MessageBox(FormatStr("Cannot unpack %s: %s", {target.Name, error}), mfError | mfOKButton);
        return;
      }
      const TEditTarget inCopy = EditTargetFor(*viewer.Lines, index, viewer.Search(), copy.Path);
      MessageBox(FormatStr("%s opens as a read-only copy, removed when the editor ends; nothing "
                           "is written into the archive.",
                           {target.Name}),
                 mfInformation | mfOKButton);
      target.Line = inCopy.Line;
      target.File = copy.Path;
      target.Name = copy.Path;
    }
  }
  EditFileAt(target);
  RemoveMemberCopy(copy);
}

void EditFileAt(const TEditTarget& target) {
  if (!FileExists(target.File) || !std::ifstream(target.File, std::ios::binary)) {
    MessageBox(FormatStr("Cannot read %s !", {target.File}), mfError | mfOKButton);
    return;
  }
  const char* path = std::getenv("PATH");
  const std::string pathVariable = path != nullptr ? path : "";
  const std::vector<std::string> editor = EditorCommand(
      std::getenv("VISUAL"), std::getenv("EDITOR"),
      [&](const std::string& name) { return !ResolveAlongPath(name, pathVariable).empty(); });
  TProgram* app = TProgram::Application;
  if (app != nullptr) {
    app->Suspend();
  }
  const int error = RunInteractiveCommand(EditorArguments(editor, target), target.Directory);
  if (app != nullptr) {
    // The terminal may have changed its size meanwhile; Resume takes it anew.
    app->Resume();
    app->Redraw();
  }
  if (error != 0) {
    MessageBox(FormatStr("Cannot start the editor %s: %s", {editor[0], std::strerror(error)}),
               mfError | mfOKButton);
  }
}
