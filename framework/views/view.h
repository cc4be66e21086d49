// TView, the root of everything on screen: a rectangle owned by a group (TGroup, group.h), with
// state and option flags, an event mask, a help context and a palette that maps its colours
// through its owners up to the application's palette. Views do not draw on request: DrawView asks
// for a render pass, and the pass (driven by the application, or by RenderView in tests) calls
// each view's Draw with a clip, back to front, into one frame; the Write operations write into
// that frame and do nothing outside a pass. Commands are enabled and disabled in one static set
// that menus, the status line and buttons follow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "framework/core/command_set.h"
#include "framework/core/draw_buffer.h"
#include "framework/core/event.h"
#include "framework/core/palette.h"
#include "framework/core/point.h"
#include "framework/core/rect.h"
#include "framework/core/screen_buffer.h"
#include "framework/objects/streamable.h"

class TGroup;
class TStream;

// TView::State.
inline constexpr uint16_t sfVisible = 0x0001;
inline constexpr uint16_t sfCursorVis = 0x0002;
inline constexpr uint16_t sfCursorIns = 0x0004;
inline constexpr uint16_t sfShadow = 0x0008;
inline constexpr uint16_t sfActive = 0x0010;
inline constexpr uint16_t sfSelected = 0x0020;
inline constexpr uint16_t sfFocused = 0x0040;
inline constexpr uint16_t sfDragging = 0x0080;
inline constexpr uint16_t sfDisabled = 0x0100;
inline constexpr uint16_t sfModal = 0x0200;
inline constexpr uint16_t sfDefault = 0x0400;
inline constexpr uint16_t sfExposed = 0x0800;

// TView::Options.
inline constexpr uint16_t ofSelectable = 0x0001;
inline constexpr uint16_t ofTopSelect = 0x0002;
inline constexpr uint16_t ofFirstClick = 0x0004;
inline constexpr uint16_t ofFramed = 0x0008;
inline constexpr uint16_t ofPreProcess = 0x0010;
inline constexpr uint16_t ofPostProcess = 0x0020;
inline constexpr uint16_t ofBuffered = 0x0040;
inline constexpr uint16_t ofTileable = 0x0080;
inline constexpr uint16_t ofCenterX = 0x0100;
inline constexpr uint16_t ofCenterY = 0x0200;
inline constexpr uint16_t ofCentered = 0x0300;
inline constexpr uint16_t ofValidate = 0x0400;

// TView::GrowMode.
inline constexpr uint8_t gfGrowLoX = 0x01;
inline constexpr uint8_t gfGrowLoY = 0x02;
inline constexpr uint8_t gfGrowHiX = 0x04;
inline constexpr uint8_t gfGrowHiY = 0x08;
inline constexpr uint8_t gfGrowAll = 0x0F;
inline constexpr uint8_t gfGrowRel = 0x10;

// TView::DragMode and the mode argument of DragView.
inline constexpr uint8_t dmDragMove = 0x01;
inline constexpr uint8_t dmDragGrow = 0x02;
inline constexpr uint8_t dmLimitLoX = 0x10;
inline constexpr uint8_t dmLimitLoY = 0x20;
inline constexpr uint8_t dmLimitHiX = 0x40;
inline constexpr uint8_t dmLimitHiY = 0x80;
inline constexpr uint8_t dmLimitAll = 0xF0;

// Help contexts.
inline constexpr uint16_t hcNoContext = 0;
inline constexpr uint16_t hcDragging = 1;

// The attribute shown for a colour that no palette maps.
inline constexpr uint8_t ErrorAttr = 0xCF;

class TView : public TStreamable {
 public:
  // TGroup::Phase: which of the three routing passes is delivering the current event.
  enum TPhase : uint8_t { phFocused, phPreProcess, phPostProcess };
  // How TGroup::SetCurrent moves the focus.
  enum TSelectMode : uint8_t { normalSelect, enterSelect, leaveSelect };

  explicit TView(const TRect& bounds);
  // The load constructor: reads what Store wrote. Derived types chain theirs onto it, so a
  // stored form can be loaded into an object of a derived type under construction.
  explicit TView(TStream& s);
  // Takes the view out of its owner first, so a destroyed view never stays linked.
  ~TView() override;
  TView(const TView&) = delete;
  TView& operator=(const TView&) = delete;

  // Stored form: each type writes its base's form first, then its own fields.
  void Store(TStream& s) const override;

  // Geometry.
  virtual void SizeLimits(TPoint& min, TPoint& max) const;
  virtual void ChangeBounds(const TRect& bounds);
  // The bounds this view takes when its owner's size changes by DELTA, after its GrowMode.
  void CalcBounds(TRect& bounds, TPoint delta) const;
  TRect GetBounds() const;
  TRect GetExtent() const;
  // The part of the view that its owners leave visible, in the view's own coordinates.
  TRect GetClipRect() const;
  // Moves and sizes the view to BOUNDS, clamped by SizeLimits, redrawing what changed.
  void Locate(TRect& bounds);
  void MoveTo(int x, int y);
  void GrowTo(int x, int y);
  TPoint MakeGlobal(TPoint source) const;
  TPoint MakeLocal(TPoint source) const;
  bool MouseInView(TPoint mouse) const;
  bool ContainsMouse(const TEvent& event) const;

  // Moves (dmDragMove) or resizes (dmDragGrow) the view, by the mouse while the button that
  // EVENT pressed is held, or by the keyboard when EVENT is not a mouse event: arrows move,
  // Shift+arrows resize, Enter accepts, Esc restores the bounds it had. The view stays within
  // LIMITS as MODE's dmLimit flags say, its size within MINSIZE..MAXSIZE.
  void DragView(TEvent& event, uint8_t mode, TRect& limits, TPoint minSize, TPoint maxSize);

  // Drawing.
  virtual void Draw();
  // Asks for a render pass when the view is exposed; the pass calls Draw.
  void DrawView();
  // Renders this view (and, for a group, its subviews) into FRAME, clipped to its extent and
  // OWNERCLIP (global coordinates), then lays its shadow when it has sfShadow. The application's
  // render pass and RenderView call this; Draw is only ever called from here.
  void RenderInto(TScreenBuffer& frame, const TRect& ownerClip);
  // True when some cell of the view is visible (it and its owners shown, not all covered).
  bool Exposed() const;
  // True when the global cell WHERE lies in this view's clip and no view in front covers it.
  bool PointExposed(TPoint where) const;
  void WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf);
  void WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf);
  // COLOR is one of the view's palette indices, mapped through GetColor.
  void WriteChar(int x, int y, char32_t ch, uint8_t color, int count);
  void WriteStr(int x, int y, std::string_view text, uint8_t color);

  // Colours.
  virtual const TPalette& GetPalette() const;
  // Maps each byte of COLOR (low: normal, high: highlight) through the palettes of this view
  // and its owners, e.g. GetColor(0x0301).
  uint16_t GetColor(uint16_t color) const;
  uint8_t MapColor(uint8_t color) const;

  // Cursor.
  void SetCursor(int x, int y);
  void ShowCursor();
  void HideCursor();
  void NormalCursor();
  void BlockCursor();

  // State.
  virtual void SetState(uint16_t aState, bool enable);
  bool GetState(uint16_t aState) const { return (State & aState) == aState; }
  void Show();
  void Hide();
  void Select();
  // Makes the view the focused one of its chain; false when the focused view refuses to let go.
  bool Focus();
  virtual bool Valid(uint16_t command);
  virtual uint16_t GetHelpCtx();

  // Events.
  virtual void HandleEvent(TEvent& event);
  virtual void GetEvent(TEvent& event);
  virtual void PutEvent(const TEvent& event);
  // Waits (through GetEvent) for an event in MASK and reports whether it is a mouse event.
  bool MouseEvent(TEvent& event, uint16_t mask);
  // Waits for a key press.
  void KeyEvent(TEvent& event);
  // Marks EVENT handled, with this view as the one that took it.
  void ClearEvent(TEvent& event);
  virtual bool EventAvail();

  // Data exchange with a record laid out as the subviews' data in order.
  virtual std::size_t DataSize();
  virtual void GetData(void* rec);
  virtual void SetData(const void* rec);

  // Modal execution.
  virtual uint16_t Execute();
  virtual void EndModal(uint16_t command);
  // The view that runs modally now (TheTopView, set by ExecView), else the innermost modal view
  // this view is in. The status line asks it for the help context, so an open menu or dialog
  // chooses the items and the hint.
  TView* TopView();
  static TView* TheTopView;
  // Called on each view of a group after the group was loaded and linked up.
  virtual void Awaken();

  // Position in the owner's list.
  TView* NextView() const;
  TView* PrevView() const;
  TView* Prev() const;
  void MakeFirst();
  // Moves the view just in front of TARGET (to the back when TARGET is null).
  void PutInFrontOf(TView* target);

  // Links to views of the same owner in stored forms: written as the peer's index within the
  // owner, and filled in once the owner has loaded all its subviews.
  void PutPeerViewPtr(TStream& s, const TView* peer) const;
  void GetPeerViewPtr(TStream& s, std::function<void(TView*)> assign);
  template <class T>
  void GetPeerViewPtr(TStream& s, T*& peer) {
    peer = nullptr;
    GetPeerViewPtr(s, [&peer](TView* v) { peer = dynamic_cast<T*>(v); });
  }

  // The application's command set, shared by every view.
  static bool CommandEnabled(uint16_t command);
  static void EnableCommand(uint16_t command);
  static void DisableCommand(uint16_t command);
  static void EnableCommands(const TCommandSet& commands);
  static void DisableCommands(const TCommandSet& commands);
  static void GetCommands(TCommandSet& commands);
  static void SetCommands(const TCommandSet& commands);
  static void SetCmdState(const TCommandSet& commands, bool enable);
  static TCommandSet CurCommandSet;
  // Every command enabled but the window commands, which follow a selected window.
  static TCommandSet StandardCommands();
  // Set whenever the set changes; the application's idle pass broadcasts cmCommandSetChanged
  // and clears it.
  static bool CommandSetChanged;

  // Render requests: DrawView sets the flag, the application's event loop takes it.
  static void RequestRender() { RenderRequested = true; }
  static bool TakeRenderRequest();
  static bool RenderRequested;

  static TPoint ShadowSize;
  static uint8_t ShadowAttr;

  TGroup* Owner = nullptr;
  TView* Next = nullptr;
  TPoint Origin;
  TPoint Size;
  TPoint Cursor;
  uint8_t GrowMode = 0;
  uint8_t DragMode = dmLimitLoY;
  uint16_t HelpCtx = hcNoContext;
  uint16_t State = sfVisible;
  uint16_t Options = 0;
  uint16_t EventMask = evMouseDown | evKeyDown | evCommand;

 protected:
  // The frame and clip (global) of the render pass in progress; null outside one.
  static TScreenBuffer* RenderFrame;
  static TRect RenderClip;

 private:
  void DrawShadow(TScreenBuffer& frame, const TRect& ownerClip) const;
  void MoveGrow(TPoint p, TPoint s, TRect& limits, TPoint minSize, TPoint maxSize, uint8_t mode);
};

// Sends an event to RECEIVER (if any) and returns the InfoPtr of the view that cleared it, or
// null when nobody took it.
void* Message(TView* receiver, uint16_t what, uint16_t command, void* infoPtr);
