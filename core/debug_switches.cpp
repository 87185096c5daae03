/*
 * Keeps two independent arrays of on/off flags, with one character-to-index mapping shared by
 * setters and readers, so both agree on the slot.
 */
#include "core/debug_switches.hpp"

#include <array>

namespace Debug_Switches {

namespace {

std::array<bool, Flag_Count + 1> First_Table{};   // index 0 unused
std::array<bool, Flag_Count + 1> Second_Table{};

constexpr int Letters = 26;

// Examples: 'c' gives 3, 'C' gives 3 + 26 = 29, '2' gives 2 + 52 = 54, and '?' falls to 26.
int Index_Of(char C) {
  if (C >= 'a' && C <= 'z') return C - 'a' + 1;
  if (C >= 'A' && C <= 'Z') return C - 'A' + 1 + Letters;
  if (C >= '1' && C <= '9') return C - '1' + 1 + 2 * Letters;
  return 'z' - 'a' + 1;
}

}  // namespace

void Set_Flag(char C, bool Value) { First_Table[Index_Of(C)] = Value; }
void Set_Second_Flag(char C, bool Value) { Second_Table[Index_Of(C)] = Value; }
bool Flag(char C) { return First_Table[Index_Of(C)]; }
bool Second_Flag(char C) { return Second_Table[Index_Of(C)]; }

void Reset() {
  First_Table.fill(false);
  Second_Table.fill(false);
}

}  // namespace Debug_Switches
