// A memory terminal that keeps the text of every frame it was sent, so that a test can see what
// a modal box showed while it was open (the box is gone again by the time the test looks at the
// screen). Used by the app tests with TAppTester-like set-ups of their own program types.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/terminal/memory_terminal.h"

class TRecordingTerminal : public TMemoryTerminal {
 public:
  using TMemoryTerminal::TMemoryTerminal;

  void Flush(const TScreenBuffer& frame, TPoint cursor, TCursorShape shape) override {
    TMemoryTerminal::Flush(frame, cursor, shape);
    Frames.push_back(Text());
    if (OnFrame) {
      OnFrame(Frames.back());
    }
  }

  // True when some frame since the last Forget showed TEXT.
  bool Showed(std::string_view text) const {
    for (const std::string& f : Frames) {
      if (f.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  void Forget() { Frames.clear(); }

  std::vector<std::string> Frames;
  // Called with each frame's text as it is sent: a look at the world while a box is open.
  std::function<void(const std::string&)> OnFrame;
};
