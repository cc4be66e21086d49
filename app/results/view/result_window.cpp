// TResultWindow's construction, its running search, the progress line and its answer to the
// window list.
#include "app/results/view/result_window.h"

#include "app/results/live/live_search.h"
#include "app/results/view/result_line_count.h"
#include "app/results/view/result_viewer.h"
#include "framework/app/program.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/dialogs/message_box.h"
#include "framework/views/desktop.h"
#include "framework/views/scroll_bar.h"
#include "support/help_contexts.h"
#include "support/keldor_commands.h"

namespace {

// At most ten progress updates a second.
constexpr auto kProgressEvery = std::chrono::milliseconds(100);
// GREP's message: at most this many lines of at most this many columns.
constexpr int kMessageLines = 5;
constexpr int kMessageColumns = 70;
// Entry 64 of the application palette is the result windows' match colour.
const TPalette kResultWindowPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x40\x41", 10);

TRect DesktopExtent() {
  return TProgram::DeskTop != nullptr ? TProgram::DeskTop->GetExtent() : TRect(0, 0, 80, 23);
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

TResultWindow::TResultWindow(const std::string& fileName, const std::string& title, uint16_t number)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(number)) {
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Build(new TResultViewer(r, h, v, fileName, title), h);
}

TResultWindow::TResultWindow(std::unique_ptr<TLiveSearch> search, const std::string& title,
                             uint16_t number)
    : TWindow(DesktopExtent(), title, static_cast<int16_t>(number)), Running(std::move(search)) {
  TRect r = GetExtent();
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Build(new TResultViewer(r, h, v), h);
  Follow();
}

void TResultWindow::Follow() {
  if (TProgram::Application != nullptr && Running != nullptr) {
    Running->Follow(
        *TProgram::Application, *Interior->Lines, [this] { LinesCame(); },
        [this] { SearchEnded(); });
  }
  ShowProgress();
}

void TResultWindow::Restart(std::unique_ptr<TLiveSearch> search, const TResultSearch& info) {
  if (ProgressTimer != 0 && TProgram::Application != nullptr) {
    TProgram::Application->StopTimer(ProgressTimer);
    ProgressTimer = 0;
  }
  // The old search goes whole (its process, files and watches) before its lines do.
  if (Running != nullptr) {
    Running->StopNow();
    Running.reset();
  }
  Interior->ClearLines();
  SetSearch(info);
  Following = true;
  FollowedTop = 0;
  FollowedFocus = 0;
  Running = std::move(search);
  Follow();
  UpdateStopCommand();
}

void TResultWindow::Build(TResultViewer* viewer, TScrollBar* bar) {
  Options |= ofTileable;
  Interior = viewer;
  Insert(Interior);
  HelpCtx = hcResultWindow;
  Count = new TResultLineCount(Size, Interior, bar);
  Insert(Count);
}

const TPalette& TResultWindow::GetPalette() const { return kResultWindowPalette; }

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

void TResultWindow::SetSearch(const TResultSearch& search) {
  Interior->SetSearch(search);
  Count->Relayout();
}

void TResultWindow::RowsChanged() { Count->Relayout(); }

uint16_t TResultWindow::GetHelpCtx() {
  const uint16_t context = TWindow::GetHelpCtx();
  return context == hcResultWindow && SearchRunning() ? uint16_t{hcResultSearching} : context;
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
  // The user moved the focus line (or the view up) since the window last followed the end: it
  // follows no more, until End or Ctrl-PgDn again.
  if (Following && (Interior->FocusLine != FollowedFocus || Interior->Delta.Y < FollowedTop)) {
    Following = false;
  }
  Interior->LinesGrew(Running->Longest());
  if (Following) {
    Interior->FocusOn(Interior->Lines->Count() - 1);
  }
  FollowedTop = Interior->Delta.Y;
  FollowedFocus = Interior->FocusLine;
  // The count of files and lines goes along with the lines as they come, a turn's lines at a
  // time, so that the end has only the last turn's left to count.
  Interior->Tally();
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

std::optional<TSearchStatus> TResultWindow::SearchStatus() {
  if (Running == nullptr) {
    return std::nullopt;
  }
  TSearchStatus status;
  status.State = Running->Ending();
  // While the search runs, the count as last renewed; once it has ended, the final count.
  if (status.State == TSearchEnd::None) {
    status.Lines = ShownLines;
    status.Files = ShownFiles;
  } else {
    const TResultTally& tally = Interior->Tally();
    status.Lines = tally.Lines();
    status.Files = tally.Files();
  }
  status.Elapsed = Running->Elapsed();
  status.NoneFound = Interior->Lines->Count() == 0 && Running->GrepExitCode() == 1;
  return status;
}

void TResultWindow::ShowProgress() {
  LastProgress = std::chrono::steady_clock::now();
  const TResultTally& tally = Interior->Tally();
  ShownLines = tally.Lines();
  ShownFiles = tally.Files();
  Count->Status = SearchStatus();
  if (Count->Status && Count->Status->State == TSearchEnd::Done && !Count->Status->NoneFound) {
    // A search that ended well shows its count as any result window does.
    Count->Status.reset();
  }
  Count->Relayout();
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
  // A search that took this one's place since the end was announced has not failed.
  if (Running == nullptr || Running->Ending() != TSearchEnd::Failed) {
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
    default:
      text = DescribeSearchFailure(Running->Failure(MessageLines(Running->ErrorText())));
      break;
  }
  if (OnFailure) {
    OnFailure(text);
  } else {
    MessageBox(text, mfError | mfOKButton);
  }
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
}

void TResultWindow::HandleEvent(TEvent& event) {
  if (SearchRunning() && ((event.What == evKeyDown &&
                           (event.KeyDown.KeyCode == kbEsc || event.KeyDown.KeyCode == kbCtrlC)) ||
                          (event.What == evCommand && event.Message.Command == cmStopSearch))) {
    StopSearch();
    ClearEvent(event);
    return;
  }
  if (SearchRunning() && event.What == evKeyDown &&
      (event.KeyDown.KeyCode == kbEnd || event.KeyDown.KeyCode == kbCtrlPgDn)) {
    // To the last line, and along with the end as more lines come.
    Interior->FocusOn(Interior->Lines->Count() - 1);
    Following = true;
    FollowedTop = Interior->Delta.Y;
    FollowedFocus = Interior->FocusLine;
    ClearEvent(event);
    return;
  }
  if (event.What == evBroadcast && event.Message.Command == cmIdleUpdate && SearchRunning() &&
      Count->Status) {
    // The time as of now for the line count's idle check, which comes next.
    Count->Status->Elapsed = Running->Elapsed();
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
