// TVersionHistoryDialog, the stored "HistoryList" rebuilt as Keldor's version history: its list
// shows the lines of the stored string list "History" (keys 1 to 200, in key order, gaps
// skipped), so new entries are added to the resource without touching the program. O~K~ is not
// the default button, so only O~K~, Esc and the close box end it. The application
// (keldor_app.h) runs it for cmVersionHistory.
#pragma once

#include <string>

#include "framework/objects/object.h"
#include "support/resource_dialog.h"
#include "support/resource_list_box.h"

class TStringList;

// One history line, cut to MaxTextChars characters.
class TVersionEntry : public TObject {
 public:
  static constexpr int MaxTextChars = 80;
  explicit TVersionEntry(std::string_view AText);
  std::string Text;
};

// The list of TVersionEntry items, owned by the box.
class TVersionHistoryBox : public TResourceListBox {
 public:
  static constexpr uint16_t FirstKey = 1;
  static constexpr uint16_t LastKey = 200;

  ~TVersionHistoryBox() override;

  std::string GetText(int item, int maxLen) override;
  // Fills the list from HISTORY (an empty list without one); the highlight is on the first line.
  void Fill(const TStringList* history);
};

class TVersionHistoryDialog : public TResourceDialog {
 public:
  // Null when RESOURCE holds no plain dialog under "HistoryList" or it has no list to replace;
  // without a string list "History" the list is empty.
  static TVersionHistoryDialog* Create(TResourceFile& resource);
  explicit TVersionHistoryDialog(TStream& s);

  TVersionHistoryBox* ListBox = nullptr;
};
