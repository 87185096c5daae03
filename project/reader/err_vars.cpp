/*
 * Keeps one set of pending insertion values in plain globals: the poster writes them, and the
 * insertion writers read them and shift some of them down. A posting that sets nothing therefore
 * finds what the last one left.
 */
#include "project/reader/err_vars.hpp"

namespace Err_Vars {

std::array<Namet::Name_Ref, Name_Slot_Count> Pending_Names = {
    Namet::Null_Name_Ref, Namet::Null_Name_Ref, Namet::Null_Name_Ref};
std::array<Uint_Ref, Number_Slot_Count> Pending_Numbers = {Uintp::Null_Uint_Ref,
                                                           Uintp::Null_Uint_Ref};
Text_Position Pending_Location = Sinput::No_Location;
std::int16_t Pending_Column = 0;
bool Conditional_Warning = false;

void Initialize() {
  Pending_Names.fill(Namet::Null_Name_Ref);
  Pending_Numbers.fill(Uintp::Null_Uint_Ref);
  Pending_Location = Sinput::No_Location;
  Pending_Column = 0;
  Conditional_Warning = false;
}

void Set_Pending_Names(Namet::Name_Ref First, Namet::Name_Ref Second, Namet::Name_Ref Third) {
  Pending_Names = {First, Second, Third};
}

}  // namespace Err_Vars
