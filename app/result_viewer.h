// TResultViewer, the scroller inside a result window (result_window.h): it reads the whole result
// file into its TLineCollection while it is made (result_file_reader.h), sets the scroll range
// from the longest line and the number of lines, and draws the lines as they are, every control
// byte shown as its glyph. A viewer whose file could not be read whole reports itself invalid,
// so the application's view validation drops its window; the user has been told why.
#pragma once

#include <memory>
#include <string>

#include "app/line_collection.h"
#include "app/result_file_reader.h"
#include "framework/views/scroller.h"

class TResultViewer : public TScroller {
 public:
  TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                const std::string& fileName, const std::string& shownName);
  // A viewer whose lines come in later (a running search): empty until LinesGrew.
  TResultViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
  ~TResultViewer() override;

  // Lines were appended to Lines (or moved within it), the longest now LONGEST cells: the
  // scroll range follows.
  void LinesGrew(int longest);

  void Draw() override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;

  // Reads FILENAME into Lines; SHOWNNAME is what messages call it.
  void LoadFile(const std::string& fileName, const std::string& shownName);

  // The low-memory condition that LoadFile asks while it reads; the framework's by default.
  static TLowMemoryTest LowMemoryTest;

  std::unique_ptr<TLineCollection> Lines;
  bool IsValid = true;
  // Why the last LoadFile ended.
  TReadEnd LoadEnd = TReadEnd::Complete;

 private:
  int LongestLine = 0;
};
