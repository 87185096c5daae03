#include "project/reader/err_vars.hpp"

namespace Err_Vars {

namespace {
constexpr Uint_Ref No_Uint = 600000000;
constexpr Text_Position No_Location = -1;
}  // namespace

std::array<Namet::Name_Ref, Name_Slot_Count> Pending_Names = {
    Namet::Null_Name_Ref, Namet::Null_Name_Ref, Namet::Null_Name_Ref};
std::array<Uint_Ref, Number_Slot_Count> Pending_Numbers = {No_Uint, No_Uint};
Text_Position Pending_Location = No_Location;
std::int16_t Pending_Column = 0;
bool Conditional_Warning = false;

void Set_Pending_Names(Namet::Name_Ref First, Namet::Name_Ref Second, Namet::Name_Ref Third) {
  Pending_Names = {First, Second, Third};
}

}  // namespace Err_Vars
