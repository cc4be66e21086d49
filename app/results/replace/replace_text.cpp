// The replacement's parser, its expansion and the case mapping of Keep case; see replace_text.h.
#include "app/results/replace/replace_text.h"

#include <cstdint>
#include <cwctype>

#include "grep/utf8.h"

namespace {

// The next character of TEXT at POS (a byte that is not UTF-8 counts as itself).
std::uint32_t NextCharacter(std::string_view text, std::size_t& pos, bool& valid) {
  std::uint32_t code = 0;
  const std::size_t length = grepcom::DecodeUtf8(text.substr(pos), code);
  // A length of 0 means the bytes are not UTF-8. One byte is taken all the same, so the callers'
  // loops always move on. POS must be below the text's size, which both loops check. The unsigned
  // cast keeps byte 0xFF at 255 instead of a negative value.
  if (length == 0) {
    valid = false;
    return static_cast<unsigned char>(text[pos++]);
  }
  valid = true;
  pos += length;
  return code;
}

enum class TCaseForm { AsTyped, Capitals, Capitalised };

// Only characters with another case count, so FOO_2 has three letters, all upper, and is Capitals,
// while 123 has none and stays AsTyped.
TCaseForm FormOf(std::string_view matched) {
  int cased = 0;
  int upper = 0;
  bool first_upper = false;
  bool rest_lower = true;
  for (std::size_t pos = 0; pos < matched.size();) {
    bool valid = true;
    const std::uint32_t code = NextCharacter(matched, pos, valid);
    // Such a byte is no letter: 0xFF passed on would be taken for the character U+00FF.
    if (!valid && code >= 0x80) {
      continue;
    }
    const auto wide = static_cast<wint_t>(code);
    const bool is_upper = std::towlower(wide) != wide;
    const bool is_lower = std::towupper(wide) != wide;
    if (!is_upper && !is_lower) {
      continue;
    }
    // The first letter need not be the first character: _Foo counts as capitalised.
    if (cased == 0) {
      first_upper = is_upper;
    } else if (is_upper) {
      rest_lower = false;
    }
    ++cased;
    upper += is_upper ? 1 : 0;
  }
  // A single capital fits both forms; asking for two letters makes F turn bar into Bar, not BAR.
  if (cased >= 2 && upper == cased) {
    return TCaseForm::Capitals;
  }
  if (first_upper && rest_lower) {
    return TCaseForm::Capitalised;
  }
  return TCaseForm::AsTyped;
}

}  // namespace

bool TReplacementText::Parse(std::string_view text, int group_count, TReplacementText& out,
                             std::string& error) {
  // OUT may be reused. After a refusal it can hold the parts read so far, so it is meant for use
  // only when Parse returns true.
  out.Parts.clear();
  std::string literal;
  for (std::size_t pos = 0; pos < text.size(); ++pos) {
    const char c = text[pos];
    if (c == '\n' || c == '\r') {
      error = "The replacement may not hold a line end.";
      return false;
    }
    if (c == '\0') {
      error = "The replacement may not hold a NUL character.";
      return false;
    }
    if (c != '\\') {
      literal += c;
      continue;
    }
    // This check keeps the read of the next character within the text.
    if (pos + 1 == text.size()) {
      error = "The replacement ends in a lone \\; write \\\\ for a backslash.";
      return false;
    }
    const char next = text[++pos];
    // Only one digit is read, so \12 is group 1 followed by a literal 2. \0 needs no groups in the
    // search.
    if (next >= '0' && next <= '9') {
      const int group = next - '0';
      if (group > group_count) {
        error = "The replacement refers to group " + std::to_string(group) + ", but the search " +
                (group_count == 0 ? std::string("text has no groups.")
                                  : "text has only " + std::to_string(group_count) + ".");
        return false;
      }
      // The text gathered so far goes in before the group, which keeps the parts in typed order:
      // \2=\1 becomes group 2, "=", group 1.
      if (!literal.empty()) {
        out.Parts.push_back(TPart{std::move(literal), -1});
        literal.clear();
      }
      out.Parts.push_back(TPart{std::string(), group});
      continue;
    }
    // The character after a backslash skips the checks at the loop's top, so they are repeated
    // here.
    if (next == '\n' || next == '\r' || next == '\0') {
      error = "The replacement may not hold a line end or a NUL character.";
      return false;
    }
    // Any other escaped character stands for itself: \n is the letter n.
    literal += next;
  }
  if (!literal.empty()) {
    out.Parts.push_back(TPart{std::move(literal), -1});
  }
  return true;
}

bool TReplacementText::UsesGroups() const {
  for (const TPart& part : Parts) {
    // Group 0 is the whole match, known without splitting it into groups.
    if (part.Group > 0) {
      return true;
    }
  }
  return false;
}

std::string TReplacementText::Expand(std::string_view line, const TReplaceMatch& match,
                                     bool keep_case) const {
  std::string result;
  for (const TPart& part : Parts) {
    if (part.Group < 0) {
      result += part.Literal;
      continue;
    }
    const auto index = static_cast<std::size_t>(part.Group);
    // A group that took no part adds nothing. The offsets count in LINE, so it must be the line
    // that was matched.
    if (index < match.Groups.size() && match.Groups[index].Set) {
      result += line.substr(match.Groups[index].Offset, match.Groups[index].Length);
    }
  }
  // The form comes from the whole match and is applied to the whole expansion, text copied from
  // groups included.
  if (keep_case && !match.Groups.empty()) {
    const TGroupSpan& whole = match.Groups[0];
    return KeepCase(line.substr(whole.Offset, whole.Length), result);
  }
  return result;
}

std::string KeepCase(std::string_view matched, std::string_view replacement) {
  const TCaseForm form = FormOf(matched);
  if (form == TCaseForm::AsTyped) {
    return std::string(replacement);
  }
  std::string result;
  bool first_done = false;
  for (std::size_t pos = 0; pos < replacement.size();) {
    const std::size_t start = pos;
    bool valid = true;
    const std::uint32_t code = NextCharacter(replacement, pos, valid);
    // The raw byte is copied, since encoding its value as a character would change it into two
    // bytes.
    if (!valid) {
      result.append(replacement.substr(start, pos - start));
      continue;
    }
    const auto wide = static_cast<wint_t>(code);
    const bool cased = std::towupper(wide) != wide || std::towlower(wide) != wide;
    std::uint32_t mapped = code;
    // Letters are only raised, never lowered: Foo with newName gives NewName. Signs before the
    // first letter do not use up its capital.
    if (form == TCaseForm::Capitals || (cased && !first_done)) {
      mapped = static_cast<std::uint32_t>(std::towupper(wide));
    }
    first_done = first_done || cased;
    grepcom::AppendUtf8(result, mapped);
  }
  return result;
}
