// TPreviewViewer's refresh, drawing and scrolling; TPreviewWindow's room.
#include "app/results/view/preview_window.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "app/results/lines/result_highlight.h"
#include "app/results/lines/result_search_info.h"
#include "app/results/read/result_line_cells.h"
#include "app/results/view/result_viewer.h"
#include "app/results/view/result_window.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/views/desktop.h"
#include "framework/views/frame.h"
#include "support/help_contexts.h"

// Shows the file around one line, taken from a result viewer or given directly. Follow and
// ShowFileLine set the target, Refresh turns it into lines through the locator and the file
// window, and Draw paints what Refresh left without reading the file. When a turn ends before the
// work does, RetryLater calls Refresh again from a timer. The window takes part of another
// window's room, and it remembers bounds so that it gives the room back only to a window that has
// not been moved.
TPreviewWindow* TPreviewWindow::Open = nullptr;

namespace {

// The window's text, its focus colour and its match colour, then the frame's passive colour for
// the numbers.
const TPalette kPreviewViewerPalette("\x06\x07\x09\x01", 4);
// As a result window's: the blue window's colours and the match colour.
const TPalette kPreviewWindowPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x40", 9);

// A wait between the turns of a long count, so keys and other sources get their turn.
constexpr int kRetryMs = 1;
// A look for the line that read this much has had its turn; the file window reads on the next.
constexpr std::uint64_t kLongLook = 1 << 20;
// A result window narrower than this gives the preview its lower half, a wider one its right.
constexpr int kBesideFrom = 120;

}  // namespace

TPreviewViewer::TPreviewViewer(const TRect& bounds) : TView(bounds) {
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
}

TPreviewViewer::~TPreviewViewer() {
  // The timer's callback holds this view, so it must not outlive it. The application may already
  // be gone at shutdown.
  if (RetryTimer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(RetryTimer);
  }
}

const TPalette& TPreviewViewer::GetPalette() const { return kPreviewViewerPalette; }

bool TPreviewViewer::SourceAlive() const {
  if (FixedLine) {
    return true;
  }
  if (Source == nullptr || TProgram::DeskTop == nullptr) {
    return false;
  }
  // Source may point to a viewer that was closed since, so it is only compared with the viewers on
  // the desktop and not followed. Code that reads through Source after a delay has to ask here
  // first.
  return TProgram::DeskTop->FirstThat([this](TView* v) {
    auto* window = dynamic_cast<TResultWindow*>(v);
    return window != nullptr && window->Interior == Source;
  }) != nullptr;
}

void TPreviewViewer::Follow(TResultViewer& viewer) {
  // While the same viewer is followed, the locator's knowledge and the highlight are kept from one
  // focus move to the next.
  if (&viewer != Source) {
    // A new window's lines: what was learnt of the last one's walk no longer holds.
    Locator.ForgetWalk();
    Source = &viewer;
    Highlight = TResultHighlight::For(viewer.Search());
  }
  FixedLine = false;
  // The line is copied, so a later retry goes on with this one.
  SourceLine = viewer.FocusLine;
  Scrolled = false;
  Refresh(true);
}

void TPreviewViewer::ShowFileLine(const std::string& path, const std::string& name,
                                  std::uint64_t line, const TResultSearch& search) {
  // With no Source, a later Follow of the same viewer counts as new and builds its highlight
  // again, which is needed because this call replaces it.
  Source = nullptr;
  FixedLine = true;
  Locator.ForgetWalk();
  Highlight = TResultHighlight::For(search);
  Shown = TPreviewTarget{TPreviewTargetState::Shown, path, name, line};
  Scrolled = false;
  Refresh(true);
}

void TPreviewViewer::RetryLater(bool centre) {
  // At most one timer is pending; a call while it waits changes nothing.
  if (RetryTimer != 0 || TProgram::Application == nullptr) {
    return;
  }
  RetryTimer = TProgram::Application->StartTimer(kRetryMs, [this, centre] {
    // Cleared before Refresh, which may need to start the next timer: RetryLater would turn it
    // away while the old handle is set, and clearing afterwards would lose the new one.
    RetryTimer = 0;
    if (SourceAlive()) {
      Refresh(centre);
    }
  });
}

void TPreviewViewer::Refresh(bool centre) {
  if (Source == nullptr && !FixedLine) {
    return;
  }
  LastBytesRead = 0;
  const std::size_t height = static_cast<std::size_t>(std::max(0, Size.Y));
  // Only a centred refresh of a followed viewer looks for its target. Scrolling stays in the file
  // already found, and a fixed line brought its target along. Source is read here, so it must
  // still be alive.
  if (centre && !FixedLine) {
    Shown = Locator.Locate(*Source->Lines, SourceLine, Source->Search());
    LastBytesRead += Locator.BytesRead();
    // The limit is 1048576 bytes. A look that read that much shows as Finding even when it
    // succeeded, and the file's lines come once a later look reads less.
    if (Shown.State == TPreviewTargetState::Shown && Locator.BytesRead() >= kLongLook) {
      // The turn went on looking for the line: its lines are read on the next one.
      Shown.State = TPreviewTargetState::Finding;
    }
    if (Shown.State == TPreviewTargetState::Finding) {
      RetryLater(true);
    }
  }
  if (Shown.State == TPreviewTargetState::Shown) {
    if (!centre) {
      Lines = Files.From(Shown.File, First, height);
    } else if (Shown.Line == 0) {
      Lines = Files.From(Shown.File, 1, height);
    } else {
      Lines = Files.Around(Shown.File, Shown.Line, height);
    }
    LastBytesRead += Files.BytesRead();
    if (Lines.State == TFileWindowState::Counting) {
      // The retry keeps the same mode, so a scroll does not turn into a jump back to the marked
      // line.
      RetryLater(centre);
    }
    if (!Lines.Lines.empty()) {
      // First takes the number of the line that really came, not the one asked for, so the next
      // scroll step starts from what is on the screen.
      First = Lines.Lines.front().Number;
    }
  } else {
    // Drops the lines of the target before, which would otherwise stay in View.
    Lines = TFileWindowView{};
  }
  DrawView();
  // The frame carries the title, which names the target and may have changed.
  if (auto* window = dynamic_cast<TWindow*>(Owner); window != nullptr && window->Frame) {
    window->Frame->DrawView();
  }
}

std::string TPreviewViewer::StateText() const {
  const std::string& name = Shown.Name;
  // The target's state is checked first, as the file's state means something only once a target is
  // found. An empty result tells Draw to paint lines instead of a message.
  switch (Shown.State) {
    case TPreviewTargetState::None:
      return "No file for this line.";
    case TPreviewTargetState::Finding:
      return "Looking for the line in " + name + "...";
    case TPreviewTargetState::NotFound:
      return name + " does not hold this line (any more).";
    case TPreviewTargetState::Shown:
      break;
  }
  switch (Lines.State) {
    case TFileWindowState::Shown:
      return Lines.Lines.empty() ? name + " is empty." : std::string();
    case TFileWindowState::Counting:
      return "Counting the lines of " + name + "... " +
             GroupedNumber(static_cast<long long>(Lines.Counted));
    case TFileWindowState::Gone:
      return name + " is gone.";
    case TFileWindowState::Unreadable:
      return name + " cannot be read: " + std::strerror(Lines.Error) + ".";
    case TFileWindowState::Fifo:
      return name + " is a FIFO: it is not read.";
    case TFileWindowState::Device:
      return name + " is a device: it is not read.";
    case TFileWindowState::Directory:
      return name + " is a directory.";
    case TFileWindowState::NotAFile:
      return name + " is not a file.";
  }
  return std::string();
}

void TPreviewViewer::Draw() {
  const uint8_t normal = static_cast<uint8_t>(GetColor(1));
  const uint8_t marked = static_cast<uint8_t>(GetColor(2));
  const uint8_t match = static_cast<uint8_t>(GetColor(3));
  const uint8_t number = static_cast<uint8_t>(GetColor(4));
  const std::string message = StateText();
  const auto& shown = Lines.Lines;
  int width = 3;
  if (!shown.empty()) {
    width = std::max(width, static_cast<int>(std::to_string(shown.back().Number).size()));
  }
  std::vector<TByteSpan> spans;
  for (int y = 0; y < Size.Y; ++y) {
    TDrawBuffer buf(Size.X);
    // The whole row is blanked first, so rows past the file's end keep nothing old.
    buf.MoveChar(0, U' ', normal, Size.X);
    if (!message.empty()) {
      if (y == 0) {
        buf.MoveStr(1, message, normal, Size.X - 1);
      }
    } else if (static_cast<std::size_t>(y) < shown.size()) {
      const TFileWindowLine& line = shown[static_cast<std::size_t>(y)];
      const bool isMarked = Shown.Line != 0 && line.Number == Shown.Line;
      const uint8_t color = isMarked ? marked : normal;
      const std::string digits = std::to_string(line.Number);
      buf.MoveChar(0, U' ', isMarked ? marked : number, width + 1);
      buf.MoveStr(width - static_cast<int>(digits.size()), digits, isMarked ? marked : number);
      buf.MoveChar(width, isMarked ? U'►' : U'│', isMarked ? marked : number, 1);
      const int textWidth = Size.X - width - 1;
      if (textWidth > 0) {
        spans.clear();
        if (Highlight != nullptr) {
          Highlight->TextSpans(line.Text, line.Cut, spans);
        }
        // The text has a buffer of its own, so its columns count from 0 however wide the numbers
        // are. In a view 40 wide with a width of 3 it gets 36 cells, starting at cell 4.
        TDrawBuffer text(textWidth);
        text.MoveChar(0, U' ', color, textWidth);
        PutResultLine(text, line.Text, 0, textWidth, color, match, spans);
        buf.MoveBuf(width + 1, text.Data(), 0, textWidth);
      }
    }
    WriteLine(0, y, Size.X, 1, buf);
  }
}

void TPreviewViewer::ScrollBy(long long lines) {
  if (Shown.State != TPreviewTargetState::Shown || Lines.State != TFileWindowState::Shown) {
    return;
  }
  if (lines < 0) {
    const std::uint64_t back = static_cast<std::uint64_t>(-lines);
    First = First > back ? First - back : 1;
  } else {
    const std::uint64_t ahead = static_cast<std::uint64_t>(lines);
    // First is held to half the type's range, so adding AHEAD cannot wrap. AHEAD comes from a
    // signed value and is at most that half, so the subtraction cannot wrap either.
    First = First > std::numeric_limits<std::uint64_t>::max() / 2 - ahead
                ? std::numeric_limits<std::uint64_t>::max() / 2
                : First + ahead;
  }
  // Remembered so that a resize keeps the scrolled place instead of centring the marked line
  // again.
  Scrolled = true;
  Refresh(false);
}

void TPreviewViewer::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.What != evKeyDown) {
    return;
  }
  // One line of the old page stays in view: a height of 10 moves by 9. Very low views still move
  // by 1.
  const long long page = std::max(1, Size.Y - 1);
  switch (event.KeyDown.KeyCode) {
    case kbUp:
      ScrollBy(-1);
      break;
    case kbDown:
      ScrollBy(1);
      break;
    case kbPgUp:
      ScrollBy(-page);
      break;
    case kbPgDn:
      ScrollBy(page);
      break;
    case kbCtrlPgUp:
    case kbHome:
      ScrollBy(std::numeric_limits<int>::min());
      break;
    case kbCtrlPgDn:
    case kbEnd:
      ScrollBy(std::numeric_limits<int>::max());
      break;
    default:
      // Other keys leave here uncleared, so they remain for other handlers.
      return;
  }
  ClearEvent(event);
}

void TPreviewViewer::ChangeBounds(const TRect& bounds) {
  // The new size has to be in place first, as Refresh takes the number of lines to read from it.
  TView::ChangeBounds(bounds);
  if (SourceAlive()) {
    Refresh(!Scrolled);
  }
}

TPreviewWindow::TPreviewWindow(const TRect& bounds) : TWindow(bounds, "Preview", wnNoNumber) {
  Options |= ofTileable;
  HelpCtx = hcPreview;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Interior = new TPreviewViewer(r);
  Insert(Interior);
  Open = this;
}

TPreviewWindow::~TPreviewWindow() {
  // Another preview may have put itself in Open since; only this window's own entry is cleared.
  if (Open == this) {
    Open = nullptr;
  }
}

const TPalette& TPreviewWindow::GetPalette() const { return kPreviewWindowPalette; }

std::string TPreviewWindow::GetTitle(int maxSize) {
  std::string title = "Preview";
  if (Interior != nullptr && !Interior->Target().Name.empty()) {
    title += " " + Interior->Target().Name;
    if (Interior->Target().Copy) {
      title += " (read-only copy)";
    }
  }
  // A negative maxSize means no limit.
  if (maxSize >= 0 && static_cast<int>(title.size()) > maxSize) {
    title.resize(static_cast<std::size_t>(maxSize));
  }
  return title;
}

void TPreviewWindow::SplitRoom(const TRect& r, TRect& kept, TRect& preview) {
  kept = r;
  preview = r;
  const int width = r.B.X - r.A.X;
  const int height = r.B.Y - r.A.Y;
  // The two parts share an edge and leave no gap. A width of 121 gives the window 60 columns and
  // the preview 61, the odd one going to the preview.
  if (width >= kBesideFrom) {
    kept.B.X = r.A.X + width / 2;
    preview.A.X = kept.B.X;
  } else if (height >= 2 * MinWinSize.Y) {
    kept.B.Y = r.A.Y + height / 2;
    preview.A.Y = kept.B.Y;
  } else {
    // Too low to share: the preview lies over the window's lower part.
    preview.A.Y = std::max(r.A.Y, r.B.Y - MinWinSize.Y);
  }
}

void TPreviewWindow::TakeRoomOf(TView* window) {
  TRect kept;
  TRect preview;
  SplitRoom(window->GetBounds(), kept, preview);
  Beside = window;
  // The old bounds are saved before Locate changes them; Close needs both sets.
  BesideBefore = window->GetBounds();
  BesideAfter = kept;
  window->Locate(kept);
  Locate(preview);
}

void TPreviewWindow::FitRoom() {
  if (Beside == nullptr || Owner == nullptr) {
    return;
  }
  TView* beside = Beside;
  // The window may have been closed, so its pointer is looked up among the owner's views before it
  // is used.
  if (Owner->FirstThat([beside](TView* v) { return v == beside; }) == nullptr) {
    return;
  }
  // The room both grew or shrank with the desktop, edge for edge: the one they still tile, or
  // the window's own when the preview lies over its lower part.
  const TRect k = Beside->GetBounds();
  const TRect p = GetBounds();
  const bool side = k.A.Y == p.A.Y && k.B.Y == p.B.Y && k.B.X == p.A.X;
  const bool below = k.A.X == p.A.X && k.B.X == p.B.X && k.B.Y == p.A.Y;
  const bool over = k.A.X == p.A.X && k.B.X == p.B.X && k.B == p.B && p.A.Y >= k.A.Y;
  // The two no longer fit together, so one of them was moved or resized by itself and both are
  // left where they are.
  if (!side && !below && !over) {
    return;
  }
  TRect room = k;
  // Joining two tiles gives the room back whole: columns 0 to 60 and 60 to 130 make 0 to 130,
  // which is then split anew.
  room.Union(p);
  TRect kept;
  TRect preview;
  SplitRoom(room, kept, preview);
  // Close has to give back the room at its present size, not the one from before the desktop
  // changed.
  BesideBefore = room;
  BesideAfter = kept;
  Beside->Locate(kept);
  Locate(preview);
}

void TPreviewWindow::Close() {
  if (Beside != nullptr && Owner != nullptr) {
    TView* beside = Beside;
    const bool there = Owner->FirstThat([beside](TView* v) { return v == beside; }) != nullptr;
    // A window that was moved or resized since keeps its bounds.
    if (there && Beside->GetBounds() == BesideAfter) {
      Beside->Locate(BesideBefore);
    }
  }
  // Comes last, since the steps above still need this window's members and owner.
  TWindow::Close();
}
