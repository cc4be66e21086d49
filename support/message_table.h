// The program's stored messages: a TMessageTable holds the "StringTable" string list of the
// program's resource (program_resource.h). The application reads its own when it starts and the
// start-up checks that one can be read; nothing of it is program-wide. ReadMessage is the lookup
// that gives a fixed text while there is no table.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/objects/resource_file.h"
#include "framework/objects/string_list.h"

class TMessageTable {
 public:
  // The "StringTable" of RESOURCE; null when nothing (or something other than a string list) is
  // stored under that key.
  static std::unique_ptr<TMessageTable> Load(TResourceFile& Resource);
  explicit TMessageTable(std::unique_ptr<TStringList> list) : List(std::move(list)) {}

  // The text for KEY; "" when the table holds no such key.
  std::string Get(uint16_t Key) const { return List->Get(Key); }

 private:
  std::unique_ptr<TStringList> List;
};

// TABLE's text for KEY ("" when it holds no such key), or "cannot read string" while TABLE is
// null.
std::string ReadMessage(const TMessageTable* Table, uint16_t Key);

// What the start-up writes, with a line end, when there is no message table.
inline constexpr const char* kMessageTableFailure = "Can not open the Resource files correctly !";
