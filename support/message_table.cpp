// The message table and the message lookup.
#include "support/message_table.h"

#include <memory>

TStringList* MessageTable = nullptr;
TStringList* MessageSource = nullptr;

namespace {

// Disposes of the table when the program ends.
struct TMessageTableOwner {
  ~TMessageTableOwner() {
    delete MessageTable;
    MessageTable = nullptr;
  }
} MessageTableOwner;

}  // namespace

bool LoadMessageTable(TResourceFile& Resource) {
  std::unique_ptr<TStreamable> object(Resource.Get("StringTable"));
  auto* list = dynamic_cast<TStringList*>(object.get());
  if (list == nullptr) {
    return false;
  }
  object.release();
  delete MessageTable;
  MessageTable = list;
  return true;
}

std::string ReadMessage(uint16_t Key) {
  return MessageSource != nullptr ? MessageSource->Get(Key) : std::string("cannot read string");
}
