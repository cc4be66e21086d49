// The message table and the message lookup.
#include "support/message_table.h"

// Takes the string list out of the resource into a table that owns it from then on, and looks
// texts up by key.
std::unique_ptr<TMessageTable> TMessageTable::Load(TResourceFile& Resource) {
  std::unique_ptr<TStringList> list(Resource.GetAs<TStringList>("StringTable"));
  if (list == nullptr) {
    return nullptr;
  }
  return std::make_unique<TMessageTable>(std::move(list));
}

std::string ReadMessage(const TMessageTable* Table, uint16_t Key) {
  return Table != nullptr ? Table->Get(Key) : std::string("cannot read string");
}
