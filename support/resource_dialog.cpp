// Measuring, copying and reloading a stored plain dialog; the dialog's help context.
#include "support/resource_dialog.h"

#include <typeinfo>

uint16_t TResourceDialog::GetHelpCtx() {
  // The group would answer with its focused control's context even while dragged; the status
  // line is to show the move and resize keys then.
  if ((State & sfDragging) != 0) {
    return hcDragging;
  }
  const uint16_t focused = Current != nullptr ? Current->HelpCtx : 0;
  return static_cast<uint16_t>(HelpCtx + focused);
}

std::unique_ptr<TMemoryBlockStream> TResourceDialog::StoredForm(TResourceFile& Resource,
                                                                std::string_view Key) {
  std::unique_ptr<TStreamable> stored(Resource.Get(Key));
  if (stored == nullptr) {
    return nullptr;
  }
  const TStreamable& object = *stored;
  if (typeid(object) != typeid(TDialog)) {
    return nullptr;
  }
  const auto& plain = static_cast<const TDialog&>(object);
  // The put form (type number and data) is what is measured, as the block holds at most that.
  TSizeCountStream counter;
  counter.Put(&plain);
  if (counter.Status != stOk) {
    return nullptr;
  }
  auto form = std::make_unique<TMemoryBlockStream>(static_cast<std::size_t>(counter.ByteCount));
  if (form->Status != stOk) {
    return nullptr;
  }
  plain.Store(*form);
  if (form->Status != stOk) {
    return nullptr;
  }
  stored.reset();
  form->Seek(0);
  return form;
}
