// Status-line data: a status definition holds the items the status line shows and binds while the
// focused view's help context lies in its range Min..Max; an item is a text with "~" around its
// key name, the key code and the command it sends. An item without text binds the key without
// showing anything. Definitions are built as tables with the chained operators below, e.g.
//   *new TStatusDef(0, 0xFFFF) + *new TStatusItem("~Alt-X~ Exit", kbAltX, cmQuit) + *next def
// and are shown by TStatusLine (status_line.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class TStatusItem {
 public:
  TStatusItem(std::string_view aText, uint16_t aKeyCode, uint16_t aCommand,
              TStatusItem* aNext = nullptr)
      : Next(aNext), Text(aText), KeyCode(aKeyCode), Command(aCommand) {}
  TStatusItem(const TStatusItem&) = delete;
  TStatusItem& operator=(const TStatusItem&) = delete;

  TStatusItem* Next = nullptr;
  std::string Text;
  uint16_t KeyCode = 0;
  uint16_t Command = 0;
};

class TStatusDef {
 public:
  TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItem* someItems = nullptr,
             TStatusDef* aNext = nullptr)
      : Next(aNext), Min(aMin), Max(aMax), Items(someItems) {}
  // Deletes its items; the following definitions belong to whoever holds the chain.
  ~TStatusDef();
  TStatusDef(const TStatusDef&) = delete;
  TStatusDef& operator=(const TStatusDef&) = delete;

  bool Covers(uint16_t helpCtx) const { return helpCtx >= Min && helpCtx <= Max; }
  TStatusDef* LastInChain();

  TStatusDef* Next = nullptr;
  uint16_t Min = 0;
  uint16_t Max = 0;
  TStatusItem* Items = nullptr;
};

// Deletes a chain of definitions with their items.
void DisposeStatusDefs(TStatusDef* defs);

// Adds the item to the items of the last definition of the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusItem& s2);
// Puts S2 (and what follows it) after the last definition of the chain.
TStatusDef& operator+(TStatusDef& s1, TStatusDef& s2);
