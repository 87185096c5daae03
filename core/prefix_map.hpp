// Rewriting of installation paths by keys: a path below the program's installation can be
// moved below the directory that an environment variable names, so that one toolchain
// component can live elsewhere than the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Prefix_Map {

// Where an unset key leads: the platform's own root.
inline constexpr std::string_view Platform_Root = "/dev/env/DXDIR";
// The key of the compiler component: its variable is "KCC_ROOT".
inline constexpr std::string_view Component_Key = "KCC";

// Keeps a copy of Text, the installation prefix without its final separator, as the
// standard prefix; only the first call counts.
void Remember_Standard_Prefix(std::string_view Text);
// The start-up of the unit: no standard prefix remembered.
void Initialize();
// The standard prefix, none until it is remembered.
std::optional<std::string> Standard_Prefix();

// Path with the standard prefix replaced through Key (a leading '$' names a variable, any
// other key K the variable K_ROOT), parent references below inaccessible directories
// folded, a "/dev/env/" path canonicalised and every '\' turned into '/'. Without Key, or
// before a standard prefix is known, nothing is replaced.
std::string Rewrite_Install_Path(std::string_view Path, std::optional<std::string_view> Key);

// Replaces a leading "@KEY" by the value of KEY_ROOT (else the standard prefix, else the
// platform root) and a leading "$KEY" by the value of KEY (else the platform root), as
// long as the text begins so. A key met a second time ends the expansion, so that a value
// naming its own key cannot loop.
std::string Expand_Key_Component(std::string Path);

}  // namespace Prefix_Map
