// The images of the letter casings, as a naming scheme's Casing attribute writes them.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/name_casing.hpp"

namespace Prj {

using Name_Casing::Letter_Casing;

// The images of ALL_UPPER_CASE, ALL_LOWER_CASE and MIXED_CASE, indexed by the value.
inline constexpr std::array<std::string_view, 3> Casing_Images = {"UPPERCASE", "lowercase",
                                                                   "MixedCase"};

// The casing whose image equals Image regardless of letter case; Constraint_Error for an
// image of none.
Letter_Casing Casing_From_Image(std::string_view Image);
// The image of ALL_UPPER_CASE, ALL_LOWER_CASE or MIXED_CASE (UNKNOWN has none: an internal
// error).
std::string Casing_Image_Of(Letter_Casing Casing);

}  // namespace Prj
