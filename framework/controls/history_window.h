// The list that THistory (history.h) opens: THistoryViewer shows the entries of one history list
// (newest first, the second one focused so that Enter brings back the text before the present
// one), and THistoryWindow is the small framed window around it with its scroll bars. Enter or a
// double click ends the window with cmOK, Esc with cmCancel; GetSelection gives the focused text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/views/list_viewer.h"
#include "framework/views/window.h"

class THistoryViewer : public TListViewer {
 public:
  THistoryViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                 uint16_t aHistoryId);

  const TPalette& GetPalette() const override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  // The widest entry of the list, in cells.
  int HistoryWidth();

  uint16_t HistoryId = 0;
};

class THistoryWindow : public TWindow {
 public:
  THistoryWindow(const TRect& bounds, uint16_t historyId);

  const TPalette& GetPalette() const override;
  // The focused entry; "" when the list is empty.
  virtual std::string GetSelection();
  virtual void InitViewer(uint16_t historyId);

  THistoryViewer* Viewer = nullptr;
};
