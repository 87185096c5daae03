// The two tables of debug flags, indexed by a character: 'a'..'z' are flags 1 to 26,
// 'A'..'Z' 27 to 52 and '1'..'9' 53 to 61. All are off in every build.
#pragma once

namespace Debug_Switches {

inline constexpr int Flag_Count = 61;

// Sets one flag of the first (second) table; a character outside the ranges sets 'z'.
void Set_Flag(char C, bool Value);
void Set_Second_Flag(char C, bool Value);

// Reads one flag; a character outside the ranges reads 'z'.
bool Flag(char C);
bool Second_Flag(char C);

// Clears both tables.
void Reset();

}  // namespace Debug_Switches
