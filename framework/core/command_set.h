// A set of command numbers, the framework's record of which commands are enabled. Covers the
// whole 16-bit range; menus, the status line and buttons follow the application's set.
#pragma once

#include <bitset>
#include <cstdint>

class TCommandSet {
 public:
  TCommandSet() = default;

  bool Has(uint16_t cmd) const { return Bits[cmd]; }
  bool IsEmpty() const { return Bits.none(); }
  void EnableCmd(uint16_t cmd) { Bits.set(cmd); }
  void DisableCmd(uint16_t cmd) { Bits.reset(cmd); }
  void EnableCmd(const TCommandSet& s) { Bits |= s.Bits; }
  void DisableCmd(const TCommandSet& s) { Bits &= ~s.Bits; }
  // Enables every command (the application's starting state).
  void EnableAll() { Bits.set(); }

  TCommandSet& operator+=(uint16_t cmd) {
    EnableCmd(cmd);
    return *this;
  }
  TCommandSet& operator-=(uint16_t cmd) {
    DisableCmd(cmd);
    return *this;
  }
  friend TCommandSet operator&(const TCommandSet& a, const TCommandSet& b) {
    TCommandSet r;
    r.Bits = a.Bits & b.Bits;
    return r;
  }
  friend TCommandSet operator|(const TCommandSet& a, const TCommandSet& b) {
    TCommandSet r;
    r.Bits = a.Bits | b.Bits;
    return r;
  }
  friend bool operator==(const TCommandSet& a, const TCommandSet& b) = default;

 private:
  std::bitset<65536> Bits;
};
