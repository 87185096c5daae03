// The toolchain's built-in installation directories, written below the platform root and
// relocated at run time to where the program is installed.
#pragma once

#include <string>
#include <string_view>

namespace Install_Dirs {

// The root that the built-in directories are written below.
inline constexpr std::string_view Built_In_Prefix = "/dev/env/DXDIR/";

// The library root of the toolchain, "lib/kcc/dpmix/4.12/" below the installation.
std::string Library_Root();
// Its "adalib/" and "adainclude/" directories.
std::string Default_Object_Dir();
std::string Default_Source_Dir();
// "i586-pc-msdosdpmix/", the target's name as a directory.
std::string Target_Triplet();

}  // namespace Install_Dirs
