// The library builder's answer about run paths: the option that records run-time library
// directories in an executable.
#pragma once

#include <optional>
#include <string>

namespace Lib_Build {

// A new copy of the platform's run-path option, none when the platform has none (as this
// target has not).
std::optional<std::string> Run_Path_Switch();

}  // namespace Lib_Build
