// The operation of Veriroz that no phase of a build calls, and only tests do.
#pragma once

#include <cstdint>

namespace Veriroz {

// N for a file name of the form base~N.ext (or base~N) held in the names work buffer; 0
// for any other name, and when N does not fit in 31 bits.
std::int32_t Index_Suffix_Of();

}  // namespace Veriroz
