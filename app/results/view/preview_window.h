// TPreviewWindow, the window that shows the file around the focus line of a result window: the
// lines with their numbers, the line itself marked (a "►" after its number and the focus colour),
// the search's matches in the match colour, tabs expanded and control bytes as glyphs as a result
// window draws them (result_line_cells.h). It follows whichever result viewer it is told of
// (Follow, which the application calls from the viewers' focus watchers, result_viewer.h); it
// finds the file and line with the locator and reads only the lines it shows with the file
// window (app/results/preview/), and when either has more to read than one turn allows, it goes
// on from a timer, so a far line in a huge file never stalls the loop. A file that is gone,
// unreadable, a FIFO, a device or a directory is named with what it is. Up/Down, PgUp/PgDn and
// Ctrl-PgUp/Ctrl-PgDn scroll the preview while it is focused, without moving the result's focus.
// It is opened beside or below a result window, whose room it takes half of; closing it gives
// that room back to the window when it is still where the preview put it. When the screen changes
// its size, the shared room is split again by the new width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/results/lines/result_search_info.h"
#include "app/results/preview/file_window.h"
#include "app/results/preview/preview_target.h"
#include "framework/terminal/event_sources.h"
#include "framework/views/window.h"

class TResultHighlight;
class TResultViewer;

class TPreviewViewer : public TView {
 public:
  explicit TPreviewViewer(const TRect& bounds);
  ~TPreviewViewer() override;

  // Shows the file around VIEWER's focus line from now on.
  void Follow(TResultViewer& viewer);
  // Shows the file around line LINE of PATH (NAME as the user knows it), with SEARCH's matches,
  // until it is told to follow a viewer again: a replace's review shows its changes so.
  void ShowFileLine(const std::string& path, const std::string& name, std::uint64_t line,
                    const TResultSearch& search);

  void Draw() override;
  // Colours: 1 text, 2 the marked line, 3 a match, 4 a line number.
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void ChangeBounds(const TRect& bounds) override;

  // What is shown, for the window's title and for tests.
  const TPreviewTarget& Target() const { return Shown; }
  const TFileWindowView& View() const { return Lines; }
  std::uint64_t FirstLine() const { return First; }
  // The bytes the last refresh read from files.
  std::uint64_t BytesRead() const { return LastBytesRead; }

 private:
  // Finds the target of the followed line and reads the lines around it (CENTRE) or from First.
  void Refresh(bool centre);
  void ScrollBy(long long lines);
  void RetryLater(bool centre);
  std::string StateText() const;
  // True while the viewer followed is still in a window on the desktop.
  bool SourceAlive() const;

  TResultViewer* Source = nullptr;
  // Showing a line given by ShowFileLine rather than a viewer's.
  bool FixedLine = false;
  int SourceLine = -1;
  TPreviewLocator Locator;
  TFileWindow Files;
  std::unique_ptr<TResultHighlight> Highlight;
  TPreviewTarget Shown;
  TFileWindowView Lines;
  std::uint64_t First = 1;
  std::uint64_t LastBytesRead = 0;
  TSourceHandle RetryTimer = 0;
  // The user scrolled the preview since it last followed a move.
  bool Scrolled = false;
};

// A window other than a result window that shows its focus in the preview (a replace's review):
// Window|Preview gives the preview half of its room and asks it to show its focus; with OPEN it
// asks the application to open a preview first when none is open.
class TPreviewSource {
 public:
  virtual ~TPreviewSource() = default;
  virtual void ShowInPreview(bool open) = 0;
};

class TPreviewWindow : public TWindow {
 public:
  explicit TPreviewWindow(const TRect& bounds);
  ~TPreviewWindow() override;

  // The bounds of a preview beside or below WINDOW's (R): the half it takes, and R's other half.
  static void SplitRoom(const TRect& r, TRect& kept, TRect& preview);
  // Takes half of WINDOW's room (the window is moved into the other half).
  void TakeRoomOf(TView* window);
  // After the desktop changed its size: when the window whose room the preview took still shares
  // that room with it, the room is split again, so a screen made wide enough puts the preview
  // beside the window, and a narrow one below.
  void FitRoom();

  void Close() override;
  std::string GetTitle(int maxSize) override;
  const TPalette& GetPalette() const override;

  TPreviewViewer* Interior = nullptr;
  // The preview window on the desktop, if one is open (there is at most one).
  static TPreviewWindow* Open;

 private:
  // The window that gave its room, its bounds before and after.
  TView* Beside = nullptr;
  TRect BesideBefore;
  TRect BesideAfter;
};
