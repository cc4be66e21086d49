// TResultViewer: loading, the scroll range, the focus line and drawing. Loading ends in one of
// four ways (result_file_reader.h); all but a complete read make the viewer invalid and say so in
// an error box, so a result is never shown with lines missing.
#include "app/results/view/result_viewer.h"

#include <algorithm>

#include "app/results/lines/result_highlight.h"
#include "app/results/lines/result_line_kinds.h"
#include "framework/app/low_memory.h"
#include "framework/core/format.h"
#include "framework/core/keys.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/scroll_bar.h"
#include "support/message_table.h"
#include "support/stored_commands.h"

// Static and assignable, so a replacement applies to every LoadFile that follows, in all viewers.
TLowMemoryTest TResultViewer::LowMemoryTest = [] { return LowMemory(); };
TViewerWiring TResultViewer::Wiring;

namespace {

// Key of the text that stands before the name of a result file that cannot be opened.
constexpr uint16_t kCannotOpenKey = 420;

// The scroller's two colours of the window, then the window's match colour.
const TPalette kViewerPalette("\x06\x07\x09\x0A", 4);

// The keys that the viewer hands its features as commands.
struct TKeyCommand {
  uint16_t KeyCode;
  uint16_t Command;
};
// HandleEvent looks a key up here after the movement keys, and consumes a key it finds even when
// no feature takes the command.
constexpr TKeyCommand kKeyCommands[] = {
    {kbEnter, cmEditLine},       {kbCtrlF, cmFindInWindow}, {kbF3, cmFindNext},
    {kbShiftF3, cmFindPrevious}, {kbF8, cmNextFile},        {kbShiftF8, cmPreviousFile},
    {kbCtrlN, cmNarrow},
};

std::string MessageText(uint16_t key) {
  const auto& message = TResultViewer::Wiring.Message;
  return message ? message(key) : ReadMessage(nullptr, key);
}

}  // namespace

// The file is read during construction, so an error box can appear before the caller has the
// pointer; the outcome stays in IsValid and LoadEnd.
TResultViewer::TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                             const std::string& fileName, const std::string& shownName)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  LoadFile(fileName, shownName);
}

// Lines starts as an empty collection, not null, because RowCount and Draw dereference it without
// a check.
TResultViewer::TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TScroller(bounds, aHScrollBar, aVScrollBar), Lines(std::make_unique<TLineCollection>()) {
  GrowMode = gfGrowHiX | gfGrowHiY;
}

TResultViewer::~TResultViewer() = default;

void TResultViewer::LinesGrew(int longest) {
  const int before = RowFilter != nullptr ? RowFilter->ScannedLines() : Limit.Y;
  LongestLine = std::max(LongestLine, longest);
  // The filter has to take in the new lines first, since RowCount below asks it for the number of
  // rows.
  if (RowFilter != nullptr) {
    RowFilter->Update(*Lines);
  }
  SetLimit(LongestLine, RowCount());
  DrawView();
  if (FocusLine >= before && FocusLine < Lines->Count()) {
    // The focus line was not there when the watchers were told of it.
    TellFocus(true);
  }
}

void TResultViewer::SetFilter(std::unique_ptr<TLineFilter> filter) {
  RowFilter = std::move(filter);
  FilterChanged();
}

void TResultViewer::FilterChanged() {
  // Setting a new limit can scroll the view, and ScrollDraw then pulls FocusLine into sight; the
  // saved line lets FocusOn go back to where the user was.
  const int focus = FocusLine;
  SetLimit(LongestLine, RowCount());
  FocusOn(focus);
  DrawView();
}

// Tally, marks and filter all refer to lines by number, so they go together with the lines.
// ToldFocus stays as it is, because LinesGrew forces the call once the focus line exists again.
void TResultViewer::ClearLines() {
  RowFilter.reset();
  Lines = std::make_unique<TLineCollection>();
  Counts.reset();
  MarkCache.clear();
  FocusLine = 0;
  LongestLine = 0;
  ScrollTo(0, 0);
  SetLimit(0, 0);
  DrawView();
}

// An inactive viewer returns without recording anything, so the move still counts as untold later.
void TResultViewer::TellFocus(bool always) {
  if (!GetState(sfActive) || (!always && ToldFocus == FocusLine)) {
    return;
  }
  // Recorded before the watchers run, so a watcher that focuses the same line again does not start
  // another round.
  ToldFocus = FocusLine;
  for (const TFocusWatcher& watcher : Wiring.FocusWatchers) {
    watcher(*this);
  }
}

// Replaces whatever was loaded before and may be called again: IsValid starts out true each time,
// and the filter, tally and cached marks of the old lines are dropped before reading.
void TResultViewer::LoadFile(const std::string& fileName, const std::string& shownName) {
  IsValid = true;
  RowFilter.reset();
  Lines = std::make_unique<TLineCollection>();
  Counts.reset();
  MarkCache.clear();
  FocusLine = 0;
  const TReadResult read = ReadResultFile(fileName, *Lines, LowMemoryTest);
  LoadEnd = read.End;
  LongestLine = read.Longest;
  switch (read.End) {
    case TReadEnd::Complete:
      break;
    case TReadEnd::NotOpened:
      MessageBox(MessageText(kCannotOpenKey) + " " + shownName + ".", mfError | mfOKButton);
      IsValid = false;
      LongestLine = 0;
      break;
    case TReadEnd::ReadError:
      MessageBox(FormatStr("Could not read all the lines of %s !", {shownName}),
                 mfError | mfOKButton);
      // The lines read so far stay in Lines here, but Valid refuses the viewer.
      IsValid = false;
      break;
    case TReadEnd::OutOfMemory:
      // The lines read so far go at once, so the box itself has memory to work with.
      Lines = std::make_unique<TLineCollection>();
      MessageBox(FormatStr("Not enough memory for all the lines of %s !", {shownName}),
                 mfError | mfOKButton);
      IsValid = false;
      break;
  }
  SetLimit(LongestLine, Lines->Count());
}

// The cached marks came from the old highlight and the tally was built with the old search's
// format, so both are dropped and made anew on demand.
void TResultViewer::SetSearch(const TResultSearch& search) {
  SearchInfo = search;
  Highlight = TResultHighlight::For(SearchInfo);
  MarkCache.clear();
  Counts.reset();
  DrawView();
}

// Created at first use and updated on every call. The reference holds until SetSearch, ClearLines
// or LoadFile drops the tally.
const TResultTally& TResultViewer::Tally() {
  if (Counts == nullptr) {
    Counts = std::make_unique<TResultTally>(SearchInfo.Format());
  }
  Counts->Update(*Lines);
  return *Counts;
}

const TPalette& TResultViewer::GetPalette() const { return kViewerPalette; }

const std::vector<TByteSpan>& TResultViewer::MarksOf(int index) {
  constexpr std::size_t kCachedLines = 256;
  if (MarkCache.empty()) {
    MarkCache.resize(kCachedLines);
  }
  TMarkedLine& entry = MarkCache[static_cast<std::size_t>(index) % kCachedLines];
  if (entry.Line != index) {
    // The line before is the neighbour in the file, not the row above, which under a filter can be
    // a different line.
    Highlight->Spans(Lines->LineAt(index),
                     index > 0 ? Lines->LineAt(index - 1) : std::string_view(), entry.Spans);
    entry.Line = index;
  }
  return entry.Spans;
}

void TResultViewer::Draw() {
  const uint8_t normal = static_cast<uint8_t>(GetColor(1));
  const bool showFocus = GetState(sfActive) && GetState(sfSelected);
  const uint8_t focused = static_cast<uint8_t>(GetColor(2));
  const uint8_t mark = static_cast<uint8_t>(GetColor(3));
  const uint8_t dimmed = static_cast<uint8_t>(GetColor(4));
  const TResultFormat format = SearchInfo.Format();
  const int count = RowCount();
  for (int i = 0; i < Size.Y; ++i) {
    const int row = Delta.Y + i;
    // Rows below the last line get -1, which never equals the focus line, and are drawn blank.
    const int index = row < count ? LineOfRow(row) : -1;
    uint8_t color = showFocus && index == FocusLine ? focused : normal;
    // The focus colour wins over the dimmed one, and lines are classified only when the search's
    // format has context.
    if (color == normal && format.Context && index >= 0 &&
        IsAroundSelected(ClassifyLine(Lines->LineAt(index), format,
                                      index > 0 ? Lines->LineAt(index - 1) : std::string_view())
                             .Kind)) {
      color = dimmed;
    }
    TDrawBuffer buf(Size.X);
    buf.MoveChar(0, U' ', color, Size.X);
    if (index >= 0) {
      const std::span<const TByteSpan> marks = Highlight != nullptr
                                                   ? std::span<const TByteSpan>(MarksOf(index))
                                                   : std::span<const TByteSpan>();
      PutResultLine(buf, Lines->LineAt(index), Delta.X, Size.X, color, mark, marks);
    }
    WriteLine(0, i, Size.X, 1, buf);
  }
}

// Goes from line to row and back, so a line the filter hides ends on a row that is shown. With 10
// rows in view from row 0, focusing row 12 makes the top 3, which puts it on the bottom row.
void TResultViewer::FocusOn(int line) {
  const int count = RowCount();
  const int row = count == 0 ? 0 : std::clamp(RowOfLine(std::max(0, line)), 0, count - 1);
  int top = Delta.Y;
  if (row < top) {
    top = row;
  } else if (row >= top + Size.Y) {
    top = row - Size.Y + 1;
  }
  // Set before scrolling, so that ScrollDraw finds the focus already inside the new view and
  // leaves it there.
  FocusLine = count == 0 ? 0 : LineOfRow(row);
  if (top != Delta.Y) {
    ScrollTo(Delta.X, top);
  } else {
    DrawView();
  }
  TellFocus();
}

// DELTA counts rows, so lines a filter hides are stepped over.
void TResultViewer::MoveFocus(int delta, bool page) {
  const int count = RowCount();
  if (count == 0) {
    return;
  }
  const int focusRow = std::clamp(RowOfLine(FocusLine), 0, count - 1);
  const int row = std::clamp(focusRow + delta, 0, count - 1);
  if (page) {
    // The view goes by the same page, so the focus line keeps its row while it can.
    const int lastTop = std::max(0, count - Size.Y);
    // With 100 rows, 10 in view, the top at 20 and the focus on row 25, a page of 9 gives row 34
    // and top 29: the focus stays five rows below the top. Near the end the top stops at 90 and
    // only the focus moves on.
    const int top = std::clamp(Delta.Y + (row - focusRow), 0, lastTop);
    FocusLine = LineOfRow(row);
    // When the top cannot move, FocusOn below does the drawing and telling instead.
    if (top != Delta.Y) {
      ScrollTo(Delta.X, top);
      TellFocus();
      return;
    }
  }
  FocusOn(LineOfRow(row));
}

void TResultViewer::ScrollDraw() {
  const TPoint before = Delta;
  TScroller::ScrollDraw();
  if (Delta.Y != before.Y && Size.Y > 0) {
    // Scrolled by the bar or the wheel: the focus line stays in sight.
    const int count = RowCount();
    const int last = std::max(0, count - 1);
    // With the focus on row 25 and the view scrolled to rows 30 to 39, the focus becomes row 30;
    // one already in view keeps its row.
    const int row = std::clamp(RowOfLine(FocusLine), Delta.Y, std::min(Delta.Y + Size.Y - 1, last));
    const int line = count == 0 ? 0 : LineOfRow(row);
    if (line != FocusLine) {
      FocusLine = line;
      // The scroller has already drawn with the old focus line, so the rows are drawn once more.
      DrawView();
      TellFocus();
    }
  }
}

// Features are asked in the order they were attached; the first to take the event ends the round.
bool TResultViewer::Offer(TEvent& event) {
  for (const TViewerFeature& feature : Wiring.Features) {
    if (feature(*this, event)) {
      return true;
    }
  }
  return false;
}

void TResultViewer::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown) {
    // A click that only selects the viewer ends there.
    TScroller::HandleEvent(event);
  }
  // The type is tested again because the scroller may have cleared the event above.
  if (event.What == evMouseDown && event.Mouse.Wheel == 0) {
    const TPoint local = MakeLocal(event.Mouse.Where);
    if (local.X >= 0 && local.Y >= 0 && local.X < Size.X && local.Y < Size.Y) {
      const int row = Delta.Y + local.Y;
      // A click below the last line moves nothing and offers no edit, but is consumed all the
      // same.
      if (row < RowCount()) {
        FocusOn(LineOfRow(row));
        if (event.Mouse.DoubleClick) {
          TEvent edit = TEvent::Command(cmEditLine);
          Offer(edit);
        }
      }
      ClearEvent(event);
      return;
    }
  }
  if (event.What == evKeyDown) {
    // One row less than the height, so a row of the old page stays in view; at least 1, so a
    // one-row viewer still moves.
    const int page = std::max(1, Size.Y - 1);
    bool handled = true;
    switch (event.KeyDown.KeyCode) {
      case kbUp:
        MoveFocus(-1, false);
        break;
      case kbDown:
        MoveFocus(1, false);
        break;
      case kbPgUp:
        MoveFocus(-page, true);
        break;
      case kbPgDn:
        MoveFocus(page, true);
        break;
      case kbCtrlPgUp:
        FocusOn(0);
        break;
      case kbCtrlPgDn:
        // One past the last line number; FocusOn clamps it to the last row shown.
        FocusOn(Lines->Count());
        break;
      default:
        handled = false;
        break;
    }
    if (handled) {
      ClearEvent(event);
      return;
    }
  }
  if (event.What == evKeyDown) {
    // The menu turns the find keys into commands while its items are enabled; here they work
    // without the menu, too.
    for (const TKeyCommand& key : kKeyCommands) {
      if (event.KeyDown.KeyCode == key.KeyCode) {
        TEvent command = TEvent::Command(key.Command);
        Offer(command);
        ClearEvent(event);
        return;
      }
    }
  }
  // A command no feature takes goes on to the scroller.
  if (event.What == evCommand && Offer(event)) {
    ClearEvent(event);
    return;
  }
  TScroller::HandleEvent(event);
}

void TResultViewer::SetState(uint16_t aState, bool enable) {
  // The scroller goes first, so that the drawing and TellFocus below read the new state.
  TScroller::SetState(aState, enable);
  if (enable && (aState & sfExposed) != 0) {
    SetLimit(LongestLine, RowCount());
  }
  // Draw shows the focus line only while both flags are set, so a change of either needs a redraw.
  if ((aState & (sfActive | sfSelected)) != 0) {
    DrawView();
  }
  if (enable && (aState & sfActive) != 0) {
    // Forced, because the watchers may have followed another viewer meanwhile, while ToldFocus
    // knows only this one's last line.
    TellFocus(true);
  }
}

// The command makes no difference: after a failed load every one is refused until a later LoadFile
// succeeds.
bool TResultViewer::Valid(uint16_t) { return IsValid; }
