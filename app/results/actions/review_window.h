// TReviewWindow, the review of a replace before anything is written: one entry a change of the
// plan (replace_plan.h), its old line over its new one with the changed parts marked in both,
// under a "File NAME:" header for each file as a result window shows them. Space chooses or
// leaves out the focused change, F every change of its file; the frame's bottom line counts what
// is chosen ("312 of 320 changes in 41 files") beside the keys. Enter (or a double click) shows
// the focused change's line in the preview (preview_window.h), opening it through the
// application's Window|Preview when it is closed, and the open preview follows the focus; E asks
// for the editor at the line, A for the apply, both handed to whoever made the window
// (replace_commands.h), which also writes the files. Ctrl-N narrows the changes shown as a result
// window's lines are narrowed (the choice stays as it was: the frame counts what is chosen, and
// how many changes are shown). Esc or closing the window leaves every file as it is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/results/lines/result_search_info.h"
#include "app/results/read/result_line_cells.h"
#include "app/results/replace/replace_plan.h"
#include "app/results/view/preview_window.h"
#include "framework/views/scroller.h"
#include "framework/views/window.h"

class TReviewWindow;

// Put by the review's A key for its window (InfoPtr), which then runs its OnApply.
inline constexpr uint16_t cmReviewApply = 20061;

// The rows of a review: a file's header, or a change's old or new line.
struct TReviewRow {
  std::uint32_t File = 0;
  std::int32_t Change = -1;  // -1: the file's header
  bool New = false;
};

class TReviewViewer : public TScroller {
 public:
  TReviewViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                TReplacePlan& aPlan);

  void Draw() override;
  // Colours: 1 text, 2 the focused change, 3 a changed part.
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // The text of ROW as drawn (before the line's cells are made), with the spans to mark in it.
  std::string RowText(const TReviewRow& row, std::vector<TByteSpan>* marks = nullptr) const;
  // The file and change in focus.
  std::size_t FocusFile() const { return Rows[static_cast<std::size_t>(Focus)].File; }
  std::size_t FocusChange() const;
  // Moves the focus to the change on row ROW (its file's first change for a header).
  void FocusRow(int row);
  void ToggleFocused();
  void ToggleFocusedFile();

  // Narrows the rows to the changes whose old or new line TEXT keeps, as a result window's
  // narrowing keeps lines (line_filter.h), with their files' headers; "" shows them all. The
  // focus stays on its change while that is kept.
  void Narrow(std::string_view text);
  const std::string& NarrowText() const { return Narrowed; }
  // The changes the rows show.
  std::size_t ShownChanges() const { return (Rows.size() - ShownHeaders) / 2; }

  std::vector<TReviewRow> Rows;
  int Focus = 0;  // the row of the focused change's old line
  // Told after the choice changed.
  std::function<void()> ChoiceChanged;
  // Asked for the preview at the focused change, the editor there, and the apply; told of every
  // move of the focus.
  std::function<void()> PreviewAsked;
  std::function<void()> EditAsked;
  std::function<void()> ApplyAsked;
  std::function<void()> FocusMoved;
  // Asked for the narrowing input (Ctrl-N).
  std::function<void()> NarrowAsked;

 private:
  void MoveChanges(int delta);
  // Columns before a change's line: its choice, its number and - or +.
  std::size_t PrefixWidth() const;
  void ShowFocus();

  TReplacePlan& Plan;
  int NumberWidth = 1;
  // Every row, of which Rows shows those the narrowing keeps.
  std::vector<TReviewRow> AllRows;
  std::string Narrowed;
  std::size_t ShownHeaders = 0;
};

class TReviewWindow : public TWindow, public TPreviewSource {
 public:
  // A window over PLAN, which it keeps; its title names the search and the replacement.
  explicit TReviewWindow(std::unique_ptr<TReplacePlan> aPlan);

  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TReplacePlan& Plan() { return *OwnPlan; }
  // " 312 of 320 changes in 41 files  Space F A Enter Esc " as the frame's bottom line shows it.
  std::string CountLine() const;
  // Ctrl-N: an input on the top frame row narrows the rows as it is typed; Enter keeps the
  // narrowing, Esc shows every change again.
  void RunNarrowing();
  // Shows the focused change in the open preview; with OPEN, asks the application to open one
  // first when none is (the preview takes half of this window's room).
  void ShowInPreview(bool open) override;

  // The search the plan came from, for the preview's marks.
  TResultSearch Search;
  TReviewViewer* Interior = nullptr;
  // Set by the maker: what Enter and A do (the window is passed along).
  std::function<void(TReviewWindow&)> OnEdit;
  std::function<void(TReviewWindow&)> OnApply;

 private:
  std::unique_ptr<TReplacePlan> OwnPlan;
  TView* Counts = nullptr;
};
