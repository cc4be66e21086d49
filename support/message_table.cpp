// The message table and the message lookup.
#include "support/message_table.h"

TStringList* MessageTable = nullptr;
TStringList* MessageSource = nullptr;

namespace {

// Disposes of both lists when the program ends.
struct TMessageTableOwner {
  ~TMessageTableOwner() {
    delete MessageTable;
    MessageTable = nullptr;
    delete MessageSource;
    MessageSource = nullptr;
  }
} MessageTableOwner;

// Replaces LIST with the "StringTable" of RESOURCE; false, changing nothing, when there is none.
bool LoadStringTable(TResourceFile& Resource, TStringList*& List) {
  auto* list = Resource.GetAs<TStringList>("StringTable");
  if (list == nullptr) {
    return false;
  }
  delete List;
  List = list;
  return true;
}

}  // namespace

bool LoadMessageTable(TResourceFile& Resource) { return LoadStringTable(Resource, MessageTable); }

bool TieMessageSource(TResourceFile& Resource) { return LoadStringTable(Resource, MessageSource); }

std::string ReadMessage(uint16_t Key) {
  return MessageSource != nullptr ? MessageSource->Get(Key) : std::string("cannot read string");
}
