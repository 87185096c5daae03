// File-extension operations of the library builder.
#pragma once

#include <string>
#include <string_view>

namespace Lib_Files {

// The text from the last '.' of File to its end (".gz" for x.tar.gz); "" when File has no
// '.'.
std::string Extension_Of(std::string_view File);

// File without the text from its last '.' on (File itself when it has no '.'), followed by
// "." and Ext when Ext is not empty: libfoo.a with "" gives libfoo, with "a" libfoo.a.
std::string Swap_Extension(std::string_view File, std::string_view Ext);

// Whether File's extension is of the target's first, second or third kind of library file
// (Lib_Target::Extension_Kind_1 .. 3); false for every file on this target.
bool Is_Kind_1_File(std::string_view File);
bool Is_Kind_2_File(std::string_view File);
bool Is_Kind_3_File(std::string_view File);

}  // namespace Lib_Files
