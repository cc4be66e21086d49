// Builds the case-equivalence classes from towupper/towlower of a UTF-8 locale: two characters
// are equivalent when lower-casing their upper-case forms gives the same character. The dotted
// and dotless Turkish i are left alone, as Unicode's simple case folding does. Without any UTF-8
// locale the classes fall back to ASCII.
#include "grep/case_fold.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace grepcom {

namespace {

// The Unicode blocks that hold characters with case; the rest of the code space has none, so
// the table is built from a few thousand characters instead of all of them.
constexpr std::pair<uint32_t, uint32_t> kCasedBlocks[] = {
    {0x0000, 0x02AF},   {0x0370, 0x058F},   {0x10A0, 0x10FF},   {0x13A0, 0x13FF},
    {0x1C80, 0x1CBF},   {0x1D00, 0x1FFF},   {0x2100, 0x218F},   {0x24B0, 0x24FF},
    {0x2C00, 0x2D2F},   {0xA640, 0xA69F},   {0xA720, 0xA7FF},   {0xAB50, 0xABBF},
    {0xFF00, 0xFF5F},   {0x10400, 0x104FF}, {0x10570, 0x105BF}, {0x10C80, 0x10CFF},
    {0x118A0, 0x118FF}, {0x16E40, 0x16E9F}, {0x1E900, 0x1E95F},
};

struct FoldTable {
  std::unordered_map<uint32_t, uint32_t> KeyOf;
  std::unordered_map<uint32_t, std::vector<uint32_t>> Members;
  std::vector<uint32_t> Cased;
};

uint32_t AsciiKey(uint32_t code) { return (code >= 'A' && code <= 'Z') ? code + 32 : code; }

FoldTable BuildTable() {
  FoldTable table;
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) {
    utf8 = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
  }
  for (auto [first, last] : kCasedBlocks) {
    if (utf8 == static_cast<locale_t>(0)) {
      last = 0x7F;
    }
    for (uint32_t code = first; code <= last; ++code) {
      uint32_t key = AsciiKey(code);
      if (code >= 0x80 && code != 0x130 && code != 0x131) {
        wint_t upper = towupper_l(static_cast<wint_t>(code), utf8);
        key = static_cast<uint32_t>(towlower_l(upper, utf8));
        if (key == 0x130 || key == 0x131) {
          key = code;
        }
      }
      // A character that is its own key joins when another character names it (above).
      if (key != code) {
        table.KeyOf[code] = key;
        auto& members = table.Members[key];
        if (members.empty()) {
          members.push_back(key);
          table.KeyOf[key] = key;
        }
        if (code != key) {
          members.push_back(code);
        }
      }
    }
    if (utf8 == static_cast<locale_t>(0)) {
      break;
    }
  }
  if (utf8 != static_cast<locale_t>(0)) {
    freelocale(utf8);
  }
  for (auto& [key, members] : table.Members) {
    std::sort(members.begin(), members.end());
    members.erase(std::unique(members.begin(), members.end()), members.end());
    if (members.size() > 1) {
      table.Cased.insert(table.Cased.end(), members.begin(), members.end());
    }
  }
  std::sort(table.Cased.begin(), table.Cased.end());
  table.Cased.erase(std::unique(table.Cased.begin(), table.Cased.end()), table.Cased.end());
  return table;
}

const FoldTable& Table() {
  static const FoldTable table = BuildTable();
  return table;
}

}  // namespace

std::vector<uint32_t> CaseOrbit(uint32_t code) {
  const FoldTable& table = Table();
  auto key = table.KeyOf.find(code);
  if (key == table.KeyOf.end()) {
    return {code};
  }
  return table.Members.at(key->second);
}

const std::vector<uint32_t>& CasedCharacters() { return Table().Cased; }

}  // namespace grepcom
