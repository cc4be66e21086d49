// TResourceDialog, the base of the program's own dialogs: a plain dialog stored in the resource
// is rebuilt, subviews, order, focus and data included, as an object of the program's own type,
// which then handles events its own way. The stored dialog is measured with a TSizeCountStream,
// written into a TMemoryBlockStream of that size (block_streams.h) and loaded back through the
// wanted type's load constructor. Its help context adds that of its focused control, which
// selects the status line's hint (hint_status_line.h). Its list boxes are TResourceListBox
// (resource_list_box.h); its controls are found by help context (find_subview.h).
//
// A type built on it has a load constructor that chains onto TResourceDialog's:
//   class TAboutDialog : public TResourceDialog {
//    public:
//     explicit TAboutDialog(TStream& s) : TResourceDialog(s) {}
//   };
//   TAboutDialog* about = TResourceDialog::Create<TAboutDialog>(resource, "AboutDialog");
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/dialogs/dialog.h"
#include "framework/objects/resource_file.h"
#include "support/block_streams.h"

class TResourceDialog : public TDialog {
 public:
  explicit TResourceDialog(TStream& s) : TDialog(s) {}

  // The dialog stored under KEY in RESOURCE rebuilt as a T; null
  // when the key is missing, the object there is not exactly a plain TDialog, no memory block
  // can be had, or the form does not load back whole.
  template <class T>
  static T* Create(TResourceFile& Resource, std::string_view Key) {
    std::unique_ptr<TMemoryBlockStream> form = StoredForm(Resource, Key);
    if (form == nullptr) {
      return nullptr;
    }
    auto dialog = std::make_unique<T>(*form);
    if (form->Status != stOk) {
      return nullptr;
    }
    return dialog.release();
  }

  // While dragged, the dragging context; otherwise HelpCtx plus that of the focused control
  // (a plain 16-bit sum).
  uint16_t GetHelpCtx() override;

  // The stored form of the plain dialog under KEY (its data alone, no type number) in a block
  // of exactly its size, positioned at 0; null on the failures Create lists.
  static std::unique_ptr<TMemoryBlockStream> StoredForm(TResourceFile& Resource,
                                                        std::string_view Key);
};
