// The replacement a user types, checked once and expanded for every match: literal text with
// \0..\9 standing for the match and its groups, \\ for a backslash and \c for the character c.
// With "Keep case" the replacement takes the case form of what it replaces: an all-capital match
// gets the replacement in capitals, a capitalised one the replacement with its first letter a
// capital, anything else the replacement as typed (so foo, Foo, FOO become bar, Bar, BAR for a
// replacement typed as "bar"). replace_plan.h runs it over each line's matches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/results/replace/replace_matcher.h"

class TReplacementText {
 public:
  // Checks TEXT against a search text with GROUP_COUNT groups; false with a message in ERROR for
  // a line end or NUL in it, a backslash at its end, or a group that does not exist.
  static bool Parse(std::string_view text, int group_count, TReplacementText& out,
                    std::string& error);

  // Whether the replacement refers to a group (\1..\9), so its matches need their groups.
  bool UsesGroups() const;

  // The replacement for MATCH in LINE.
  std::string Expand(std::string_view line, const TReplaceMatch& match, bool keep_case) const;

 private:
  struct TPart {
    std::string Literal;
    int Group = -1;  // -1: the literal
  };
  std::vector<TPart> Parts;
};

// REPLACEMENT in the case form of MATCHED (see above); characters are UTF-8 when valid, else
// bytes, cased by the C library's locale.
std::string KeepCase(std::string_view matched, std::string_view replacement);
