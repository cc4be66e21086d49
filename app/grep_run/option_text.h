// The text forms of the search options record: GREP's option argument built from the option
// word and the word-character set, and the "SSSS:OOOO" address text that tells siphonex where
// the record is.
#pragma once

#include <cstdint>
#include <string>

#include "app/grep_run/search_options.h"

// Four upper-case hexadecimal digits, most significant first.
std::string HexWord(std::uint16_t value);

// HexWord(segment) + ":" + HexWord(offset).
std::string HexAddress(std::uint16_t segment, std::uint16_t offset);

// Appends the option's letter, followed by "-" when its bit is clear in flags.
void AddOption(std::string& text, std::uint16_t flags, std::uint16_t bit, char letter);

// With w on, the word-character set must be empty or one bracket set and nothing else: what
// follows a set in GREP's option argument is read as more option letters. Returns "" when the
// set can go to GREP, else why not.
std::string WordSetProblem(const TSearchOptions& options);

// " -" and then every option bit's letter in GREP's order; with w on, the word set right behind
// the w.
std::string OptionText(const TSearchOptions& options);
