/*
 * Converts between a string of style letters and the global option variables, in both directions.
 * One table pairs each plain letter with the address of its Boolean, and parsing, resetting and
 * writing all go through it, while the indentation digit and the two numeric limits are handled by
 * hand beside it. Parsing writes each option as soon as its letter is read, so a failure part way
 * keeps the earlier ones.
 */
#include "core/stylesw.hpp"

#include <cstddef>
#include <iterator>

#include "core/char_tables.hpp"
#include "core/types.hpp"

namespace Stylesw {

namespace {

// The Boolean options with their letters, in the order in which their text is written.
struct Letter_Switch {
  char Letter;
  bool* Option;
};

// The rows must stay in ascending letter order, because Put_Letters_Before stops at the first
// letter that is not below its bound. 'm' has no row since it sets a number, not just a Boolean.
const Letter_Switch Letter_Switches[] = {
    {'a', &Style_Check_Attribute_Casing}, {'b', &Style_Check_Blanks_At_End},
    {'c', &Style_Check_Comments},         {'d', &Style_Check_Line_Terminators},
    {'e', &Style_Check_End_Labels},       {'f', &Style_Check_Form_Feeds},
    {'h', &Style_Check_Horizontal_Tabs},  {'i', &Style_Check_If_Then_Layout},
    {'k', &Style_Check_Keyword_Casing},   {'l', &Style_Check_Layout},
    {'n', &Style_Check_Standard_Casing},  {'o', &Style_Check_Subprogram_Order},
    {'p', &Style_Check_Pragma_Casing},    {'r', &Style_Check_References},
    {'s', &Style_Check_Separate_Specs},   {'t', &Style_Check_Tokens},
    {'u', &Style_Check_Blank_Lines},      {'x', &Style_Check_Extra_Parentheses},
};

bool* Switch_Of(char Letter) {
  for (const Letter_Switch& s : Letter_Switches) {
    if (s.Letter == Letter) return s.Option;
  }
  return nullptr;
}

using Char_Tables::Is_Digit;

// Reads the number that starts at Letters[Index], advancing Index past its digits; false
// when there is no digit or the number exceeds Limit.
bool Read_Number(std::string_view Letters, std::size_t& Index, int Limit, int& Value) {
  if (Index >= Letters.size() || !Is_Digit(Letters[Index])) return false;
  Value = 0;
  while (Index < Letters.size() && Is_Digit(Letters[Index])) {
    Value = 10 * Value + (Letters[Index] - '0');
    // Testing after each digit keeps the product small: with a limit of 32767, Value never exceeds
    // 327679 before the test, so a long run of digits cannot overflow.
    if (Value > Limit) return false;
    ++Index;
  }
  return true;
}

// Appends the letters of the options in force from Letter_Switches[Next] up to the first
// letter not below Stop.
void Put_Letters_Before(int Stop, std::size_t& Next, std::string& Text) {
  const std::size_t count = std::size(Letter_Switches);
  // Next belongs to the caller, so a second call goes on where the first one stopped.
  while (Next < count && Letter_Switches[Next].Letter < Stop) {
    if (*Letter_Switches[Next].Option) Text += Letter_Switches[Next].Letter;
    ++Next;
  }
}

}  // namespace

void Reset_Style_Options() {
  Style_Check = false;
  for (const Letter_Switch& s : Letter_Switches) *s.Option = false;
  Style_Check_Indentation = 0;
  Style_Check_Max_Nesting_Level = false;
  Style_Max_Nesting_Level = 0;
  Style_Check_Max_Line_Length = false;
  Style_Max_Line_Length = 0;
}

Set_Result Set_Style_Options(std::string_view Letters) {
  std::size_t index = 0;
  while (index < Letters.size()) {
    const char c = Letters[index];
    // Taken before Read_Number moves index, so that an error points at the letter: "3aM99999"
    // fails with position 3, that of 'M'.
    const int position = static_cast<int>(index) + 1;
    ++index;
    // A later digit replaces an earlier one, and '0' falls through to the failure at the end.
    if (c >= '1' && c <= '9') {
      Style_Check_Indentation = c - '0';
    } else if (c == ' ') {
      continue;
    } else if (c == 'L') {
      int level = 0;
      if (!Read_Number(Letters, index, Max_Nesting_Limit, level)) return {false, position};
      Style_Max_Nesting_Level = level;
      // "L0" is accepted and turns the check off, as "M0" does for the line length.
      Style_Check_Max_Nesting_Level = level != 0;
    } else if (c == 'M') {
      int length = 0;
      if (!Read_Number(Letters, index, Max_Line_Length_Limit, length)) return {false, position};
      Style_Max_Line_Length = length;
      Style_Check_Max_Line_Length = length != 0;
    } else if (c == 'N') {
      Reset_Style_Options();
    } else if (c == 'm') {
      Style_Max_Line_Length = Default_Max_Line_Length;
      Style_Check_Max_Line_Length = true;
    } else if (bool* option = Switch_Of(c)) {
      *option = true;
    } else {
      return {false, position};
    }
  }
  // Reached for an empty string too, which therefore switches the master switch on and nothing
  // else.
  Style_Check = true;
  return {true, 0};
}

void Set_Default_Style_Options() {
  Reset_Style_Options();
  Set_Style_Options(Default_Style_Letters);
}

std::string Style_Options_Text() {
  // A level of 10 or more would not give a single digit character below.
  Types::Internal_Check(Style_Check_Indentation >= 0 && Style_Check_Indentation <= 9,
                        "style indentation level outside 0 .. 9");
  Types::Internal_Check(Style_Max_Nesting_Level >= 0 && Style_Max_Nesting_Level <= Max_Nesting_Limit,
                        "style nesting level outside 0 .. 999");
  Types::Internal_Check(
      Style_Max_Line_Length >= 0 && Style_Max_Line_Length <= Max_Line_Length_Limit,
      "style line length outside 0 .. 32767");
  std::string text;
  if (Style_Check_Indentation != 0) text += static_cast<char>('0' + Style_Check_Indentation);
  std::size_t next = 0;
  // Stopping before 'm' leaves room for the 'L' and 'M' parts right after 'l'.
  Put_Letters_Before('m', next, text);
  if (Style_Check_Max_Nesting_Level) text += "L" + std::to_string(Style_Max_Nesting_Level);
  if (Style_Check_Max_Line_Length) text += "M" + std::to_string(Style_Max_Line_Length);
  Put_Letters_Before('z' + 1, next, text);
  return text;
}

}  // namespace Stylesw
