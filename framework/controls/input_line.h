// TInputLine, the one-line text editor of dialogs. Its data is UTF-8 text of at most MaxLen
// bytes, never cut inside a character; positions (CurPos, FirstPos, SelStart, SelEnd) are byte
// offsets on character boundaries (input_text.h), while drawing and the mouse count cells. Keys:
// insert or overwrite (Ins toggles sfCursorIns, which also selects the block cursor), Home/End,
// Left/Right and Ctrl-Left/Ctrl-Right word moves, Shift with them to select, Backspace/Del,
// Ctrl-Y to clear; typed text replaces the selection. Arrows "◄" and "►" show that the text goes
// on beyond an end. The data record is a counted string (see DataSize). A typed key that would
// take the text past MaxLen is refused, and the line says so in a cmStatusNotice broadcast to the
// top of its owners, naming itself after its label (FieldName).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/views/view.h"

class TInputLine : public TView {
 public:
  TInputLine(const TRect& bounds, std::size_t aMaxLen);
  explicit TInputLine(TStream& s);
  // Leaves its owner while still whole: giving up the focus there lets a history icon read the
  // text, which TView's destructor would be too late for.
  ~TInputLine() override;

  void Store(TStream& s) const override;

  // The record is MaxLen + 1 bytes for MaxLen <= 255: one length byte and the text, the bytes
  // behind it zero (a Pascal counted string, as fixed records such as the search options hold).
  // Longer lines (path names) take MaxLen + 2 bytes: a 16-bit little-endian length first.
  std::size_t DataSize() override;
  void GetData(void* rec) override;
  // Takes at most MaxLen bytes of the record's text, cut back to a whole character.
  void SetData(const void* rec) override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetState(uint16_t aState, bool enable) override;

  // Selects the whole text with the cursor at its end, or nothing with the cursor at the start.
  void SelectAll(bool enable);
  // Replaces the text (cut to MaxLen like SetData) and selects it all.
  void SetText(std::string_view text);
  bool HasSelection() const { return SelStart < SelEnd; }
  // What the notice of a refused key names the line: FieldName when set ("search text"), else
  // the text of the label linked to it in its owner and " field" ("Search field"); with neither,
  // the notice reads "This field holds at most N characters".
  std::string NoticeName() const;
  // The notice sent when a typed key does not fit.
  std::string LimitNotice() const;

  std::string Data;
  std::size_t MaxLen = 0;
  std::size_t CurPos = 0;
  std::size_t FirstPos = 0;
  std::size_t SelStart = 0;
  std::size_t SelEnd = 0;
  // Not stored: the program names the line where its label does not say it well.
  std::string FieldName;

 private:
  // Cells available for text between the two arrow columns.
  int TextCells() const { return Size.X - 2; }
  bool CanScroll(int delta) const;
  int MouseDelta(const TEvent& event) const;
  std::size_t MousePos(const TEvent& event) const;
  void DeleteSelect();
  // Inserts (or, in overwrite mode, puts over the character at the cursor) one typed character;
  // false, and nothing happens, when the text would grow beyond MaxLen.
  bool InsertText(std::string_view text);
  // Keeps the cursor inside the shown part and the shown part full, then asks for a redraw.
  void Changed();
  bool HandleKey(TEvent& event);
  void HandleMouse(TEvent& event);
};
