/*
 * Hands out the version text, kept in one private constant.
 */
#include "core/version_info.hpp"

namespace Version_Info {

namespace {
// The single place in this unit that holds the text.
constexpr char Version_C_String[] = "4.1.2";
}

std::string Version_Text() { return std::string(Version_C_String); }

}  // namespace Version_Info
