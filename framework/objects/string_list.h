// String lists: texts looked up by a 16-bit key, as the resource holds its hints, messages and
// version history. TStringList is the read-only list that the program loads; TStrListMaker is
// what the resource builder fills with Put and stores. Both are written under the one type
// number otStringList, and a stored maker loads back as a TStringList.
//
// Stored form: the number of entries (16 bits), then for each entry in ascending key order its
// key (16 bits) and its text as a counted string (cut to 255 bytes). Load refuses a count that
// the bytes left in the stream cannot hold (stReadError); a key stored twice keeps the later
// text.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "framework/objects/stream.h"
#include "framework/objects/streamable.h"

class TStringList : public TStreamable {
 public:
  explicit TStringList(TStream& S);

  // The text stored under KEY; empty when the list holds no such key.
  std::string Get(uint16_t Key) const;
  bool Contains(uint16_t Key) const { return Strings.count(Key) != 0; }
  int Count() const { return static_cast<int>(Strings.size()); }

  void Store(TStream& S) const override;

 protected:
  TStringList() = default;

  std::map<uint16_t, std::string> Strings;
};

class TStrListMaker : public TStringList {
 public:
  TStrListMaker() = default;

  // Adds TEXT (cut to 255 bytes) under KEY; a later Put of the same key replaces it.
  void Put(uint16_t Key, std::string_view Text);
};
