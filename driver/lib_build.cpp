#include "driver/lib_build.hpp"

#include <string_view>

namespace Lib_Build {

namespace {

// The platform's run-path option; this target has none.
constexpr std::string_view Run_Path_Option_Text = "";

}  // namespace

std::optional<std::string> Run_Path_Switch() {
  if (Run_Path_Option_Text.empty()) return std::nullopt;
  return std::string(Run_Path_Option_Text);
}

}  // namespace Lib_Build
