// Which 8-bit characters are letters of identifiers, and how letters change case. Ten fixed
// fold tables exist, one per identifier character set; one of them is selected for the run
// and gives the three tables in force that the scanner and the casing routines read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Char_Tables {

// Entry C: the upper-case form of C when C is an identifier character (C itself when it
// has no other form), a blank when C is not an identifier character.
using Fold_Table = std::array<unsigned char, 256>;

// The unit's start-up: builds the ten fold tables.
void Initialize();

// Builds the ten fold tables (run by Initialize).
void Fill_Fold_Tables();

// The fold table that a character-set code selects: '1' or 'w' (Latin-1), '2', '3', '4',
// '9' (further Latin sets), '5' (Cyrillic), 'p' (the PC code page of the host, the set of
// every run), '8' (the other PC code page), 'f' (every upper-half code a letter that folds
// to itself); any other code selects the table without upper-half letters.
const Fold_Table& Fold_Table_For(char Code);

// Builds the tables in force from the set named by Options::Identifier_Character_Set (and,
// for 'w', Options::Wide_Character_Encoding_Method). Until it runs, no character is an
// identifier character.
void Select_Character_Set();

// The control characters that the rules of project files and paths name.
inline constexpr char HT = 9;   // horizontal tab
inline constexpr char LF = 10;  // line feed
inline constexpr char VT = 11;  // vertical tab
inline constexpr char FF = 12;  // form feed
inline constexpr char CR = 13;  // carriage return

// The decimal digits '0' to '9', whatever the character set.
constexpr bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

// 'A'..'Z' folded to 'a'..'z', whatever the character set: for fixed ASCII words and
// suffixes that any letter case may spell.
constexpr char Ascii_Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }
constexpr bool Equal_Ignoring_Ascii_Case(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t k = 0; k < A.size(); ++k) {
    if (Ascii_Lower(A[k]) != Ascii_Lower(B[k])) return false;
  }
  return true;
}

// The tables in force.
// The upper-case form of an identifier character; a blank for any other character.
char Fold_Upper(char C);
// The lower-case partner of an upper-case letter; C itself for any other character.
char Fold_Lower(char C);
// True for the identifier characters, for '[' (which opens an encoded wide character) and,
// under set 'w' with the escape encoding, for ESC.
bool Identifier_Char(char C);

// Fold_Upper (C) differs from C: a lower-case letter, and any character that is not an
// identifier character (its entry is a blank), the blank excepted.
bool Has_Upper_Form(char C);
// Fold_Lower (C) differs from C: an upper-case letter with a lower-case partner.
bool Has_Lower_Form(char C);

}  // namespace Char_Tables
