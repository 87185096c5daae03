// The style-check options: one switch per style letter, the indentation level, the maximum
// nesting level and the maximum line length, and the master switch under which the scanner
// calls its style checks at all. This unit is the only code that writes them; a build never
// calls it, so every check stays off.
#pragma once

#include <string>
#include <string_view>

namespace Stylesw {

// The master switch: the scanner runs its style checks only while it is on.
inline bool Style_Check = false;

inline bool Style_Check_Attribute_Casing = false;   // 'a': attribute names in mixed case
inline bool Style_Check_Blanks_At_End = false;      // 'b': no blanks at line ends
inline bool Style_Check_Comments = false;           // 'c': comment layout
inline bool Style_Check_Line_Terminators = false;   // 'd': only LF ends a line
inline bool Style_Check_End_Labels = false;         // 'e': end and exit labels
inline bool Style_Check_Form_Feeds = false;         // 'f': no form feeds or vertical tabs
inline bool Style_Check_Horizontal_Tabs = false;    // 'h': no horizontal tabs
inline bool Style_Check_If_Then_Layout = false;     // 'i': THEN on the line of its IF
inline bool Style_Check_Keyword_Casing = false;     // 'k': reserved words in lower case
inline bool Style_Check_Layout = false;             // 'l': layout
inline bool Style_Check_Standard_Casing = false;    // 'n': names of the standard package
inline bool Style_Check_Subprogram_Order = false;   // 'o': order of subprogram bodies
inline bool Style_Check_Pragma_Casing = false;      // 'p': pragma names in mixed case
inline bool Style_Check_References = false;         // 'r': casing of references
inline bool Style_Check_Separate_Specs = false;     // 's': separate declarations of subprograms
inline bool Style_Check_Tokens = false;             // 't': token spacing
inline bool Style_Check_Blank_Lines = false;        // 'u': no unnecessary blank lines
inline bool Style_Check_Extra_Parentheses = false;  // 'x': no redundant parentheses

// '1'..'9': tokens that start a line begin at a multiple of this column; 0 is off.
inline int Style_Check_Indentation = 0;

// 'L' and a number: the deepest nesting allowed, checked while the switch is on.
inline bool Style_Check_Max_Nesting_Level = false;
inline int Style_Max_Nesting_Level = 0;

// 'M' and a number, or 'm' for 79: the longest line allowed, checked while the switch is on.
inline bool Style_Check_Max_Line_Length = false;
inline int Style_Max_Line_Length = 0;

inline constexpr int Default_Max_Line_Length = 79;  // the length that 'm' sets
inline constexpr int Max_Nesting_Limit = 999;       // the largest number after 'L'
inline constexpr int Max_Line_Length_Limit = 32767; // the largest number after 'M'

// The letters of Set_Default_Style_Options.
inline constexpr std::string_view Default_Style_Letters = "3abcefhiklmnprst";

struct Set_Result {
  bool Success;
  // On failure, the 1-based position in the letters of the unknown character, or of the
  // 'L' or 'M' whose number is missing or too large; 0 on success.
  int Error_Position;
};

// Every style option off, the master switch included.
void Reset_Style_Options();

// Applies the letters from left to right ('N' turns every option off, ' ' is ignored). On
// success the master switch is set; on failure the options set before the offending
// character stay set and the master switch is left as it was.
Set_Result Set_Style_Options(std::string_view Letters);

// Reset, then Default_Style_Letters.
void Set_Default_Style_Options();

// The options in force as letters that Set_Style_Options accepts: the indentation digit,
// then the letters in alphabetical order, 'L' and 'M' with their numbers coming after 'l'
// ("3abcefhiklM79nprst" for the defaults). A level or length outside its range is an
// internal error.
std::string Style_Options_Text();

}  // namespace Stylesw
