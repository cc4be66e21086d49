// TWindow's commands (close, zoom, resize by keyboard, Tab between its views, selection by
// number), its palettes and its stored form.
#include "framework/views/window.h"

#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/objects/stream.h"
#include "framework/views/frame.h"
#include "framework/views/scroll_bar.h"

namespace {

// Window palettes: frame passive, frame active, frame icon, scroll bar page, scroll bar
// controls, scroller normal text, scroller selected text, reserved. Indexed by wpXxx.
const TPalette kWindowPalettes[] = {
    TPalette("\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F", 8),  // cpBlueWindow
    TPalette("\x10\x11\x12\x13\x14\x15\x16\x17", 8),  // cpCyanWindow
    TPalette("\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F", 8),  // cpGrayWindow
};

}  // namespace

// ZoomRect starts as the bounds, so a zoom back before any zoom out changes nothing. The frame
// goes in first and therefore stays behind views inserted later; the group owns it, and Frame is
// only a link.
TWindow::TWindow(const TRect& bounds, std::string_view title, int16_t number)
    : TGroup(bounds), ZoomRect(GetBounds()), Number(number), Title(title) {
  State |= sfShadow;
  Options |= ofSelectable | ofTopSelect;
  GrowMode = gfGrowAll | gfGrowRel;
  Frame = new TFrame(GetExtent());
  Insert(Frame);
}

// The fields must be read in the order in which Store writes them, after the view and its
// subviews.
TWindow::TWindow(TStream& s) : TGroup(s) {
  Flags = s.ReadU8();
  ZoomRect.A.X = s.ReadI16();
  ZoomRect.A.Y = s.ReadI16();
  ZoomRect.B.X = s.ReadI16();
  ZoomRect.B.Y = s.ReadI16();
  Number = s.ReadI16();
  Palette = s.ReadI16();
  // TGroup's constructor has finished and put LoadingGroup back, so the index is resolved at once
  // through At, not queued as a fixup.
  GetSubViewPtr(s, Frame);
  Title = s.ReadStr();
}

// Leaves the owner's list, so that the owner keeps no pointer to a destroyed window.
TWindow::~TWindow() {
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
}

void TWindow::Store(TStream& s) const {
  TGroup::Store(s);
  s.WriteU8(Flags);
  s.WriteI16(static_cast<int16_t>(ZoomRect.A.X));
  s.WriteI16(static_cast<int16_t>(ZoomRect.A.Y));
  s.WriteI16(static_cast<int16_t>(ZoomRect.B.X));
  s.WriteI16(static_cast<int16_t>(ZoomRect.B.Y));
  s.WriteI16(Number);
  s.WriteI16(Palette);
  PutSubViewPtr(s, Frame);
  s.WriteStr(Title);
}

// Valid may refuse, and then the window stays. Otherwise the object is gone on return: it must
// have been created with new, and callers may not touch it afterwards.
void TWindow::Close() {
  if (Valid(cmClose)) {
    Frame = nullptr;
    delete this;
  }
}

std::string TWindow::GetTitle(int) { return Title; }

const TPalette& TWindow::GetPalette() const {
  // Palette comes unchecked from a stream or from other code, so a number outside the table falls
  // back to blue. The entries are indices into the owner's palette: colour 1 of a cyan window
  // becomes entry 0x10 there.
  int index = Palette >= wpBlueWindow && Palette <= wpGrayWindow ? Palette : wpBlueWindow;
  return kWindowPalettes[index];
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) const {
  TView::SizeLimits(min, max);
  min = MinWinSize;
}

void TWindow::Zoom() {
  TPoint min;
  TPoint max;
  SizeLimits(min, max);
  // The size alone decides the direction; no flag is kept. A window dragged to the maximum size
  // therefore goes back to ZoomRect on the next zoom.
  if (Size != max) {
    ZoomRect = GetBounds();
    TRect r(0, 0, max.X, max.Y);
    Locate(r);
  } else {
    TRect r = ZoomRect;
    Locate(r);
  }
}

// The bar lies on the window's edge, clear of the corners. In a window of 48 by 17 the vertical
// bar is (47,1)-(48,16) and the horizontal one (2,16)-(46,17). The window owns the bar.
TScrollBar* TWindow::StandardScrollBar(uint16_t options) {
  TRect r = GetExtent();
  if ((options & sbVertical) != 0) {
    r = TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1);
  } else {
    r = TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y);
  }
  auto* bar = new TScrollBar(r);
  Insert(bar);
  if ((options & sbHandleKeyboard) != 0) {
    bar->Options |= ofPostProcess;
  }
  return bar;
}

void TWindow::HandleEvent(TEvent& event) {
  // The subviews go first; an event they clear matches none of the branches below.
  TGroup::HandleEvent(event);
  if (event.What == evCommand) {
    // A command without a target is for whichever window receives it; one with a target is only
    // for that window. Resize does not look at this.
    bool forMe = event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this;
    switch (event.Message.Command) {
      case cmResize:
        if ((Flags & (wfMove | wfGrow)) != 0 && Owner != nullptr) {
          TRect limits = Owner->GetExtent();
          TPoint min;
          TPoint max;
          SizeLimits(min, max);
          DragView(event, static_cast<uint8_t>(DragMode | (Flags & (wfMove | wfGrow))), limits, min,
                   max);
          ClearEvent(event);
        }
        break;
      case cmClose:
        if ((Flags & wfClose) != 0 && forMe) {
          // Cleared before Close, while the window still exists. A modal window is not deleted
          // here but posts cmCancel instead.
          ClearEvent(event);
          if ((State & sfModal) == 0) {
            Close();  // may destroy this window: nothing below touches it
          } else {
            PutEvent(TEvent::Command(cmCancel));
          }
        }
        break;
      case cmZoom:
        if ((Flags & wfZoom) != 0 && forMe) {
          Zoom();
          ClearEvent(event);
        }
        break;
      default:
        break;
    }
  } else if (event.What == evKeyDown) {
    if (event.KeyDown.KeyCode == kbTab) {
      FocusNext(false);
      ClearEvent(event);
    } else if (event.KeyDown.KeyCode == kbShiftTab) {
      FocusNext(true);
      ClearEvent(event);
    }
  } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum &&
             event.Message.InfoLong == Number && Number != wnNoNumber &&
             (Options & ofSelectable) != 0) {
    Select();
    ClearEvent(event);
  }
}

void TWindow::SetState(uint16_t aState, bool enable) {
  TGroup::SetState(aState, enable);
  if ((aState & sfSelected) != 0) {
    // Calls this method again with sfActive alone, so the block is not entered a second time.
    SetState(sfActive, enable);
    TCommandSet windowCommands;
    windowCommands += cmNext;
    windowCommands += cmPrev;
    // Only what Flags allow is switched: with wfMove and wfClose that is next, previous, resize
    // and close, but not zoom. The same set is disabled when the window loses the selection.
    if ((Flags & (wfGrow | wfMove)) != 0) {
      windowCommands += cmResize;
    }
    if ((Flags & wfClose) != 0) {
      windowCommands += cmClose;
    }
    if ((Flags & wfZoom) != 0) {
      windowCommands += cmZoom;
    }
    if (enable) {
      EnableCommands(windowCommands);
    } else {
      DisableCommands(windowCommands);
    }
  }
}
