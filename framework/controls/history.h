// THistory, the small icon "▐↓▌" beside an input line: a click on it, or Down in the line, opens
// a THistoryWindow (history_window.h) with the entries of the line's history list, and the one
// picked replaces the line's text. The icon also records the line's text in its list (the store
// of history_store.h) when the line loses the focus and when a button of the dialog is pressed
// (the cmRecordHistory broadcast that TButton sends).
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/views/view.h"

class TInputLine;
class THistoryWindow;

class THistory : public TView {
 public:
  THistory(const TRect& bounds, TInputLine* aLink, uint16_t aHistoryId);
  explicit THistory(TStream& s);

  // Stored form: TView's, the link as a peer index, then HistoryId (16 bits).
  void Store(TStream& s) const override;

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  // The window that lists the entries, placed in BOUNDS (owner coordinates).
  virtual THistoryWindow* InitHistoryWindow(const TRect& bounds);
  virtual void RecordHistory(std::string_view text);

  TInputLine* Link = nullptr;
  uint16_t HistoryId = 0;
};

// Registers THistory's stored form with the stream registry; true when it was accepted.
bool RegisterHistory();
