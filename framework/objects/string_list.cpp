// TStringList and TStrListMaker over one ordered map, so the stored order is the key order.
#include "framework/objects/string_list.h"

TStringList::TStringList(TStream& S) {
  const int count = S.ReadU16();
  // Each entry takes at least its key and a length byte.
  if (S.Status == stOk && count * 3 > S.Remaining()) {
    S.Error(stReadError, 0);
  }
  for (int i = 0; i < count && S.Status == stOk; ++i) {
    const uint16_t key = S.ReadU16();
    std::string text = S.ReadStr();
    if (S.Status == stOk) {
      Strings[key] = std::move(text);
    }
  }
}

std::string TStringList::Get(uint16_t Key) const {
  auto it = Strings.find(Key);
  return it == Strings.end() ? std::string() : it->second;
}

void TStringList::Store(TStream& S) const {
  S.WriteU16(static_cast<uint16_t>(Strings.size()));
  for (const auto& [key, text] : Strings) {
    S.WriteU16(key);
    S.WriteStr(text);
  }
}

void TStrListMaker::Put(uint16_t Key, std::string_view Text) {
  Strings[Key] = std::string(CutCountedString(Text));
}
