// Letter casing of names: recasing the text of the names work buffer, as messages show
// names and reserved words, and telling which casing a text is written in. Which
// characters are letters and what their other forms are come from the character set in
// force (Char_Tables).
#pragma once

#include <cstdint>
#include <string_view>

namespace Name_Casing {

// MIXED_CASE: upper case at the start of each word, lower case elsewhere; a word starts
// after "_" or any character that is no identifier character. Stored as a byte, in this
// order.
enum class Letter_Casing : std::uint8_t { ALL_UPPER_CASE, ALL_LOWER_CASE, MIXED_CASE, UNKNOWN };

// Recases Namet::Name_Work_Buffer in place to Casing, or to Default when Casing is
// UNKNOWN. Encoded wide characters, and a "[" or escape that starts none, are left as
// they are and count as letters of their word.
void Apply_Casing(Letter_Casing Casing, Letter_Casing Default);

// Apply_Casing (ALL_UPPER_CASE, MIXED_CASE).
void Upper_Case_Buffer();

// The casing that S is written in: ALL_LOWER_CASE for a text without upper-case letters
// (the empty text too), UNKNOWN when no letter stands inside a word or when the letters
// fit no casing.
Letter_Casing Detect_Casing(std::string_view S);

}  // namespace Name_Casing
