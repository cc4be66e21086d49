// Rebuilding a stored plain dialog as one of the program's own dialog types: the dialog under a
// key of the resource is read, its own stored form written into memory and loaded back through
// the load constructor of the wanted type, which keeps that type's event handling. Anything
// other than exactly a plain dialog under the key gives no dialog. StoredDialogHelpCtx is the
// help context such dialogs report: their own plus that of their focused control.
#pragma once

#include <string_view>
#include <typeinfo>

#include "framework/dialogs/dialog.h"
#include "framework/objects/memory_stream.h"
#include "framework/objects/resource_file.h"

template <class T>
T* RebuildStoredDialog(TResourceFile& resource, std::string_view key) {
  TStreamable* stored = resource.Get(key);
  if (stored == nullptr) {
    return nullptr;
  }
  const TStreamable& plain = *stored;
  if (typeid(plain) != typeid(TDialog)) {
    delete stored;
    return nullptr;
  }
  TMemoryStream form;
  static_cast<const TDialog&>(plain).Store(form);
  delete stored;
  form.Seek(0);
  T* dialog = new T(form);
  if (form.Status != stOk) {
    delete dialog;
    return nullptr;
  }
  return dialog;
}

inline uint16_t StoredDialogHelpCtx(TGroup& dialog) {
  if ((dialog.State & sfDragging) != 0) {
    return hcDragging;
  }
  return static_cast<uint16_t>(dialog.HelpCtx +
                               (dialog.Current != nullptr ? dialog.Current->HelpCtx : 0));
}
