// The values that a message text refers to through its insertion characters, and the flag
// that decides what a '<' message is. Whoever posts a message sets the values it needs just
// before the posting call; the insertions consume them in order.
#pragma once

#include <array>
#include <cstdint>

#include "core/namet.hpp"
#include "core/uintp.hpp"
#include "project/reader/sinput.hpp"

namespace Err_Vars {

using Uintp::Uint_Ref;
using Sinput::Text_Position;

inline constexpr int Name_Slot_Count = 3;
inline constexpr int Number_Slot_Count = 2;

// The names for '%', '{' and '*': element 0 is the first slot, consumed first. '%' and '{'
// shift the slots down after use (the last slot keeps its value); '*' does not.
extern std::array<Namet::Name_Ref, Name_Slot_Count> Pending_Names;
// The numbers for '^': element 0 first; each use shifts the second one down.
extern std::array<Uint_Ref, Number_Slot_Count> Pending_Numbers;
// The place that a '#' insertion describes; -1 unknown, -2 .. -4 the built-in places.
extern Text_Position Pending_Location;
// The column that the column insertion writes (plus one).
extern std::int16_t Pending_Column;
// True makes a message marked with '<' a warning; False makes it an error.
extern bool Conditional_Warning;

// The start-up of the unit: every slot none, the flag off.
void Initialize();

// Sets the three name slots at once (the unnamed ones to none).
void Set_Pending_Names(Namet::Name_Ref First, Namet::Name_Ref Second = Namet::Null_Name_Ref,
                       Namet::Name_Ref Third = Namet::Null_Name_Ref);

}  // namespace Err_Vars
