// The changes a replace would make, computed from a result's lines before anything is written:
// per file, per line, the old line and the new one, the changed spans in both (for highlighting
// in a review), and the edits themselves (which bytes of the old line become what). Each change
// and each file can be left out; the counts say how many remain. replace_apply.h writes what is
// chosen; the review window shows it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/results/replace/replace_matcher.h"

// One line of a result, as the search saw it: the file's name as the result shows it, the line's
// number (from 1) and its text without the line end.
struct TResultLine {
  std::string File;
  long Number = 0;
  std::string Text;
};

struct TReplaceRequest {
  TReplaceSearch Search;
  std::string Replacement;
  bool KeepCase = false;
  // The directory the search ran in, absolute; a result's relative file names are taken from it.
  std::string BaseDirectory;
};

struct TChangedSpan {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  bool operator==(const TChangedSpan&) const = default;
};

// Bytes [Offset, Offset + Length) of the old line become Text.
struct TLineEdit {
  std::size_t Offset = 0;
  std::size_t Length = 0;
  std::string Text;
};

struct TLineChange {
  long Number = 0;
  std::string Old;  // as the search saw it
  std::string New;
  std::vector<TChangedSpan> OldSpans;
  std::vector<TChangedSpan> NewSpans;
  std::vector<TLineEdit> Edits;
  bool Chosen = true;
};

struct TFileChanges {
  std::string File;                // as the result names it
  std::string Path;                // absolute
  std::vector<TLineChange> Lines;  // by line number
};

class TReplacePlan {
 public:
  // The changes of REQUEST over LINES; false with a message in ERROR for a search text or a
  // replacement that does not hold, a line without a number or a file, a relative file name
  // without the search's directory, or a line in which the search text is not found again. Lines
  // whose replacement equals what they hold are no change.
  static bool Build(const TReplaceRequest& request, const std::vector<TResultLine>& lines,
                    TReplacePlan& out, std::string& error);

  const std::vector<TFileChanges>& Files() const { return FileChanges; }
  // The search and replacement in a few words, for the journal and an undo menu.
  const std::string& Description() const { return Summary; }
  // The directory the search ran in: a symbolic link is written through only into it.
  const std::string& SearchedTree() const { return Tree; }

  void SetChosen(std::size_t file, std::size_t line, bool chosen);
  void ToggleChange(std::size_t file, std::size_t line);
  // Chooses every change of FILE, or none when all of them were chosen.
  void ToggleFile(std::size_t file);

  std::size_t TotalChanges() const;
  std::size_t ChosenChanges() const;
  // Files with at least one chosen change.
  std::size_t ChosenFiles() const;
  // "312 of 320 changes in 41 files".
  std::string CountsText() const;

 private:
  std::vector<TFileChanges> FileChanges;
  std::string Summary;
  std::string Tree;
};
