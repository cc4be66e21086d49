// THelpWindow and its viewer: drawing a topic or a topic list, moving the highlight, and the
// window's own keys.
#include "app/help/help_window.h"

#include <algorithm>

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/views/frame.h"
#include "framework/views/scroll_bar.h"
#include "support/help_contexts.h"
#include "support/stored_commands.h"

namespace {

// Measured in screen columns with TextWidth, not in bytes, because the result becomes the
// horizontal scroll limit.
int LongestOf(const std::vector<std::string>& lines) {
  int longest = 0;
  for (const std::string& line : lines) {
    longest = std::max(longest, TextWidth(line));
  }
  return longest;
}

}  // namespace

THelpViewer::THelpViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TScroller(bounds, aHScrollBar, aVScrollBar) {
  // The right and bottom edges follow the window when it is resized.
  GrowMode = gfGrowHiX | gfGrowHiY;
  Options |= ofSelectable;
}

// PAGE is copied, so the caller may drop its own, as Back does right after this call.
void THelpViewer::Show(const THelpPage& page) {
  Page = page;
  Lines.clear();
  if (Page.Topic != nullptr) {
    Lines = Page.Topic->Lines;
  } else {
    for (const THelpTopic* topic : Page.List) {
      // The two spaces indent the titles of a list; Lines and Page.List keep the same indexes,
      // which Draw and the mouse handling rely on.
      Lines.push_back("  " + topic->Title);
    }
  }
  SetLimit(LongestOf(Lines), static_cast<int>(Lines.size()));
  // The offset of the page shown before must not carry over, and Select below works out its
  // scrolling from Delta.
  ScrollTo(0, 0);
  if (Page.Topic == nullptr) {
    Select(Page.Selected);
  }
  DrawView();
}

// Moves the highlight to INDEX, held within the list, and scrolls just far enough to show it. With
// 10 rows, top at 0 and INDEX 12, top becomes 3 and the rows show 3 to 12.
void THelpViewer::Select(int index) {
  // With no entries the upper bound of the clamp would be -1, below its lower bound.
  if (Page.List.empty()) {
    return;
  }
  Page.Selected = std::clamp(index, 0, static_cast<int>(Page.List.size()) - 1);
  int top = Delta.Y;
  if (Page.Selected < top) {
    top = Page.Selected;
  } else if (Page.Selected >= top + Size.Y) {
    top = Page.Selected - Size.Y + 1;
  }
  ScrollTo(Delta.X, top);
  DrawView();
}

void THelpViewer::Draw() {
  const auto normal = static_cast<uint8_t>(GetColor(1));
  const auto selected = static_cast<uint8_t>(GetColor(2));
  for (int y = 0; y < Size.Y; ++y) {
    const int index = Delta.Y + y;
    const bool highlighted = Page.Topic == nullptr && index == Page.Selected && !Page.List.empty();
    const uint8_t color = highlighted ? selected : normal;
    TDrawBuffer buf(Size.X);
    // The whole row is filled first, so short lines and rows past the end leave nothing of the old
    // page behind.
    buf.MoveChar(0, U' ', color, Size.X);
    if (index < static_cast<int>(Lines.size())) {
      std::string_view line = Lines[static_cast<std::size_t>(index)];
      int column = 0;
      // Skips whole characters up to the horizontal offset. A double-width character can overshoot
      // it: at offset 3, two of them take column to 4, so the indent is 1 and the cut character's
      // remaining cell stays blank.
      while (!line.empty() && column < Delta.X) {
        const TDecodedChar c = DecodeChar(line);
        column += c.Width;
        line.remove_prefix(c.Bytes);
      }
      const int indent = column - Delta.X;
      if (indent < Size.X && !line.empty()) {
        buf.MoveStr(indent, line, color, Size.X - indent);
      }
    }
    WriteLine(0, y, Size.X, 1, buf);
  }
}

void THelpViewer::HandleEvent(TEvent& event) {
  // The scroller goes first; a topic page needs nothing more, as only lists have a highlight to
  // move.
  TScroller::HandleEvent(event);
  if (Page.Topic != nullptr || Page.List.empty()) {
    return;
  }
  if (event.What == evMouseDown) {
    const TPoint local = MakeLocal(event.Mouse.Where);
    // Turns the clicked row into a list index; a click below the last entry selects nothing but is
    // still used up.
    const int index = Delta.Y + local.Y;
    if (index >= 0 && index < static_cast<int>(Page.List.size())) {
      Select(index);
      if (event.Mouse.DoubleClick) {
        // The window's cmOK case opens the entry at Page.Selected, so Select has to come before
        // this.
        Message(Owner, evCommand, cmOK, nullptr);
      }
    }
    ClearEvent(event);
  } else if (event.What == evKeyDown) {
    int to = Page.Selected;
    switch (event.KeyDown.KeyCode) {
      case kbUp:
        --to;
        break;
      case kbDown:
        ++to;
        break;
      case kbPgUp:
        // May leave the list's range at either end; Select clamps it.
        to -= Size.Y;
        break;
      case kbPgDn:
        to += Size.Y;
        break;
      case kbHome:
      case kbCtrlPgUp:
        to = 0;
        break;
      case kbEnd:
      case kbCtrlPgDn:
        to = static_cast<int>(Page.List.size()) - 1;
        break;
      case kbEnter:
        Message(Owner, evCommand, cmOK, nullptr);
        ClearEvent(event);
        // The message may already have replaced the list with a topic, so there is no highlight
        // left to move.
        return;
      default:
        return;
    }
    Select(to);
    ClearEvent(event);
  }
}

THelpWindow::THelpWindow(const TRect& bounds, const THelpTopics& topics)
    : TWindow(bounds, "Help", wnNoNumber), Topics(topics) {
  HelpCtx = hcHelpWindow;
  Palette = wpCyanWindow;
  TRect r = GetExtent();
  // Leaves a one-cell border for the frame and the scroll bars.
  r.Grow(-1, -1);
  TScrollBar* h = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  TScrollBar* v = StandardScrollBar(sbVertical | sbHandleKeyboard);
  Viewer = new THelpViewer(r, h, v);
  Insert(Viewer);
}

// The frame's title follows the viewer's page, which is why Show and Back redraw the frame after
// changing it.
std::string THelpWindow::GetTitle(int) {
  const THelpPage& page = Viewer->Page;
  return "Help: " + (page.Topic != nullptr ? page.Topic->Title : page.ListTitle);
}

// Every forward move goes through here and puts the page being left on History. Its highlight is
// kept with it, its scroll offset is not. The same page shown twice is stored twice.
void THelpWindow::Show(THelpPage page) {
  // A new window's viewer has neither topic nor list, and that blank page must not become a step
  // back.
  if (Viewer->Page.Topic != nullptr || !Viewer->Page.List.empty()) {
    History.push_back(Viewer->Page);
  }
  Viewer->Show(page);
  if (Frame != nullptr) {
    Frame->DrawView();
  }
}

void THelpWindow::ShowTopic(const THelpTopic* topic) {
  // Happens when no topic lists the requested context.
  if (topic == nullptr) {
    ShowContents();
    return;
  }
  THelpPage page;
  page.Topic = topic;
  Show(page);
}

void THelpWindow::ShowContents() {
  THelpPage page;
  page.ListTitle = "Contents";
  for (const THelpTopic& topic : Topics.Contents()) {
    // The list points into Topics, hence the rule that the topics outlive the window.
    page.List.push_back(&topic);
  }
  Show(page);
}

void THelpWindow::ShowIndex() {
  THelpPage page;
  page.ListTitle = "Index";
  page.List = Topics.Index();
  Show(page);
}

// Calls the viewer directly, not Show, so the page being left isn't stored and going back
// repeatedly walks to the first page.
bool THelpWindow::Back() {
  if (History.empty()) {
    return false;
  }
  Viewer->Show(History.back());
  History.pop_back();
  if (Frame != nullptr) {
    Frame->DrawView();
  }
  return true;
}

void THelpWindow::HandleEvent(TEvent& event) {
  // The base class and the viewer see the event first; what they clear no longer matches below.
  TWindow::HandleEvent(event);
  if (event.What == evKeyDown) {
    switch (event.KeyDown.KeyCode) {
      case kbEsc:
        ClearEvent(event);
        // Esc is queued as a command, so that closing happens in one place, the cmCancel case.
        PutEvent(TEvent::Command(cmCancel));
        return;
      case kbShiftF1:
        ClearEvent(event);
        ShowIndex();
        return;
      case kbAltF1:
        ClearEvent(event);
        Back();
        return;
      default:
        return;
    }
  }
  if (event.What != evCommand) {
    return;
  }
  switch (event.Message.Command) {
    case cmOK: {
      const THelpPage& page = Viewer->Page;
      // On a topic page there is nothing to open, and the command is just used up.
      if (page.Topic == nullptr && !page.List.empty()) {
        ShowTopic(page.List[static_cast<std::size_t>(page.Selected)]);
      }
      ClearEvent(event);
      break;
    }
    case cmHelp:
      // F1 reaches the window as this command, because the application leaves it alone while a
      // help window runs.
      ShowTopic(Topics.ForContext(hcHelpWindow));
      ClearEvent(event);
      break;
    case cmHelpContents:
      ShowContents();
      ClearEvent(event);
      break;
    case cmHelpIndex:
      ShowIndex();
      ClearEvent(event);
      break;
    case cmHelpPreviousTopic:
      // Goes by this window's own History, like Alt-F1, not by the last topic the service keeps.
      Back();
      ClearEvent(event);
      break;
    case cmCancel:
      // Cleared before closing, as the window may be gone after Close.
      ClearEvent(event);
      // A modal window only ends its loop here; whoever ran it disposes of it.
      if ((State & sfModal) != 0) {
        EndModal(cmCancel);
      } else {
        Close();
      }
      break;
    default:
      break;
  }
}
