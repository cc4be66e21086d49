// The registry's two maps: number -> record for reading, exact type -> number for writing.
#include "framework/objects/stream_registry.h"

#include <cstring>

// Enters a new type in both maps, and only after every check has passed, so a refusal leaves them
// in step. A taken number succeeds only when type, name text and builder all match its record.
// Name is kept as a pointer, so its text must outlive the registry.
bool TStreamRegistry::RegisterType(uint16_t Number, const char* Name, const std::type_info& Type,
                                   TStreamBuilder Build) {
  if (Number == 0 || Build == nullptr) {
    return false;
  }
  const std::type_index key(Type);
  auto byNumber = ByNumber.find(Number);
  auto byType = NumberOfType.find(key);
  if (byNumber != ByNumber.end()) {
    const TStreamRec& rec = byNumber->second;
    return *rec.Type == Type && std::strcmp(rec.Name, Name) == 0 && rec.Build == Build;
  }
  if (byType != NumberOfType.end()) {
    return false;
  }
  ByNumber[Number] = TStreamRec{Number, Name, &Type, Build};
  NumberOfType[key] = Number;
  return true;
}

bool TStreamRegistry::RegisterStoredAs(const std::type_info& Type, uint16_t Number) {
  if (ByNumber.find(Number) == ByNumber.end()) {
    return false;
  }
  // emplace leaves an existing entry alone, so a type bound to another number keeps it and the
  // call returns false.
  auto [it, inserted] = NumberOfType.emplace(std::type_index(Type), Number);
  return inserted || it->second == Number;
}

const TStreamRec* TStreamRegistry::Find(uint16_t Number) const {
  auto it = ByNumber.find(Number);
  return it == ByNumber.end() ? nullptr : &it->second;
}

const TStreamRec* TStreamRegistry::FindType(const std::type_info& Type) const {
  auto it = NumberOfType.find(std::type_index(Type));
  // For a type added by RegisterStoredAs this is the record of the type registered under that
  // number.
  return it == NumberOfType.end() ? nullptr : Find(it->second);
}

TStreamRegistry& StreamRegistry() {
  static TStreamRegistry registry;
  return registry;
}

bool RegisterTypes(std::span<const TStreamRegistration> Table) {
  bool all = true;
  for (const TStreamRegistration& row : Table) {
    // The call stands left of &&, so it runs even after an earlier row was refused.
    all = StreamRegistry().RegisterType(row.Number, row.Name, *row.Type, row.Build) && all;
  }
  return all;
}
