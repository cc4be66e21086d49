// Terminal input bytes into keys and mouse reports, with no terminal involved: the ncursesw
// terminal feeds it what it reads, the memory terminal what a test types, the fuzzer anything.
// It knows the sequences of xterm and its kin (CSI and SS3 keys with modifiers, the Linux
// console's function keys, SGR and X10 mouse reports), reads the terminal's string replies (OSC,
// DCS, APC, PM: up to ST or BEL) whole and drops them, and turns ESC before a key into Alt when
// both came in one read (the way a terminal sends Alt); an ESC that ended a read is the Esc key
// before the next read's key. A lone ESC stays pending until the caller says no more bytes came
// in time (Next with flush).
// Key codes come from key_table.h; mouse reports go on to the mouse tracker.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/event.h"
#include "framework/core/point.h"

// One mouse report as the terminal sent it, before buttons are reversed or clicks judged.
struct TMouseReport {
  enum TAction : uint8_t { Press, Release, Move, Wheel };
  TAction Action = Move;
  TPoint Where;                  // cell, counted from 0
  uint8_t Button = 0;            // mbLeftButton, mbRightButton, mbMiddleButton or 0 (none)
  int WheelDelta = 0;            // -1 up, +1 down
  uint16_t ControlKeyState = 0;  // kbShift, kbCtrlShift, kbAltShift
};

enum class TInputKind : uint8_t { Key, Mouse };

struct TInputItem {
  TInputKind Kind = TInputKind::Key;
  TKeyDownEvent KeyDown;
  TMouseReport Mouse;
};

class TInputDecoder {
 public:
  // Appends the bytes of one read from the terminal.
  void Feed(std::string_view bytes);

  // Takes the next complete item. False when nothing complete is left; the bytes of an
  // unfinished sequence stay for the next Feed. With FLUSH (the caller waited the escape delay
  // and nothing came) they are resolved instead: a lone ESC is the Esc key, ESC and one byte is
  // Alt with that key, and a cut-off longer sequence is dropped.
  bool Next(TInputItem& item, bool flush = false);

  // True while bytes of an unfinished sequence wait.
  bool Pending() const { return Start < Buffer.size(); }

 private:
  enum class TParse : uint8_t { Item, Skip, Incomplete };
  TParse Parse(std::string_view s, TInputItem& item, std::size_t& used, bool flush) const;
  TParse ParseEscape(std::string_view s, TInputItem& item, std::size_t& used, bool flush) const;
  // S starts with ESC [ or ESC O; EXTRA is added to the shift state of the key.
  TParse ParseCsi(std::string_view s, TInputItem& item, std::size_t& used, uint16_t extra) const;
  TParse ParseSs3(std::string_view s, TInputItem& item, std::size_t& used, uint16_t extra) const;
  // S starts with ESC and the introducer of a control string (] P _ ^).
  TParse ParseString(std::string_view s, TInputItem& item, std::size_t& used, bool flush) const;
  // True when a read ended after the first OFFSET bytes of what is left to parse.
  bool ReadEndsAt(std::size_t offset) const;
  TParse ParseChar(std::string_view s, TInputItem& item, std::size_t& used, bool flush,
                   bool alt) const;

  std::string Buffer;
  std::size_t Start = 0;
  // Where in Buffer the reads after the first began, in order.
  std::vector<std::size_t> ReadStarts;
};
