// TResultWindow, the window that shows one search's lines: it covers the whole desktop, carries
// the next number of NextResultNumber (never reused), is tileable, and holds a TResultViewer
// (result_viewer.h) between its standard scroll bars. It answers the window list's query, so
// the window list shows it. The search dialog (search_dialog.h) makes one after every search;
// saving (save_results.h) recognises it by its exact type.
#pragma once

#include <cstdint>
#include <string>

#include "framework/views/window.h"

class TResultViewer;

// The number the next result window gets; starts at 1.
extern uint16_t NextResultNumber;

class TResultWindow : public TWindow {
 public:
  // FILENAME is read; TITLE is the window's title and the name its messages use ("KELDOR.$$$"
  // for a search, whose file lives in the private directory).
  TResultWindow(const std::string& fileName, const std::string& title);

  void HandleEvent(TEvent& event) override;
  // The blue window's colours and a ninth, the viewer's match colour.
  const TPalette& GetPalette() const override;

  TResultViewer* Interior = nullptr;
};
