#include "core/char_tables.hpp"

#include <initializer_list>

#include "core/options.hpp"

namespace Char_Tables {

namespace {

constexpr unsigned char Blank = ' ';
constexpr unsigned char Escape = 27;
constexpr unsigned char Wide_Char_Bracket = '[';
constexpr std::uint8_t Last_Escape_Encoding = 1;  // the methods under which ESC starts a code

// Codes First .. Last are identifier characters that fold to First_Upper .. onwards; a range
// whose letters fold to themselves has First_Upper = First.
struct Fold_Range {
  // All three are inclusive codes, and the range keeps one constant distance to its upper-case
  // forms. Letters whose partners do not run in step need entries of their own.
  unsigned char First;
  unsigned char Last;
  unsigned char First_Upper;
};

constexpr Fold_Range Self(unsigned char First, unsigned char Last) { return {First, Last, First}; }
constexpr Fold_Range Self(unsigned char Code) { return {Code, Code, Code}; }
constexpr Fold_Range Fold(unsigned char First, unsigned char Last, unsigned char First_Upper) {
  return {First, Last, First_Upper};
}
constexpr Fold_Range Fold(unsigned char Code, unsigned char Upper) { return {Code, Code, Upper}; }

using Fold_Ranges = std::initializer_list<Fold_Range>;

// The lower half, alike in every set; every code it does not list is no identifier character.
constexpr Fold_Ranges Lower_Half = {Self('0', '9'), Self('A', 'Z'), Self('_'), Fold('a', 'z', 'A')};

// The upper halves of the ten sets.
constexpr Fold_Ranges Upper_Half_P = {
    Self(0x80), Self(0x83), Self(0x85), Self(0x88, 0x90), Self(0x92, 0x93), Self(0x95, 0x9A),
    Self(0xA0, 0xA3), Self(0xA5, 0xA7), Self(0xE0, 0xEB), Self(0xED, 0xEE), Self(0xFC),
    Fold(0x81, 0x9A), Fold(0x82, 0x90), Fold(0x84, 0x8E), Fold(0x86, 0x8F), Fold(0x87, 0x80),
    Fold(0x91, 0x92), Fold(0x94, 0x99), Fold(0xA4, 0xA5)};

// 0xD7 and 0xF7, the multiplication and division signs, are left out and so stay blanks. 0xFF
// folds to itself because its capital has no code in this set. Example: 0xE9 gives 0xC0 + 9 =
// 0xC9.
constexpr Fold_Ranges Upper_Half_L1 = {Self(0xC0, 0xD6), Self(0xD8, 0xDF), Self(0xFF),
                                       Fold(0xE0, 0xF6, 0xC0), Fold(0xF8, 0xFE, 0xD8)};

constexpr Fold_Ranges Upper_Half_L2 = {
    Self(0xA1), Self(0xA3), Self(0xA5, 0xA6), Self(0xA9, 0xAC), Self(0xAE, 0xAF),
    Self(0xC0, 0xD6), Self(0xD8, 0xDF), Fold(0xB1, 0xA1), Fold(0xB3, 0xA3),
    Fold(0xB5, 0xB6, 0xA5), Fold(0xB9, 0xBC, 0xA9), Fold(0xBE, 0xBF, 0xAE),
    Fold(0xE0, 0xF6, 0xC0), Fold(0xF8, 0xFF, 0xD8)};

// 0xC3 and 0xD0 are no letters here, nor are 0xE3 and 0xF0, which would be their partners; that is
// why the ranges are split at these codes.
constexpr Fold_Ranges Upper_Half_L3 = {
    Self(0xA1), Self(0xA5, 0xA6), Self(0xA9, 0xAC), Self(0xAF), Self(0xC0, 0xC2),
    Self(0xC4, 0xCF), Self(0xD1, 0xD6), Self(0xD8, 0xDE), Fold(0xB1, 0xA1),
    Fold(0xB5, 0xB6, 0xA5), Fold(0xB9, 0xBC, 0xA9), Fold(0xBF, 0xAF), Fold(0xE0, 0xE2, 0xC0),
    Fold(0xE4, 0xEF, 0xC4), Fold(0xF1, 0xF6, 0xD1), Fold(0xF8, 0xFE, 0xD8)};

constexpr Fold_Ranges Upper_Half_L4 = {
    Self(0xA1), Self(0xA3), Self(0xA5, 0xA6), Self(0xA9, 0xAC), Self(0xAE), Self(0xC0, 0xD6),
    Self(0xD8, 0xDE), Fold(0xB1, 0xA1), Fold(0xB3, 0xA3), Fold(0xB5, 0xB6, 0xA5),
    Fold(0xB9, 0xBC, 0xA9), Fold(0xBE, 0xAE), Fold(0xE0, 0xF6, 0xC0), Fold(0xF8, 0xFE, 0xD8)};

// Two distances apply: 0xD0 to 0xEF lie 0x20 above their capitals, the codes from 0xF1 on lie 0x50
// above theirs.
constexpr Fold_Ranges Upper_Half_C5 = {Self(0xA1, 0xAC), Self(0xAE, 0xCF), Fold(0xD0, 0xEF, 0xB0),
                                       Fold(0xF1, 0xFC, 0xA1), Fold(0xFE, 0xFF, 0xAE)};

// 0xBE folds upwards, to 0xFF, so a lower-case letter need not have a higher code than its
// capital.
constexpr Fold_Ranges Upper_Half_L9 = {
    Self(0xA6), Self(0xB4), Self(0xBC), Self(0xC0, 0xD6), Self(0xD8, 0xDF), Self(0xFF),
    Fold(0xA8, 0xA6), Fold(0xB8, 0xB4), Fold(0xBD, 0xBC), Fold(0xBE, 0xFF),
    Fold(0xE0, 0xF6, 0xC0), Fold(0xF8, 0xFE, 0xD8)};

// Partners lie in both directions and at irregular distances, as 0x81 to 0x9A but 0x87 to 0x80,
// hence the many single entries.
constexpr Fold_Ranges Upper_Half_P8 = {
    Self(0x80), Self(0x8E, 0x90), Self(0x92), Self(0x98, 0x9A), Self(0xA5, 0xA7),
    Self(0xB5, 0xB7), Self(0xC7), Self(0xD1, 0xD8), Self(0xDE), Self(0xE0, 0xE5),
    Self(0xE8, 0xEB), Self(0xED), Fold(0x81, 0x9A), Fold(0x82, 0x90), Fold(0x83, 0xB6),
    Fold(0x84, 0x8E), Fold(0x85, 0xB7), Fold(0x86, 0x8F), Fold(0x87, 0x80),
    Fold(0x88, 0x8A, 0xD2), Fold(0x8B, 0xD8), Fold(0x8C, 0xD7), Fold(0x8D, 0xDE),
    Fold(0x91, 0x92), Fold(0x93, 0xE2), Fold(0x94, 0x99), Fold(0x95, 0xE3),
    Fold(0x96, 0x97, 0xEA), Fold(0xA0, 0xB5), Fold(0xA1, 0xD6), Fold(0xA2, 0xE0),
    Fold(0xA3, 0xE9), Fold(0xA4, 0xA5), Fold(0xC6, 0xC7), Fold(0xD0, 0xD1), Fold(0xE7, 0xE8),
    Fold(0xEC, 0xED)};

constexpr Fold_Ranges Upper_Half_F = {Self(0x80, 0xFF)};

constexpr Fold_Ranges Upper_Half_N = {};

enum Set_Index { SET_L1, SET_L2, SET_L3, SET_L4, SET_C5, SET_L9, SET_P, SET_P8, SET_F, SET_N,
                 SET_COUNT };

// Indexed by Set_Index, so the order here must be that of the enumerators. A swapped pair would
// still compile and give two sets each other's letters.
constexpr Fold_Ranges Upper_Halves[SET_COUNT] = {Upper_Half_L1, Upper_Half_L2, Upper_Half_L3,
                                                 Upper_Half_L4, Upper_Half_C5, Upper_Half_L9,
                                                 Upper_Half_P,  Upper_Half_P8, Upper_Half_F,
                                                 Upper_Half_N};

Fold_Table Fold_Tables[SET_COUNT];

// The tables in force: all zero until a set is selected.
Fold_Table Upper_In_Force{};
Fold_Table Lower_In_Force{};
std::array<bool, 256> Identifier_In_Force{};

// Plain char may be signed: a letter such as 0xE9 would then be -23 and index before the table.
// The cast makes it 233.
unsigned char Code_Of(char C) { return static_cast<unsigned char>(C); }

void Apply_Ranges(Fold_Table& Table, Fold_Ranges Ranges) {
  for (const Fold_Range& r : Ranges) {
    // The counter is an int because a range may end at 0xFF; an unsigned char would wrap to 0
    // there and the loop would not end.
    for (int c = r.First; c <= r.Last; ++c) {
      // The offset within the range carries over: for Fold('a', 'z', 'A'), 'c' is 2 past 'a' and
      // gets 'A' + 2 = 'C'.
      Table[c] = static_cast<unsigned char>(r.First_Upper + (c - r.First));
    }
  }
}

Set_Index Set_Of(char Code) {
  switch (Code) {
    case '1':
    // Shares the Latin-1 table; 'w' differs from '1' just in Build_Identifier_Chars, where ESC may
    // be added.
    case 'w': return SET_L1;
    case '2': return SET_L2;
    case '3': return SET_L3;
    case '4': return SET_L4;
    case '5': return SET_C5;
    case '9': return SET_L9;
    case 'p': return SET_P;
    case '8': return SET_P8;
    case 'f': return SET_F;
    default: return SET_N;
  }
}

// Each upper-case letter gets as lower-case partner the highest code that folds to it.
void Build_Lower_Fold() {
  // The copy settles the letters without a partner, which keep themselves. The loop then corrects
  // both the letters that fold and the codes that are no identifier characters.
  Lower_In_Force = Upper_In_Force;
  for (int c = 0; c < 256; ++c) {
    if (Upper_In_Force[c] != c) {
      Lower_In_Force[Upper_In_Force[c]] = static_cast<unsigned char>(c);
      // Replaces the copied upper-case form, or the copied blank, by the code itself: 'a' stays
      // 'a' and '+' stays '+'.
      Lower_In_Force[c] = static_cast<unsigned char>(c);
    }
  }
  // Each non-identifier code has a blank as its upper entry, so the loop also stored those codes
  // as the blank's partner. This puts the blank back.
  Lower_In_Force[Blank] = Blank;
}

void Build_Identifier_Chars(char Code) {
  // A blank entry is the mark of a non-identifier, so no range may list the blank or fold to it.
  for (int c = 0; c < 256; ++c) Identifier_In_Force[c] = Upper_In_Force[c] != Blank;
  Identifier_In_Force[Wide_Char_Bracket] = true;
  if (Code == 'w' && Options::Wide_Character_Encoding_Method <= Last_Escape_Encoding) {
    Identifier_In_Force[Escape] = true;
  }
}

}  // namespace

void Initialize() {
  // The fold tables follow from constant ranges alone: built at the first start of a
  // process, they serve every later one.
  static bool filled = false;
  if (!filled) Fill_Fold_Tables();
  filled = true;
  Upper_In_Force = Fold_Table{};
  Lower_In_Force = Fold_Table{};
  Identifier_In_Force.fill(false);
}

void Fill_Fold_Tables() {
  for (int set = 0; set < SET_COUNT; ++set) {
    // The blanks come first, as the ranges overwrite just the codes they list.
    Fold_Tables[set].fill(Blank);
    Apply_Ranges(Fold_Tables[set], Lower_Half);
    Apply_Ranges(Fold_Tables[set], Upper_Halves[set]);
  }
}

const Fold_Table& Fold_Table_For(char Code) { return Fold_Tables[Set_Of(Code)]; }

void Select_Character_Set() {
  const char code = Options::Identifier_Character_Set;
  // The two builders read Upper_In_Force, so it has to be in place before they run.
  Upper_In_Force = Fold_Table_For(code);
  Build_Lower_Fold();
  Build_Identifier_Chars(code);
}

char Fold_Upper(char C) { return static_cast<char>(Upper_In_Force[Code_Of(C)]); }
char Fold_Lower(char C) { return static_cast<char>(Lower_In_Force[Code_Of(C)]); }
bool Identifier_Char(char C) { return Identifier_In_Force[Code_Of(C)]; }

bool Has_Upper_Form(char C) { return Fold_Upper(C) != C; }
bool Has_Lower_Form(char C) { return Fold_Lower(C) != C; }

}  // namespace Char_Tables
