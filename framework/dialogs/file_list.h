// The parts of the standard file dialog (file_dialog.h): TFileInputLine, the file-name line that
// takes the name of the entry focused in the list (a directory with the dialog's wildcard behind
// it); TFileList, the two-column list of a TFileCollection (file_collection.h), directories shown
// with a trailing "/"; and TFileInfoPane, which shows the directory and wildcard on its first line
// and the focused entry's name, size, date and time on its second. The list announces the focused
// entry with the cmFileFocused broadcast (InfoPtr: its TSearchRec) and a double click or Enter on
// it as the cmFileOpen command, as the OK button would.
#pragma once

#include <string>
#include <string_view>

#include "framework/controls/input_line.h"
#include "framework/controls/list_box.h"
#include "framework/dialogs/file_collection.h"

class TFileInputLine : public TInputLine {
 public:
  TFileInputLine(const TRect& bounds, std::size_t aMaxLen);
  explicit TFileInputLine(TStream& s);

  void HandleEvent(TEvent& event) override;
};

class TFileList : public TListBox {
 public:
  TFileList(const TRect& bounds, TScrollBar* aScrollBar);
  explicit TFileList(TStream& s);
  ~TFileList() override;

  // The file list carries no data of its own; the dialog's data is the file name.
  std::size_t DataSize() override { return 0; }
  void GetData(void*) override {}
  void SetData(const void*) override {}

  void FocusItem(int item) override;
  std::string GetText(int item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  void SelectItem(int item) override;
  // Lists the entries of directory DIR (ending in "/") that MASK lets through.
  void ReadDirectory(const std::string& dir, std::string_view mask);

  TFileCollection* Files() const { return static_cast<TFileCollection*>(List); }
};

class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& bounds);
  explicit TFileInfoPane(TStream& s);

  void Draw() override;
  const TPalette& GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TSearchRec FileBlock;
};

// The second line of the information pane for REC, in WIDTH cells: name, size (files only),
// then the date and time of the last change in local time.
std::string FileInfoText(const TSearchRec& rec, int width);
