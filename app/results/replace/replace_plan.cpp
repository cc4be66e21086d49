// Building the plan of a replace from a result's lines, and its choice and counts; see
// replace_plan.h.
#include "app/results/replace/replace_plan.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "app/results/replace/replace_text.h"

namespace {

// With base "/src", "./a.c" and "a.c" both give "/src/a.c". Only leading "./" parts are dropped;
// ".." and links stay as they are, so names that differ in those count as different files.
std::string AbsolutePath(const std::string& base, const std::string& file) {
  if (!file.empty() && file[0] == '/') {
    return file;
  }
  std::string_view name = file;
  while (name.size() > 2 && name.substr(0, 2) == "./") {
    name.remove_prefix(2);
  }
  std::string path = base;
  // A base that ends in a slash, such as "/", gets no second one.
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

// The line's text without the carriage return of a CR LF line end, which the search does not
// match and a replace leaves alone.
std::string_view Content(std::string_view line) {
  // At most one carriage return is cut, and only at the end, so offsets into the result hold for
  // the full line as well.
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

bool TReplacePlan::Build(const TReplaceRequest& request, const std::vector<TReplaceLine>& lines,
                         TReplacePlan& out, std::string& error) {
  // Any earlier plan is cleared first. After a false return OUT may hold the changes of lines
  // before the failing one, so it is not to be used then.
  out = TReplacePlan();
  std::unique_ptr<TReplaceMatcher> matcher = CreateReplaceMatcher(request.Search, error);
  if (!matcher) {
    return false;
  }
  TReplacementText replacement;
  // The matcher has to exist by now: the replacement is parsed against the number of groups the
  // search text has.
  if (!TReplacementText::Parse(request.Replacement, matcher->GroupCount(), replacement, error)) {
    return false;
  }
  // Maps an absolute path to its index in FileChanges, which keeps the files in the order the
  // result first names them.
  std::map<std::string, std::size_t> file_index;
  std::vector<TReplaceMatch> matches;
  for (const TReplaceLine& line : lines) {
    if (line.Number <= 0) {
      error = "The line of " + line.File + " has no line number; search with line numbers on.";
      return false;
    }
    // An absolute file name needs no base; a relative one needs a base that is itself absolute, or
    // the path made below would not be.
    if (line.File.empty() || (line.File[0] != '/' &&
                              (request.BaseDirectory.empty() || request.BaseDirectory[0] != '/'))) {
      error = "The search's directory is not known, so " + line.File + " cannot be found.";
      return false;
    }
    const std::string_view content = Content(line.Text);
    if (!matcher->FindAll(content, replacement.UsesGroups(), matches, error)) {
      error += ", in " + line.File + " line " + std::to_string(line.Number) + ".";
      return false;
    }
    // A single line without a match stops the whole build, rather than leaving that line out
    // unnoticed.
    if (matches.empty()) {
      error = "The search text is not found again in " + line.File + " line " +
              std::to_string(line.Number) + ".";
      return false;
    }
    TLineChange change;
    change.Number = line.Number;
    change.Old = line.Text;
    // The end of the old bytes already carried into New. For "x foo y foo" with "foo" becoming
    // "longer", the first match appends "x " and "longer" and sets this to 5; the second appends "
    // y " and "longer". The old spans are {2, 3} and {8, 3}, the new ones {2, 6} and {11, 6}.
    std::size_t copied = 0;
    for (const TReplaceMatch& match : matches) {
      const TGroupSpan& whole = match.Groups[0];
      std::string text = replacement.Expand(content, match, request.KeepCase);
      // A match that would stay the same gets no span and no edit. COPIED is not moved, so its
      // bytes go over with the next piece or with the rest of the line.
      if (content.substr(whole.Offset, whole.Length) == text) {
        continue;
      }
      change.New.append(content.substr(copied, whole.Offset - copied));
      change.OldSpans.push_back(TChangedSpan{whole.Offset, whole.Length});
      // New.size() is the start of the new span only until the text is appended, and the text may
      // be moved into the edit only after both uses.
      change.NewSpans.push_back(TChangedSpan{change.New.size(), text.size()});
      change.New += text;
      change.Edits.push_back(TLineEdit{whole.Offset, whole.Length, std::move(text)});
      copied = whole.Offset + whole.Length;
    }
    if (change.Edits.empty()) {
      continue;
    }
    // The rest comes from the full line, not from CONTENT, which puts a cut carriage return back.
    change.New.append(line.Text.substr(copied));
    // Keyed by the path, so that "a.c" and "./a.c" are one file.
    std::string path = AbsolutePath(request.BaseDirectory, line.File);
    // The index offered is the size before the push below, so it is right for a new path and
    // ignored for a known one. The map copies the path, which leaves it free to be moved into the
    // new entry.
    auto [found, added] = file_index.try_emplace(path, out.FileChanges.size());
    if (added) {
      out.FileChanges.push_back(TFileChanges{line.File, std::move(path), {}});
    }
    out.FileChanges[found->second].Lines.push_back(std::move(change));
  }
  for (TFileChanges& file : out.FileChanges) {
    // Sorting brings equal line numbers together, as std::unique drops only neighbours. Being
    // stable, it lets the line listed first win.
    std::stable_sort(
        file.Lines.begin(), file.Lines.end(),
        [](const TLineChange& a, const TLineChange& b) { return a.Number < b.Number; });
    // A line listed twice is changed once.
    file.Lines.erase(std::unique(file.Lines.begin(), file.Lines.end(),
                                 [](const TLineChange& a, const TLineChange& b) {
                                   return a.Number == b.Number;
                                 }),
                     file.Lines.end());
  }
  out.Tree = request.BaseDirectory;
  out.Summary = "\"" + request.Search.Text + "\" -> \"" + request.Replacement + "\"";
  return true;
}

// Indexes that name no change are ignored, here and in the toggles.
void TReplacePlan::SetChosen(std::size_t file, std::size_t line, bool chosen) {
  if (file < FileChanges.size() && line < FileChanges[file].Lines.size()) {
    FileChanges[file].Lines[line].Chosen = chosen;
  }
}

void TReplacePlan::ToggleChange(std::size_t file, std::size_t line) {
  if (file < FileChanges.size() && line < FileChanges[file].Lines.size()) {
    TLineChange& change = FileChanges[file].Lines[line];
    change.Chosen = !change.Chosen;
  }
}

void TReplacePlan::ToggleFile(std::size_t file) {
  if (file >= FileChanges.size()) {
    return;
  }
  std::vector<TLineChange>& changes = FileChanges[file].Lines;
  // Worked out before the loop changes anything. With one of two changes chosen, the first toggle
  // chooses both and the next one neither.
  const bool all = std::all_of(changes.begin(), changes.end(),
                               [](const TLineChange& change) { return change.Chosen; });
  for (TLineChange& change : changes) {
    change.Chosen = !all;
  }
}

std::size_t TReplacePlan::TotalChanges() const {
  std::size_t total = 0;
  for (const TFileChanges& file : FileChanges) {
    total += file.Lines.size();
  }
  return total;
}

std::size_t TReplacePlan::ChosenChanges() const {
  std::size_t chosen = 0;
  for (const TFileChanges& file : FileChanges) {
    chosen += static_cast<std::size_t>(
        std::count_if(file.Lines.begin(), file.Lines.end(),
                      [](const TLineChange& change) { return change.Chosen; }));
  }
  return chosen;
}

std::size_t TReplacePlan::ChosenFiles() const {
  return static_cast<std::size_t>(
      std::count_if(FileChanges.begin(), FileChanges.end(), [](const TFileChanges& file) {
        return std::any_of(file.Lines.begin(), file.Lines.end(),
                           [](const TLineChange& change) { return change.Chosen; });
      }));
}

// "Change" follows the total and "file" the files with a chosen change: two chosen of three in one
// file read "2 of 3 changes in 1 file", and with none chosen "0 of 3 changes in 0 files".
std::string TReplacePlan::CountsText() const {
  return std::to_string(ChosenChanges()) + " of " + Plural(TotalChanges(), "change", "changes") +
         " in " + Plural(ChosenFiles(), "file", "files");
}
