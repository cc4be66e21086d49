// The review window's rows, drawing, keys and count line; see review_window.h.
#include "app/results/actions/review_window.h"

#include <algorithm>

#include "app/results/actions/narrow_results.h"
#include "app/results/lines/line_filter.h"
#include "app/results/view/preview_window.h"
#include "framework/app/program.h"
#include "framework/controls/input_line.h"
#include "framework/controls/static_text.h"
#include "framework/core/commands.h"
#include "framework/core/draw_buffer.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "support/help_contexts.h"
#include "support/stored_commands.h"

namespace {

// The blue window's colours and the match colour of result windows, so changed parts look like
// matches there.
const TPalette kReviewWindowPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x40", 9);
// Draw reads the three entries as GetColor 1 for ordinary rows, 2 for the focused change and 3 for
// changed parts.
const TPalette kReviewViewerPalette("\x06\x07\x09", 3);

constexpr char kKeys[] =
    "  Space change  F file  A apply  Enter preview  E edit  Ctrl-N narrow  Esc close ";

TRect DesktopExtent() {
  return TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
}

// Starts at 1 so that 0 still takes a column; 120 goes to 12 and then 1, which gives 3.
int Digits(long value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits;
}

// The count line on the bottom frame row, in the frame's colours.
class TReviewCountLine : public TView {
 public:
  TReviewCountLine(TPoint ownerSize, TReviewWindow& aWindow)
      : TView(TRect(2, ownerSize.Y - 1, std::max(2, ownerSize.X - 2), ownerSize.Y)),
        Window(aWindow) {
    // Both Y edges follow the owner's bottom, so the line moves with the frame and keeps its
    // height, while only its right edge stretches.
    GrowMode = gfGrowLoY | gfGrowHiY | gfGrowHiX;
  }

  void Draw() override {
    const bool active = Owner != nullptr && Owner->GetState(sfActive);
    const uint8_t color =
        static_cast<uint8_t>(Owner != nullptr ? Owner->GetColor(active ? 2 : 1) : ErrorAttr);
    TDrawBuffer buf(Size.X);
    // The view covers the frame, so it redraws the frame's line first, double when active and
    // single when not; the text then goes over its left part.
    buf.MoveChar(0, active ? U'\u2550' : U'\u2500', color, Size.X);
    buf.MoveStr(0, Window.CountLine(), color, Size.X);
    WriteLine(0, 0, Size.X, 1, buf);
  }

 private:
  TReviewWindow& Window;
};

constexpr char kNarrowLabel[] = " Narrow ";
// sizeof counts the closing zero byte, so the label is 8 columns wide.
constexpr int kNarrowLabelWidth = sizeof kNarrowLabel - 1;

// The narrowing input on the top frame row, run modally in the window: each change of its text
// narrows the rows; Enter ends it keeping the narrowing, Esc ends it without.
class TReviewNarrowBox : public TGroup {
 public:
  // Applied starts as the narrowing in force, so opening the box shows that text and rebuilds
  // nothing until it is edited.
  TReviewNarrowBox(const TRect& bounds, TReviewViewer& aViewer)
      : TGroup(bounds), Viewer(aViewer), Applied(aViewer.NarrowText()) {
    Insert(new TStaticText(TRect(0, 0, kNarrowLabelWidth, 1), kNarrowLabel));
    Input = new TInputLine(TRect(kNarrowLabelWidth, 0, Size.X, 1), kNarrowTextLength);
    Insert(Input);
    Input->SetText(Applied);
    Input->Select();
  }

  void HandleEvent(TEvent& event) override {
    if (event.What == evKeyDown &&
        (event.KeyDown.KeyCode == kbEnter || event.KeyDown.KeyCode == kbEsc)) {
      EndModal(event.KeyDown.KeyCode == kbEnter ? cmOK : cmCancel);
      ClearEvent(event);
      return;
    }
    TGroup::HandleEvent(event);
    // Compared after the group has handled the event, when the input line already holds the new
    // text. Keys that leave the text alone, such as cursor moves, do not rebuild the rows.
    if (Input->Data != Applied) {
      Applied = Input->Data;
      Viewer.Narrow(Applied);
    }
  }

 private:
  TReviewViewer& Viewer;
  TInputLine* Input = nullptr;
  std::string Applied;
};

}  // namespace

// Lays the plan out as a flat list: a header for each file, then an old row and a new row for each
// change, so a file with 3 changes takes 7 rows. Draw colours Focus and Focus + 1 together, and
// Narrow steps by two, so the order within a pair matters. Rows hold indexes into the plan, not
// text.
TReviewViewer::TReviewViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                             TReplacePlan& aPlan)
    : TScroller(bounds, aHScrollBar, aVScrollBar), Plan(aPlan) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
  std::size_t count = 0;
  long highest = 1;
  for (const TFileChanges& file : Plan.Files()) {
    count += 1 + 2 * file.Lines.size();
    if (!file.Lines.empty()) {
      // Reading only the last change relies on the changes of a file being in rising line order.
      highest = std::max(highest, file.Lines.back().Number);
    }
  }
  Rows.reserve(count);
  std::size_t widest = 0;
  for (std::size_t f = 0; f < Plan.Files().size(); ++f) {
    const TFileChanges& file = Plan.Files()[f];
    Rows.push_back(TReviewRow{static_cast<std::uint32_t>(f), -1, false});
    // "File " and ":" add six characters to the name.
    widest = std::max(widest, file.File.size() + 6);
    for (std::size_t c = 0; c < file.Lines.size(); ++c) {
      Rows.push_back(
          TReviewRow{static_cast<std::uint32_t>(f), static_cast<std::int32_t>(c), false});
      Rows.push_back(TReviewRow{static_cast<std::uint32_t>(f), static_cast<std::int32_t>(c), true});
      const TLineChange& change = file.Lines[c];
      widest = std::max(widest, static_cast<std::size_t>(
                                    std::max(ShownWidth(change.Old), ShownWidth(change.New))));
    }
  }
  NumberWidth = Digits(highest);
  // Narrow filters from this full copy into Rows, so a shorter text can bring rows back.
  AllRows = Rows;
  ShownHeaders = Plan.Files().size();
  // Row 0 is a header, so the first change starts at row 1; an empty plan leaves 0, and the
  // methods that use the focus check for at least two rows.
  Focus = Rows.size() > 1 ? 1 : 0;
  SetLimit(static_cast<int>(widest + PrefixWidth()), static_cast<int>(Rows.size()));
}

const TPalette& TReviewViewer::GetPalette() const { return kReviewViewerPalette; }

// The 7 beside the number are "[x] " (4), " -" (2) and at least one blank. The sum is rounded up
// to a tab stop: a 3-digit number needs 10 columns, which at a tab width of 8 would become 16.
std::size_t TReviewViewer::PrefixWidth() const {
  const std::size_t least = static_cast<std::size_t>(NumberWidth) + 7;
  return (least + kTabWidth - 1) / kTabWidth * kTabWidth;
}

// A header's Change is -1, which is answered with 0 so that it cannot turn into a huge index. Rows
// must not be empty.
std::size_t TReviewViewer::FocusChange() const {
  const TReviewRow& row = Rows[static_cast<std::size_t>(Focus)];
  return row.Change < 0 ? 0 : static_cast<std::size_t>(row.Change);
}

// Builds a row's text afresh from the plan, so a toggled change shows at the next draw. MARKS may
// be null; otherwise it is emptied first, since Draw passes the same vector for row after row.
std::string TReviewViewer::RowText(const TReviewRow& row, std::vector<TByteSpan>* marks) const {
  if (marks != nullptr) {
    marks->clear();
  }
  const TFileChanges& file = Plan.Files()[row.File];
  if (row.Change < 0) {
    return "File " + file.File + ":";
  }
  const TLineChange& change = file.Lines[static_cast<std::size_t>(row.Change)];
  std::string text;
  if (row.New) {
    // Puts the plus under the minus of the row above: with 3-digit numbers both stand in column 8,
    // counted from 0.
    text.assign(static_cast<std::size_t>(NumberWidth) + 5, ' ');
    text += "+";
  } else {
    text = change.Chosen ? "[x] " : "[ ] ";
    const std::string number = std::to_string(change.Number);
    text.append(static_cast<std::size_t>(NumberWidth) - number.size(), ' ');
    text += number;
    text += " -";
  }
  // The line starts at a tab stop, so its tabs line up as in the file.
  text.append(PrefixWidth() - text.size(), ' ');
  const std::size_t prefix = text.size();
  text += row.New ? change.New : change.Old;
  // A change that is not chosen gets no marks, so switching it off also takes away its colour.
  if (marks != nullptr && change.Chosen) {
    for (const TChangedSpan& span : row.New ? change.NewSpans : change.OldSpans) {
      // Spans count from the start of the file's line, marks from the start of the row: offset 4
      // after a prefix of 16 is marked at 20.
      marks->push_back(TByteSpan{prefix + span.Offset, span.Length});
    }
  }
  return text;
}

void TReviewViewer::Draw() {
  const uint8_t normal = static_cast<uint8_t>(GetColor(1));
  const uint8_t focused = static_cast<uint8_t>(GetColor(2));
  const uint8_t mark = static_cast<uint8_t>(GetColor(3));
  const bool showFocus = GetState(sfActive) && GetState(sfSelected);
  std::vector<TByteSpan> marks;
  for (int i = 0; i < Size.Y; ++i) {
    const int index = Delta.Y + i;
    // A change is two rows high, and both take the focus colour, though only while the viewer is
    // active and selected.
    const bool inFocus = showFocus && (index == Focus || index == Focus + 1);
    const uint8_t color = inFocus ? focused : normal;
    TDrawBuffer buf(Size.X);
    buf.MoveChar(0, U' ', color, Size.X);
    if (index < static_cast<int>(Rows.size())) {
      const std::string text = RowText(Rows[static_cast<std::size_t>(index)], &marks);
      PutResultLine(buf, text, Delta.X, Size.X, color, mark, marks);
    }
    WriteLine(0, i, Size.X, 1, buf);
  }
}

void TReviewViewer::ShowFocus() {
  int top = Delta.Y;
  if (Focus - 1 < top && Focus > 0 && Rows[static_cast<std::size_t>(Focus - 1)].Change < 0) {
    top = Focus - 1;  // the file's header too, when it fits
  } else if (Focus < top) {
    top = Focus;
  }
  // Checked last, so in a view too low for header and change the change wins. With 10 rows, top 0
  // and Focus 9, the new row 10 lies below the view; top becomes 1 and rows 1 to 10 show.
  if (Focus + 1 >= top + Size.Y) {
    top = Focus + 2 - Size.Y;
  }
  top = std::max(0, top);
  if (top != Delta.Y) {
    ScrollTo(Delta.X, top);
  } else {
    // Nothing scrolls here, yet the focus colour may have moved, so the view is drawn anyway.
    DrawView();
  }
  if (FocusMoved) {
    FocusMoved();
  }
}

// Takes whichever row was clicked or jumped to, a header or either half of a change, and turns it
// into a row to focus.
void TReviewViewer::FocusRow(int row) {
  if (Rows.size() < 2) {
    return;
  }
  row = std::clamp(row, 0, static_cast<int>(Rows.size()) - 1);
  const TReviewRow& at = Rows[static_cast<std::size_t>(row)];
  if (at.Change < 0) {
    row += 1;  // a header: its file's first change
  } else if (at.New) {
    row -= 1;
  }
  // Keeps Focus + 1 a valid row as well.
  Focus = std::min(row, static_cast<int>(Rows.size()) - 2);
  ShowFocus();
}

void TReviewViewer::MoveChanges(int delta) {
  if (Rows.size() < 2) {
    return;
  }
  int row = Focus;
  const int step = delta > 0 ? 1 : -1;
  for (int moved = 0; moved != delta;) {
    int next = row + 2 * step;
    if (next >= 0 && next < static_cast<int>(Rows.size()) &&
        Rows[static_cast<std::size_t>(next)].Change < 0) {
      next += step;  // over a header
    }
    // The walk ends at the last row reached, so a page step longer than what is left still moves
    // as far as it can. Row 0 is a header and is not taken.
    if (next < 1 || next >= static_cast<int>(Rows.size())) {
      break;
    }
    row = next;
    moved += step;
  }
  Focus = row;
  ShowFocus();
}

// Rebuilds Rows from AllRows, keeping a change when its old or its new line passes the query; an
// empty query keeps them all. Choices live in the plan and stay as they are, also for changes out
// of sight.
void TReviewViewer::Narrow(std::string_view text) {
  const TNarrowQuery query(text);
  Narrowed = query.Empty() ? std::string() : std::string(text);
  // The focus is remembered as file and change, because row numbers shift when rows drop out.
  const bool hadFocus = Rows.size() >= 2;
  const std::size_t focusFile = hadFocus ? FocusFile() : 0;
  const std::size_t focusChange = hadFocus ? FocusChange() : 0;
  Rows.clear();
  ShownHeaders = 0;
  int focus = -1;
  for (std::size_t i = 0; i < AllRows.size();) {
    const TReviewRow header = AllRows[i++];
    bool headed = false;
    for (; i < AllRows.size() && AllRows[i].Change >= 0; i += 2) {
      const TLineChange& change =
          Plan.Files()[header.File].Lines[static_cast<std::size_t>(AllRows[i].Change)];
      if (!query.Empty() && !query.Keeps(change.Old) && !query.Keeps(change.New)) {
        continue;
      }
      // The header goes in with the first change kept, so a file without one leaves no header
      // behind.
      if (!headed) {
        Rows.push_back(header);
        ++ShownHeaders;
        headed = true;
      }
      if (hadFocus && header.File == focusFile &&
          static_cast<std::size_t>(AllRows[i].Change) == focusChange) {
        // The size before the push is the row this old line is about to get.
        focus = static_cast<int>(Rows.size());
      }
      Rows.push_back(AllRows[i]);
      Rows.push_back(AllRows[i + 1]);
    }
  }
  // The width stays that of the full list, so the sideways range does not jump while typing.
  SetLimit(Limit.X, static_cast<int>(Rows.size()));
  Focus = focus >= 0 ? focus : (Rows.size() > 1 ? 1 : 0);
  if (Rows.size() >= 2) {
    ShowFocus();
  } else {
    ScrollTo(Delta.X, 0);
    DrawView();
  }
  // The choices are the same, but the count line also tells how many changes are shown and has to
  // be redrawn.
  if (ChoiceChanged) {
    ChoiceChanged();
  }
}

void TReviewViewer::ToggleFocused() {
  if (Rows.size() < 2) {
    return;
  }
  // The rows only point into the plan, so a redraw is enough and no row is rebuilt.
  Plan.ToggleChange(FocusFile(), FocusChange());
  DrawView();
  if (ChoiceChanged) {
    ChoiceChanged();
  }
}

void TReviewViewer::ToggleFocusedFile() {
  if (Rows.size() < 2) {
    return;
  }
  Plan.ToggleFile(FocusFile());
  DrawView();
  if (ChoiceChanged) {
    ChoiceChanged();
  }
}

void TReviewViewer::HandleEvent(TEvent& event) {
  if (event.What == evMouseDown) {
    TScroller::HandleEvent(event);
  }
  // The base class had the click first and may have used it up, so What is tested again.
  if (event.What == evMouseDown && event.Mouse.Wheel == 0) {
    const TPoint local = MakeLocal(event.Mouse.Where);
    if (local.X >= 0 && local.Y >= 0 && local.X < Size.X && local.Y < Size.Y &&
        Delta.Y + local.Y < static_cast<int>(Rows.size())) {
      FocusRow(Delta.Y + local.Y);
      if (event.Mouse.DoubleClick && PreviewAsked) {
        PreviewAsked();
      }
      ClearEvent(event);
      return;
    }
  }
  if (event.What == evKeyDown) {
    // Paging counts changes of two rows each: a view of 21 rows moves by 10.
    const int page = std::max(1, (Size.Y - 1) / 2);
    bool handled = true;
    switch (event.KeyDown.KeyCode) {
      case kbUp:
        MoveChanges(-1);
        break;
      case kbDown:
        MoveChanges(1);
        break;
      case kbPgUp:
        MoveChanges(-page);
        break;
      case kbPgDn:
        MoveChanges(page);
        break;
      case kbCtrlPgUp:
      case kbHome:
        FocusRow(0);
        break;
      case kbCtrlPgDn:
      case kbEnd:
        FocusRow(static_cast<int>(Rows.size()) - 1);
        break;
      case kbEnter:
        // Without a callback the key still counts as handled and goes no further.
        if (PreviewAsked) {
          PreviewAsked();
        }
        break;
      case kbCtrlN:
        if (NarrowAsked) {
          NarrowAsked();
        }
        break;
      default:
        handled = false;
        break;
    }
    // Only keys the first switch left over are tried as characters, which lets upper and lower
    // case share an action.
    if (!handled) {
      handled = true;
      switch (event.KeyDown.CharCode()) {
        case ' ':
          ToggleFocused();
          break;
        case 'f':
        case 'F':
          ToggleFocusedFile();
          break;
        case 'e':
        case 'E':
          if (EditAsked) {
            EditAsked();
          }
          break;
        case 'a':
        case 'A':
          if (ApplyAsked) {
            ApplyAsked();
          }
          break;
        default:
          handled = false;
          break;
      }
    }
    if (handled) {
      ClearEvent(event);
      return;
    }
  }
  TScroller::HandleEvent(event);
}

// The title reads the plan through aPlan before OwnPlan takes it over; that works because a base
// class is initialized before the members.
TReviewWindow::TReviewWindow(std::unique_ptr<TReplacePlan> aPlan)
    : TWindow(DesktopExtent(), "Review: " + aPlan->Description(), wnNoNumber),
      OwnPlan(std::move(aPlan)) {
  Options |= ofTileable;
  HelpCtx = hcReplace;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  // There is no horizontal scroll bar, since the count line has the bottom row; the window's
  // HandleEvent scrolls sideways instead.
  Interior = new TReviewViewer(r, nullptr, v, *OwnPlan);
  Insert(Interior);
  Counts = new TReviewCountLine(Size, *this);
  Insert(Counts);
  Interior->ChoiceChanged = [this] { Counts->DrawView(); };
  Interior->PreviewAsked = [this] { ShowInPreview(true); };
  Interior->NarrowAsked = [this] { RunNarrowing(); };
  Interior->FocusMoved = [this] { ShowInPreview(false); };
  Interior->EditAsked = [this] {
    if (OnEdit) {
      OnEdit(*this);
    }
  };
  // The apply closes this window: it runs from the window's own command, never from inside
  // its viewer's handling of the key.
  Interior->ApplyAsked = [this] { PutEvent(TEvent::Command(cmReviewApply, this)); };
}

const TPalette& TReviewWindow::GetPalette() const { return kReviewWindowPalette; }

// OPEN tells a request from a mere focus move: a move updates a preview that is already open but
// never brings one up.
void TReviewWindow::ShowInPreview(bool open) {
  if (Interior->Rows.size() < 2) {
    return;
  }
  if (TPreviewWindow::Open == nullptr) {
    if (!open || TProgram::Application == nullptr) {
      return;
    }
    // The application opens it, so its menu item says so.
    Message(TProgram::Application, evCommand, cmPreview, nullptr);
    // The command may have opened nothing, so the pointer is tested again before use.
    if (TPreviewWindow::Open == nullptr) {
      return;
    }
  }
  const TFileChanges& file = OwnPlan->Files()[Interior->FocusFile()];
  const long line = file.Lines[Interior->FocusChange()].Number;
  TPreviewWindow::Open->Interior->ShowFileLine(file.Path, file.File,
                                               static_cast<std::uint64_t>(line), Search);
}

// Put together at each draw and stored nowhere, so a redraw of the count line is all that a
// changed choice needs.
std::string TReviewWindow::CountLine() const {
  std::string line = " " + OwnPlan->CountsText();
  if (!Interior->NarrowText().empty()) {
    line += ", " + std::to_string(Interior->ShownChanges()) + " shown";
  }
  return line + kKeys;
}

void TReviewWindow::RunNarrowing() {
  const int left = 5;
  // Ends 8 columns before the middle but leaves the input at least 8 columns if the frame allows:
  // 80 columns give 5 to 32. In a window under 23 columns the test below fails and no box opens.
  const int right = std::min(Size.X - 2, std::max(left + kNarrowLabelWidth + 8, Size.X / 2 - 8));
  if (right - left < kNarrowLabelWidth + 8) {
    return;
  }
  auto* box = new TReviewNarrowBox(TRect(left, 0, right, 1), *Interior);
  const uint16_t ended = ExecView(box);
  Delete(box);
  delete box;
  if (ended != cmOK) {
    // Leaving by anything but Enter brings all rows back, even if a narrowing was in force before
    // the box opened.
    Interior->Narrow("");
  }
  // The box lay over the top frame row, which has to be drawn again.
  DrawView();
}

void TReviewWindow::HandleEvent(TEvent& event) {
  // InfoPtr names the window that queued the command, so one review window does not apply on
  // behalf of another.
  if (event.What == evCommand && event.Message.Command == cmReviewApply &&
      event.Message.InfoPtr == this) {
    ClearEvent(event);
    if (OnApply) {
      // A copy: the window may be gone when it returns, and nothing here is touched after.
      const std::function<void(TReviewWindow&)> apply = OnApply;
      apply(*this);
    }
    return;
  }
  if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) {
    ClearEvent(event);
    Close();
    return;
  }
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown &&
      (event.KeyDown.KeyCode == kbLeft || event.KeyDown.KeyCode == kbRight)) {
    // Eight columns a key, held within the text: with a limit of 100 and 78 columns in view, Right
    // at 16 stops at 22. The inner max covers text narrower than the view.
    const int x = Interior->Delta.X + (event.KeyDown.KeyCode == kbLeft ? -8 : 8);
    Interior->ScrollTo(std::clamp(x, 0, std::max(0, Interior->Limit.X - Interior->Size.X)),
                       Interior->Delta.Y);
    ClearEvent(event);
  }
}
