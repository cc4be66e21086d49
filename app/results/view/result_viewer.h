// TResultViewer, the scroller inside a result window (result_window.h): it reads the whole result
// file into its TLineCollection while it is made (result_file_reader.h), sets the scroll range
// from the widest line and the number of lines, and draws the lines with their tabs expanded
// and every other control byte shown as its glyph (result_line_cells.h). A focus line, moved by
// the vertical keys and the mouse, is where the features attached from outside act: the viewer
// turns Enter, a double click and the find keys into commands and offers each command to its
// Wiring's features (editing a line, find), which the application attaches; the viewer itself
// knows no feature and not the application. Watchers attached the same way hear of every move
// of the focus line in the active window (a preview follows it). When the viewer knows the search
// that made it (result_search_info.h), it marks the matches in the rows it draws
// (result_highlight.h) and counts lines and files (result_line_kinds.h). Its rows are all the
// lines, or only those a filter keeps (line_filter.h): the focus line is always a line number,
// the scroll position a row. A viewer whose file
// could not be read whole reports itself invalid, so the application's view validation drops
// its window; the user has been told why.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/results/lines/line_filter.h"
#include "app/results/lines/result_line_kinds.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/read/line_collection.h"
#include "app/results/read/result_file_reader.h"
#include "app/results/read/result_line_cells.h"
#include "framework/views/scroller.h"

class TResultHighlight;
class TResultViewer;

// A feature acting on a result viewer from outside: offered each command the viewer gets (its
// own keys arrive as commands too), it returns true when it took the command.
using TViewerFeature = std::function<bool(TResultViewer& viewer, TEvent& event)>;

// Told that the focus line of VIEWER, which is in the active window, has moved, or that the
// viewer has become the one the user works in (its window came to the front).
using TFocusWatcher = std::function<void(TResultViewer& viewer)>;

// What the application attaches to every result viewer.
struct TViewerWiring {
  std::vector<TViewerFeature> Features;
  std::vector<TFocusWatcher> FocusWatchers;
  // The text of stored message KEY; without one, the stand-in text of a missing message.
  std::function<std::string(uint16_t key)> Message;
};

class TResultViewer : public TScroller {
 public:
  TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                const std::string& fileName, const std::string& shownName);
  // A viewer whose lines come in later (a running search): empty until LinesGrew.
  TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  ~TResultViewer() override;

  // Lines were appended to Lines (or moved within it), the longest now LONGEST cells: the
  // scroll range follows.
  void LinesGrew(int longest);

  void Draw() override;
  // Colours: 1 text, 2 the focus line, 3 a match, 4 a context line (and the -- between groups).
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void ScrollDraw() override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;

  // Drops every line (a search that starts over in the same window): empty, at the top.
  void ClearLines();
  // Reads FILENAME into Lines; SHOWNNAME is what messages call it.
  void LoadFile(const std::string& fileName, const std::string& shownName);

  // The search the lines came from; for a saved file opened again, one that knows only the
  // directory its names are relative to.
  void SetSearch(const TResultSearch& search);
  const TResultSearch& Search() const { return SearchInfo; }

  // Moves the focus line to LINE (clamped to the lines; when LINE is not shown, the next line
  // that is) and scrolls as little as shows it.
  void FocusOn(int line);
  int FocusLine = 0;

  // Shows only the rows FILTER keeps (null: every line again), the focus on the same line where
  // it is kept. Call FilterChanged after changing the filter's rows in place.
  void SetFilter(std::unique_ptr<TLineFilter> filter);
  void FilterChanged();
  TLineFilter* Filter() const { return RowFilter.get(); }
  int RowCount() const { return RowFilter ? RowFilter->Count() : Lines->Count(); }
  int LineOfRow(int row) const { return RowFilter ? RowFilter->LineOfRow(row) : row; }
  int RowOfLine(int line) const { return RowFilter ? RowFilter->RowOfLine(line) : line; }

  // The selected lines and the files, counted up to the lines loaded so far.
  const TResultTally& Tally();

  // The low-memory condition that LoadFile asks while it reads; the framework's by default.
  static TLowMemoryTest LowMemoryTest;
  static TViewerWiring Wiring;

  std::unique_ptr<TLineCollection> Lines;
  bool IsValid = true;
  // Why the last LoadFile ended.
  TReadEnd LoadEnd = TReadEnd::Complete;

 private:
  // Moves the focus by DELTA lines; a page move scrolls the view along with it.
  void MoveFocus(int delta, bool page);
  // Offers EVENT, a command, to the features; true when one took it.
  bool Offer(TEvent& event);
  // Tells the watchers, when the viewer's window is active and the focus line moved since they
  // were told last (or ALWAYS).
  void TellFocus(bool always = false);
  int ToldFocus = -1;

  int LongestLine = 0;
  std::unique_ptr<TLineFilter> RowFilter;
  TResultSearch SearchInfo;
  std::unique_ptr<TResultHighlight> Highlight;
  std::unique_ptr<TResultTally> Counts;
  // The marks of lines drawn lately, by line number modulo the size: a scroll by a line, a
  // focus move or a sideways scroll finds most rows here.
  struct TMarkedLine {
    int Line = -1;
    std::vector<TByteSpan> Spans;
  };
  std::vector<TMarkedLine> MarkCache;
  const std::vector<TByteSpan>& MarksOf(int index);
};
