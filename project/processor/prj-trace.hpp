// How much the project units tell about their work.
#pragma once

#include <cstdint>

namespace Prj {

// The project trace level, set by "-vP0", "-vP1", "-vP2"; detailed traces of the project
// units are written at HIGH.
enum class Trace_Level : std::uint8_t { DEFAULT, MEDIUM, HIGH };
inline Trace_Level Current_Trace = Trace_Level::DEFAULT;

}  // namespace Prj
