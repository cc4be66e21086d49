// TInputLine: editing, drawing, the mouse, and the counted-string record.
#include "framework/controls/input_line.h"

#include <algorithm>
#include <cstring>

#include "framework/controls/input_text.h"
#include "framework/controls/label.h"
#include "framework/core/commands.h"
#include "framework/core/keys.h"
#include "framework/core/text.h"
#include "framework/objects/stream.h"
#include "framework/views/group.h"

namespace {

// Passive text, active text, selection, arrows.
const TPalette kInputLinePalette("\x13\x13\x14\x15", 4);

constexpr char32_t kLeftArrow = U'\u25C4';
constexpr char32_t kRightArrow = U'\u25BA';

// The keys that Shift turns into selecting moves.
bool IsPadKey(uint16_t keyCode) {
  switch (keyCode) {
    case kbLeft:
    case kbRight:
    case kbHome:
    case kbEnd:
    case kbCtrlLeft:
    case kbCtrlRight:
      return true;
    default:
      return false;
  }
}

// The one character a key event types, or empty for keys that type nothing (control characters
// included, so that no control byte ever lands in the text).
std::string_view TypedText(const TEvent& event) {
  const TKeyDownEvent& k = event.KeyDown;
  // Ctrl or Alt without text is a command key. When the driver supplies text with them, as for
  // characters a keyboard layout puts on such combinations, the key still types.
  if ((k.ControlKeyState & (kbCtrlShift | kbAltShift)) != 0 && k.TextLength == 0) {
    return {};
  }
  // The length is capped at the size of the event's buffer. The view points into the event, so it
  // must be used before the event changes.
  std::string_view text(k.Text, std::min<std::size_t>(k.TextLength, sizeof k.Text));
  if (text.empty()) {
    // A driver that sends a plain ASCII key without its text.
    static constexpr std::string_view kAscii =
        " !\"#$%&'()*+,-./"
        "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
    uint8_t c = k.CharCode();
    if (c >= 0x20 && c < 0x7F) {
      // A view needs storage that outlives this call, so it is taken from the static table: 'A' is
      // 0x41, and 0x41 - 0x20 = 33 is its index there.
      return kAscii.substr(c - 0x20, 1);
    }
    return {};
  }
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (first < 0x20 || first == 0x7F) {
    return {};
  }
  // The text must be exactly one character; two characters together, or a sequence with bytes left
  // over, are refused.
  if (DecodeChar(text).Bytes != text.size()) {
    return {};
  }
  // U+0080..U+009F, the C1 controls.
  if (first == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0) {
    return {};
  }
  return text;
}

// The high byte must be 0 or 0x15, so another key whose code merely shares the low byte does not
// clear the line.
bool IsCtrlY(uint16_t keyCode) {
  return (keyCode & 0xFF) == kbCtrlY && ((keyCode >> 8) == 0 || (keyCode >> 8) == 0x15);
}

}  // namespace

TInputLine::TInputLine(const TRect& bounds, std::size_t aMaxLen) : TView(bounds), MaxLen(aMaxLen) {
  State |= sfCursorVis;
  Options |= ofSelectable | ofFirstClick;
  // Column 0 is kept for the left arrow, so the text and its cursor begin in column 1.
  SetCursor(1, 0);
}

TInputLine::TInputLine(TStream& s) : TView(s) {
  // The fields come in the order Store writes them, and MaxLen comes first because it decides
  // which form the text has.
  MaxLen = s.ReadU16();
  CurPos = s.ReadU16();
  FirstPos = s.ReadU16();
  SelStart = s.ReadU16();
  SelEnd = s.ReadU16();
  if (MaxLen <= 255) {
    Data = s.ReadStr();
  } else {
    // StrRead may give null, which is taken as an empty text; the array it returns belongs to the
    // caller.
    char* text = s.StrRead();
    Data = text != nullptr ? text : "";
    delete[] text;
  }
  // A damaged stored form must still leave positions on boundaries inside the text.
  Data.resize(FitBytes(Data, MaxLen));
  // The text has been trimmed by now, so the positions are fitted to its final length. CurPos and
  // SelEnd are settled before FirstPos and SelStart, which they limit: a start of 9 with an end of
  // 4 in a long ASCII text becomes 4.
  CurPos = SnapToBoundary(Data, CurPos);
  FirstPos = std::min(SnapToBoundary(Data, FirstPos), CurPos);
  SelEnd = SnapToBoundary(Data, SelEnd);
  SelStart = std::min(SnapToBoundary(Data, SelStart), SelEnd);
}

// Leaving the owner here, and not in the base destructor, matters because a focused line gives up
// the focus on the way out and a history icon then reads Data, which must still exist.
TInputLine::~TInputLine() {
  if (Owner != nullptr) {
    Owner->Delete(this);
  }
}

void TInputLine::Store(TStream& s) const {
  TView::Store(s);
  s.WriteU16(static_cast<uint16_t>(MaxLen));
  s.WriteU16(static_cast<uint16_t>(CurPos));
  s.WriteU16(static_cast<uint16_t>(FirstPos));
  s.WriteU16(static_cast<uint16_t>(SelStart));
  s.WriteU16(static_cast<uint16_t>(SelEnd));
  // Lines of up to 255 bytes keep the counted string; path lines need the 16-bit length.
  if (MaxLen <= 255) {
    s.WriteStr(Data);
  } else {
    s.StrWrite(Data.c_str());
  }
}

// The record is the length, in one byte or two, and room for the longest text: 81 bytes for a
// limit of 80, 302 for a limit of 300.
std::size_t TInputLine::DataSize() { return MaxLen <= 255 ? MaxLen + 1 : MaxLen + 2; }

void TInputLine::GetData(void* rec) {
  auto* out = static_cast<unsigned char*>(rec);
  std::size_t n = std::min(Data.size(), MaxLen);
  std::size_t head = MaxLen <= 255 ? 1 : 2;
  // The caller's buffer must hold DataSize bytes. Clearing all of it keeps leftovers out of the
  // unused tail, so equal texts give equal records.
  std::memset(out, 0, DataSize());
  out[0] = static_cast<unsigned char>(n & 0xFF);
  if (head == 2) {
    // The low byte comes first, so a length of 300 is stored as 0x2C, 0x01.
    out[1] = static_cast<unsigned char>(n >> 8);
  }
  std::memcpy(out + head, Data.data(), n);
}

void TInputLine::SetData(const void* rec) {
  const auto* in = static_cast<const unsigned char*>(rec);
  std::size_t n = in[0];
  std::size_t head = 1;
  if (MaxLen > 255) {
    n |= static_cast<std::size_t>(in[1]) << 8;
    head = 2;
  }
  // The length in the record is not relied on beyond MaxLen, so no byte outside the record is
  // read.
  std::string_view text(reinterpret_cast<const char*>(in + head), std::min(n, MaxLen));
  if (n > MaxLen) {
    // The record's text went on beyond the line's limit: a character cut at the limit goes.
    text = text.substr(0, CompleteBytes(text));
  }
  SetText(text);
}

// The whole text ends up selected, so the next typed character replaces it. The redraw comes
// through SelectAll and Changed.
void TInputLine::SetText(std::string_view text) {
  Data.assign(text.substr(0, FitBytes(text, MaxLen)));
  SelectAll(true);
}

const TPalette& TInputLine::GetPalette() const { return kInputLinePalette; }

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) {
    return FirstPos > 0;
  }
  if (delta > 0) {
    return CellsBetween(Data, FirstPos, Data.size()) > TextCells();
  }
  return false;
}

void TInputLine::Draw() {
  uint8_t color = static_cast<uint8_t>(GetState(sfFocused) ? GetColor(2) : GetColor(1));
  TDrawBuffer b(Size.X);
  b.MoveChar(0, U' ', color, Size.X);
  // Widths are counted in cells and positions in bytes, so the end of the visible part has to be
  // converted before the text is cut.
  std::size_t shownEnd = PosAfterCells(Data, FirstPos, TextCells());
  b.MoveStr(1, std::string_view(Data).substr(FirstPos, shownEnd - FirstPos), color, TextCells());
  uint8_t arrows = static_cast<uint8_t>(GetColor(4));
  if (CanScroll(1)) {
    b.MoveChar(Size.X - 1, kRightArrow, arrows, 1);
  }
  if (GetState(sfSelected)) {
    if (CanScroll(-1)) {
      b.MoveChar(0, kLeftArrow, arrows, 1);
    }
    // Both ends are clipped to the visible part. With FirstPos 3 and an ASCII selection from 1 to
    // 6, l is 0 and r is 3, so columns 1 to 3 are coloured.
    int l = SelStart <= FirstPos ? 0 : CellsBetween(Data, FirstPos, SelStart);
    int r = SelEnd <= FirstPos ? 0 : CellsBetween(Data, FirstPos, std::min(SelEnd, shownEnd));
    if (l < r) {
      // Character 0 changes only the colour and leaves the text already in the buffer.
      b.MoveChar(l + 1, 0, static_cast<uint8_t>(GetColor(3)), r - l);
    }
  }
  WriteLine(0, 0, Size.X, Size.Y, b);
}

// Brings the view back in order after an edit or a cursor move: the cursor stays inside the text,
// FirstPos never passes it, and the cells between them fit the line. Code that changes Data or
// CurPos must end here, or keep these rules itself as the mouse loop does.
void TInputLine::Changed() {
  CurPos = std::min(CurPos, Data.size());
  if (FirstPos > CurPos) {
    FirstPos = CurPos;
  }
  if (CellsBetween(Data, FirstPos, CurPos) > TextCells()) {
    // Walk back from the cursor, so that a jump to the end of a long path line costs only
    // the cells shown.
    std::size_t p = CurPos;
    // With 18 text cells and the cursor at the end of 30 ASCII characters, the walk stops at 12,
    // since one more character would need 19 cells.
    int used = 0;
    while (p > 0) {
      std::size_t q = PrevCharPos(Data, p);
      used += CellsBetween(Data, q, p);
      if (used > TextCells()) {
        break;
      }
      p = q;
    }
    FirstPos = p;
  }
  // After a deletion, text scrolled out to the left comes back while it fits.
  while (FirstPos > 0 &&
         CellsBetween(Data, PrevCharPos(Data, FirstPos), Data.size()) <= TextCells()) {
    FirstPos = PrevCharPos(Data, FirstPos);
  }
  SetCursor(CellsBetween(Data, FirstPos, CurPos) + 1, 0);
  DrawView();
}

void TInputLine::SelectAll(bool enable) {
  SelStart = 0;
  CurPos = SelEnd = enable ? Data.size() : 0;
  // Scrolling starts from the left edge, and Changed then moves it right if the cursor at the end
  // would not be visible.
  FirstPos = 0;
  Changed();
}

void TInputLine::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Gaining the selection marks the whole text, so typing replaces it; losing it drops the mark
  // and shows the text from its beginning.
  if (aState == sfSelected || (aState == sfActive && GetState(sfSelected))) {
    SelectAll(enable);
  }
}

void TInputLine::DeleteSelect() {
  if (HasSelection()) {
    Data.erase(SelStart, SelEnd - SelStart);
    CurPos = SelStart;
  }
  // Equal ends mean no selection, and this also clears ends that were equal at some other
  // position.
  SelStart = SelEnd = 0;
}

// Puts text in place of the selection, or at the cursor, and returns false with nothing changed
// when the result would exceed MaxLen. With a limit of 10, a full line and 3 bytes selected, 2 new
// bytes fit because 10 - 3 + 2 is 9.
bool TInputLine::InsertText(std::string_view text) {
  std::size_t selected = SelEnd - SelStart;
  std::size_t replaced = 0;
  // Overwriting takes the character at the cursor, unless the typing replaces a selection.
  if (selected == 0 && GetState(sfCursorIns) && CurPos < Data.size()) {
    replaced = NextCharPos(Data, CurPos) - CurPos;
  }
  // Refused before anything is deleted, so a key that does not fit loses no text.
  if (Data.size() - selected - replaced + text.size() > MaxLen) {
    return false;
  }
  DeleteSelect();
  // DeleteSelect may have moved CurPos to the start of the selection; the replaced count is then
  // 0, so it never refers to the old position.
  Data.replace(CurPos, replaced, text);
  CurPos += text.size();
  return true;
}

std::string TInputLine::NoticeName() const {
  if (!FieldName.empty()) {
    return FieldName;
  }
  if (Owner == nullptr) {
    return {};
  }
  // The label that points to this line serves as its name. The dynamic_cast in the test is what
  // makes the static_cast below valid.
  TView* found = Owner->FirstThat([this](TView* v) {
    auto* label = dynamic_cast<TLabel*>(v);
    return label != nullptr && label->Link == this;
  });
  if (found == nullptr) {
    return {};
  }
  std::string name;
  for (char c : static_cast<TLabel*>(found)->Text) {
    if (c != '~') {
      name += c;
    }
  }
  // Spaces and colons are trimmed at both ends, so a label "~N~ame:" yields "Name field"; a label
  // of nothing else yields an empty name.
  const std::size_t first = name.find_first_not_of(" :");
  if (first == std::string::npos) {
    return {};
  }
  name = name.substr(first, name.find_last_not_of(" :") - first + 1);
  return name + " field";
}

std::string TInputLine::LimitNotice() const {
  const std::string name = NoticeName();
  return (name.empty() ? std::string("This field") : "The " + name) + " holds at most " +
         std::to_string(MaxLen) + " characters";
}

int TInputLine::MouseDelta(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.Mouse.Where);
  if (mouse.X <= 0) {
    return -1;
  }
  if (mouse.X >= Size.X - 1) {
    return 1;
  }
  return 0;
}

std::size_t TInputLine::MousePos(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.Mouse.Where);
  // Text starts in column 1, so column 5 lies 4 cells into the visible text; anything left of it
  // counts as the first visible character.
  int cells = std::max(mouse.X, 1) - 1;
  return PosAfterCells(Data, FirstPos, cells);
}

void TInputLine::HandleMouse(TEvent& event) {
  int delta = MouseDelta(event);
  // A press on an edge scrolls only if text is hidden there; otherwise it places the cursor like
  // any other press. Scrolling leaves CurPos and the selection as they are.
  if (delta != 0 && CanScroll(delta)) {
    do {
      if (CanScroll(delta)) {
        FirstPos = delta < 0 ? PrevCharPos(Data, FirstPos) : NextCharPos(Data, FirstPos);
        SetCursor(CellsBetween(Data, FirstPos, CurPos) + 1, 0);
        DrawView();
      }
    } while (MouseEvent(event, evMouseAuto));
  } else if (event.Mouse.DoubleClick) {
    SelectAll(true);
  } else {
    // The anchor is a byte position in the text, not a column, so it stays right when the drag
    // scrolls the line.
    std::size_t anchor = MousePos(event);
    do {
      // Scrolling follows the repeating auto events alone, so quick mouse movement does not speed
      // it up.
      if (event.What == evMouseAuto) {
        delta = MouseDelta(event);
        if (CanScroll(delta)) {
          FirstPos = delta < 0 ? PrevCharPos(Data, FirstPos) : NextCharPos(Data, FirstPos);
        }
      }
      CurPos = MousePos(event);
      SelStart = std::min(anchor, CurPos);
      SelEnd = std::max(anchor, CurPos);
      SetCursor(CellsBetween(Data, FirstPos, CurPos) + 1, 0);
      DrawView();
    } while (MouseEvent(event, evMouseMove | evMouseAuto));
  }
  ClearEvent(event);
}

// Returns false only for a key that types nothing here, which HandleEvent then leaves for other
// views. A character refused for lack of room still counts as handled.
bool TInputLine::HandleKey(TEvent& event) {
  uint16_t key = CtrlToArrow(event.KeyDown.KeyCode);
  bool extend = IsPadKey(key) && (event.KeyDown.ControlKeyState & kbShift) != 0;
  // The fixed end of the selection that a Shift move stretches.
  std::size_t anchor = CurPos;
  if (extend && HasSelection()) {
    // The cursor sits at one end of the selection and the other end is fixed. For 2 to 5 with the
    // cursor at 5 the anchor is 2, so Shift+Left leaves 2 to 4.
    anchor = CurPos == SelStart ? SelEnd : SelStart;
  }
  switch (key) {
    case kbLeft:
      CurPos = PrevCharPos(Data, CurPos);
      break;
    case kbRight:
      CurPos = NextCharPos(Data, CurPos);
      break;
    case kbHome:
      CurPos = 0;
      break;
    case kbEnd:
      CurPos = Data.size();
      break;
    case kbCtrlLeft:
      CurPos = PrevWordPos(Data, CurPos);
      break;
    case kbCtrlRight:
      CurPos = NextWordPos(Data, CurPos);
      break;
    case kbBack:
      if (!HasSelection() && CurPos > 0) {
        // Without a selection, the character before the cursor is made one, so DeleteSelect does
        // the erasing and moves the cursor in both cases.
        SelStart = PrevCharPos(Data, CurPos);
        SelEnd = CurPos;
      }
      DeleteSelect();
      break;
    case kbDel:
      if (!HasSelection() && CurPos < Data.size()) {
        SelStart = CurPos;
        SelEnd = NextCharPos(Data, CurPos);
      }
      DeleteSelect();
      break;
    case kbIns:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      break;
    default:
      if (IsCtrlY(event.KeyDown.KeyCode)) {
        // The selection ends still refer to the old text at this point; the reset after the switch
        // is what brings them back to 0.
        Data.clear();
        CurPos = 0;
        break;
      }
      {
        std::string_view text = TypedText(event);
        if (text.empty()) {
          return false;
        }
        if (!InsertText(text)) {
          // Said where the user looks for news: the status line of the program at the top.
          TView* top = this;
          while (top->Owner != nullptr) {
            top = top->Owner;
          }
          std::string notice = LimitNotice();
          // The message carries the address of a local string, so a receiver that wants to keep
          // the text must copy it.
          Message(top, evBroadcast, cmStatusNotice, &notice);
        }
      }
      break;
  }
  if (extend) {
    SelStart = std::min(anchor, CurPos);
    SelEnd = std::max(anchor, CurPos);
  } else if (IsPadKey(key) || IsCtrlY(event.KeyDown.KeyCode)) {
    // A plain move or a cleared line drops the selection. Deleting and typing have already done so
    // in DeleteSelect, and Ins leaves it alone.
    SelStart = SelEnd = 0;
  }
  return true;
}

void TInputLine::HandleEvent(TEvent& event) {
  // The base class goes first because a press may select the line there; the state is tested
  // afterwards, so that same press can also place the cursor.
  TView::HandleEvent(event);
  if (!GetState(sfSelected)) {
    return;
  }
  if (event.What == evMouseDown) {
    HandleMouse(event);
  } else if (event.What == evKeyDown) {
    if (HandleKey(event)) {
      // Keys only alter the text and positions, so the scrolling and redraw are done here;
      // HandleMouse draws for itself during its loops.
      Changed();
      ClearEvent(event);
    }
  }
}
