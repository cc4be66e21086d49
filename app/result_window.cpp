// TResultWindow's construction, its running search, the progress line and its answer to the
// window list.
#include "app/result_window.h"

#include <algorithm>

#include "app/keldor_commands.h"
#include "app/live_search.h"
#include "app/result_viewer.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"

uint16_t NextResultNumber = 1;

namespace {

// At most ten progress updates a second.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// GREP's message: at most this many lines of at most this many columns.
constexpr int kMessageLines = 5;
constexpr int kMessageColumns = 70;
// Where the horizontal scroll bar starts without a progress line.
constexpr int kBarStart = 2;

TRect DesktopExtent() {
  return TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
}

std::string Grouped(long long n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), ",");
  }
  return digits;
}

std::string LinesText(int count) { return Grouped(count) + (count == 1 ? " line" : " lines"); }

std::string ElapsedText(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  if (seconds < 60) {
    return std::to_string(seconds) + " s";
  }
  const std::string ss = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" + ss : ss);
}

// GREP's message for the box: its first lines, every control byte as its glyph, each cut to
// the columns the box has.
std::string MessageLines(const std::string& errors) {
  std::string shown;
  int lines = 0;
  std::size_t at = 0;
  while (at < errors.size() && lines < kMessageLines) {
    std::size_t end = errors.find('\n', at);
    if (end == std::string::npos) {
      end = errors.size();
    }
    std::string_view line(errors.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    at = end + 1;
    std::string visible;
    int width = 0;
    while (!line.empty()) {
      const TDecodedChar c = DecodeChar(line);
      if (width + c.Width > kMessageColumns) {
        break;
      }
      width += c.Width;
      AppendUtf8(visible, c.Ch);
      line.remove_prefix(c.Bytes);
    }
    shown += (lines > 0 ? "\n" : "") + visible;
    ++lines;
  }
  return shown;
}

}  // namespace

// The bottom line of the frame, from its left corner on: how the search goes.
class TSearchProgress : public TView {
 public:
  explicit TSearchProgress(const TRect& bounds) : TView(bounds) {
    GrowMode = gfGrowLoY | gfGrowHiY;
  }

  void Draw() override {
    // The frame's colours: active or passive, as the frame itself is drawn.
    const bool active = Owner != nullptr && (Owner->State & sfActive) != 0;
    const uint8_t color = static_cast<uint8_t>(GetColor(active ? 2 : 1));
    TDrawBuffer buf(Size.X);
    buf.MoveChar(0, U' ', color, Size.X);
    buf.MoveStr(0, Text, color, Size.X);
    WriteLine(0, 0, Size.X, 1, buf);
  }

  std::string Text;
};

TResultWindow::TResultWindow(const std::string& fileName, const std::string& title)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(NextResultNumber)) {
  ++NextResultNumber;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Build(title, new TResultViewer(r, h, v, fileName, title));
}

TResultWindow::TResultWindow(std::unique_ptr<TLiveSearch> search, const std::string& title)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(NextResultNumber)),
      Running(std::move(search)) {
  ++NextResultNumber;
  TRect r = GetExtent();
  r.Grow(-1, -1);
  Bar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Build(title, new TResultViewer(r, Bar, v));
  const TRect e = GetExtent();
  Progress = new TSearchProgress(TRect(kBarStart, e.B.Y - 1, kBarStart + 1, e.B.Y));
  Insert(Progress);
  if (TProgram::Application != nullptr && Running != nullptr) {
    Running->Follow(
        *TProgram::Application, *Interior->Lines, [this] { LinesCame(); },
        [this] { SearchEnded(); });
  }
  ShowProgress();
}

void TResultWindow::Build(const std::string&, TResultViewer* viewer) {
  Options |= ofTileable;
  Interior = viewer;
  Insert(Interior);
}

TResultWindow::~TResultWindow() {
  if (ProgressTimer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(ProgressTimer);
  }
  if (Running != nullptr) {
    Running->StopNow();
    Running.reset();
    UpdateStopCommand();
  }
}

bool TResultWindow::SearchRunning() const { return Running != nullptr && Running->Running(); }

void TResultWindow::StopSearch() {
  if (SearchRunning()) {
    Running->Stop();
    ShowProgress();
  }
}

void TResultWindow::StopSearchNow() {
  if (SearchRunning()) {
    Running->StopNow();
    SearchEnded();
  }
}

void TResultWindow::LinesCame() {
  const TLineCollection& lines = *Interior->Lines;
  // Following the end while the user has not scrolled away from it.
  const int shown_end = Interior->Delta.Y + Interior->Size.Y;
  const bool at_end = shown_end >= Interior->Limit.Y;
  Interior->LinesGrew(0);
  if (at_end && lines.Count() > Interior->Size.Y) {
    Interior->ScrollTo(Interior->Delta.X, lines.Count() - Interior->Size.Y);
  }
  const auto now = std::chrono::steady_clock::now();
  if (now - LastProgress >= kProgressEvery) {
    ShowProgress();
  } else if (ProgressTimer == 0 && TProgram::Application != nullptr) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(kProgressEvery -
                                                                            (now - LastProgress));
    ProgressTimer = TProgram::Application->StartTimer(static_cast<int>(wait.count()) + 1, [this] {
      ProgressTimer = 0;
      ShowProgress();
    });
  }
}

std::string TResultWindow::ProgressText() const {
  if (Running == nullptr) {
    return "";
  }
  const int count = Interior->Lines->Count();
  const auto elapsed = Running->Elapsed();
  const std::string time =
      elapsed >= std::chrono::seconds(1) ? ", " + ElapsedText(elapsed) : std::string();
  switch (Running->Ending()) {
    case TSearchEnd::None:
      return "Searching... " + LinesText(count) + time;
    case TSearchEnd::Done:
      return count == 0 && Running->GrepExitCode() == 1 ? "No lines found" : LinesText(count);
    case TSearchEnd::Stopped:
      return "Stopped: " + LinesText(count);
    case TSearchEnd::Failed:
      return "Search failed: " + LinesText(count);
  }
  return "";
}

void TResultWindow::ShowProgress() {
  LastProgress = std::chrono::steady_clock::now();
  if (Progress == nullptr) {
    return;
  }
  const std::string shown = " " + ProgressText() + " ";
  const TRect e = GetExtent();
  // The progress line takes the start of the bottom line; the scroll bar what is left of it.
  const int width = std::min(TextWidth(shown), std::max(1, Size.X - 8));
  Progress->Text = shown;
  TRect place(kBarStart, e.B.Y - 1, kBarStart + width, e.B.Y);
  Progress->Locate(place);
  if (Bar != nullptr) {
    TRect rest(kBarStart + width, e.B.Y - 1, e.B.X - 2, e.B.Y);
    Bar->Locate(rest);
  }
  Progress->DrawView();
}

void TResultWindow::SearchEnded() {
  if (ProgressTimer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(ProgressTimer);
    ProgressTimer = 0;
  }
  LinesCame();
  ShowProgress();
  UpdateStopCommand();
  if (Running->Ending() == TSearchEnd::Failed && TProgram::Application != nullptr) {
    // The box runs its own loop, which must not start from inside the loop's sources.
    TEvent event;
    event.What = evBroadcast;
    event.Message.Command = cmSearchEnded;
    event.Message.InfoPtr = this;
    TProgram::Application->PutEvent(event);
  }
}

void TResultWindow::AnnounceEnd() {
  if (Running == nullptr) {
    return;
  }
  std::string text;
  switch (Running->ReadEnding()) {
    case TReadEnd::OutOfMemory:
      text = "Not enough memory for all the lines of " + GetTitle(255) + " !";
      break;
    case TReadEnd::ReadError:
      text = "Could not read all the lines of " + GetTitle(255) + " !";
      break;
    default: {
      const std::string errors = MessageLines(Running->ErrorText());
      const int code = Running->GrepExitCode();
      text = !errors.empty() ? errors
             : code >= 0     ? "GREP ended with exit code " + std::to_string(code) + "."
                             : "GREP was ended by a signal.";
      break;
    }
  }
  MessageBox(text, mfError | mfOKButton);
}

void TResultWindow::UpdateStopCommand() {
  if ((State & sfSelected) == 0 && SearchRunning()) {
    return;
  }
  if ((State & sfSelected) != 0 && SearchRunning()) {
    EnableCommand(cmStopSearch);
  } else {
    DisableCommand(cmStopSearch);
  }
}

void TResultWindow::SetState(uint16_t aState, bool enable) {
  TWindow::SetState(aState, enable);
  if ((aState & sfSelected) != 0 && Running != nullptr) {
    UpdateStopCommand();
  }
  if ((aState & sfActive) != 0 && Progress != nullptr) {
    Progress->DrawView();
  }
}

void TResultWindow::HandleEvent(TEvent& event) {
  if (SearchRunning() && ((event.What == evKeyDown &&
                           (event.KeyDown.KeyCode == kbEsc || event.KeyDown.KeyCode == kbCtrlC)) ||
                          (event.What == evCommand && event.Message.Command == cmStopSearch))) {
    StopSearch();
    ClearEvent(event);
    return;
  }
  TWindow::HandleEvent(event);
  if (event.What == evCommand && event.Message.Command == cmWindowListQuery) {
    ClearEvent(event);
  }
  if (event.What == evBroadcast && event.Message.Command == cmSearchEnded &&
      event.Message.InfoPtr == this) {
    ClearEvent(event);
    AnnounceEnd();
  }
}

void StopRunningSearches(TGroup* group) {
  if (group == nullptr) {
    return;
  }
  group->ForEach([](TView* view) {
    if (auto* window = dynamic_cast<TResultWindow*>(view)) {
      window->StopSearchNow();
    }
  });
}
