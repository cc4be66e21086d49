// TPreviewLocator: the file and the line in it that a result line stands for, for the preview
// window. The file is the one the line names, or the one of the header above it
// (result_line_kinds.h), relative to the directory NameDirectory (result_search_info.h) gives, as
// for the editor; the line is the number GREP printed, or else found in the file: the k-th line
// there that the search selects, k counting the result's lines of that file up to it (with the
// search not known, the k-th line with the same text). Finding it reads the file through
// platform/peek_file.h a budget of bytes and of time per call, so a far line in a huge file never
// stalls the caller (it says Finding: ask again), and what it learnt of the last file is kept, so
// the next move in the same file costs little. A walk from line to line of a result keeps where its
// file's block began, so a move within a large block looks only at the lines between. A context
// line stands at its own number (counted from the nearest selected line of its group when none is
// printed). A member of an archive searched with a is read from a read-only copy
// (archive_member.h), the last one kept until another member is shown or the locator goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/results/lines/result_search_info.h"
#include "app/results/preview/archive_member.h"

class TLineCollection;
struct TResultLine;

enum class TPreviewTargetState {
  None,      // the line names no file (a mask's notice, an empty window)
  Shown,     // File and Line are known
  Finding,   // the line is being looked for in the file: ask again
  NotFound,  // the file holds no such line (it changed since the search), or cannot be read
};

struct TPreviewTarget {
  TPreviewTargetState State = TPreviewTargetState::None;
  std::string File;  // the path to read
  std::string Name;  // the file's true name (GREP quotes a name with control bytes)
  // The line, from 1; 0 for a line that stands for the whole file (a header, a name, a count),
  // which the preview shows from its start with no line marked.
  std::uint64_t Line = 0;
  // File is a read-only copy of an archive member or of a compressed file's content.
  bool Copy = false;
};

struct TPreviewLocatorLimits {
  std::uint64_t ScanBytes = 32ull << 20;  // read per call at most to find a line
  int ScanMs = 8;                         // and looked through for about this long at most
};

class TPreviewLocator {
 public:
  explicit TPreviewLocator(TPreviewLocatorLimits limits = {});
  ~TPreviewLocator();
  TPreviewLocator(const TPreviewLocator&) = delete;
  TPreviewLocator& operator=(const TPreviewLocator&) = delete;

  // The target of line INDEX of LINES, a result of SEARCH.
  TPreviewTarget Locate(const TLineCollection& lines, int index, const TResultSearch& search);

  // Forgets where the last walk stood: the next line comes from other lines.
  void ForgetWalk();

  // The bytes read from files by the last call.
  std::uint64_t BytesRead() const { return BytesRead_; }

 private:
  struct TBlockWalk;
  struct TFileScan;
  // Points TARGET's File at a read-only copy when it names an archive member or a compressed
  // file of a search with a; NotFound when it cannot be unpacked.
  void UseCopy(const TResultSearch& search, TPreviewTarget& target);
  // Locate for a context line (LINE is its reading).
  TPreviewTarget LocateContext(const TLineCollection& lines, int index, const TResultSearch& search,
                               const TResultLine& line);
  TPreviewLocatorLimits Limits_;
  // The one copy kept, of the name CopyOf_ (a path as the search printed it).
  TMemberCopy Copy_;
  std::string CopyOf_;
  std::unique_ptr<TBlockWalk> Walk_;
  std::unique_ptr<TFileScan> Scan_;
  std::uint64_t BytesRead_ = 0;
};
