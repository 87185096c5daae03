// The entry points of a library build: a static library made from objects, the copying of
// library-information files into a library directory, and the rules for library names;
// and the platform's run-path option. The failures of the library tools go to Fail_Hook,
// those of this unit to Osint::Project_Fail_Hook.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/osint.hpp"
#include "driver/lib_target.hpp"

namespace Lib_Build {

using Argument_List = Lib_Target::Argument_List;

// Receives the failures of the library tools (Lib_Tools): a tool that is missing or fails.
// The fatal stop unless a test replaces it.
inline Osint::Failure_Reporter Fail_Hook = Osint::Fatal_Stop;

// How Copy_Library_Info_Files keeps the attributes of the files it copies, as a
// Host::Copy_Attributes value: 0 (nothing) on this host, 2 (times and permissions) on a
// host that wants them.
inline std::uint8_t Copy_Attribute_Mode = 0;

// The start routine: the hook back at the fatal stop and the attribute mode of the host.
void Init_At_Start();

// Builds the static library Lib_Dir & "/lib" & Lib_Name & ".a" (its suffix swapped for the
// target's archive suffix, so lib/libmylib here) from Objects; "building a library..." and
// "   make " Lib_Name first, unless "-q". Extra is not used.
void Archive_Library_Objects(const Argument_List& Objects, const Argument_List& Extra,
                             std::string_view Lib_Name, std::string_view Lib_Dir);

// Copies the library-information files Files into the directory Lib_Dir. With no
// Interfaces, each file is copied as it is, up to the first copy that fails. Otherwise only
// the files whose simple names (folded to lower case) are among Interfaces are copied,
// marked as files of a stand-alone library and made read-only; one that cannot be copied
// so is reported ("could not copy ALI files to library dir") and the next one is tried.
void Copy_Library_Info_Files(const Argument_List& Files, Namet::Name_Ref Lib_Dir,
                             const Argument_List& Interfaces);

// The "-v" trace of one copy: Copying "File" to "Dir".
void Trace_Copy(std::string_view File, std::string_view Dir);

// Reports every rule that the library name Name breaks: empty, longer than 20 characters,
// not beginning with a letter, holding a character that is neither a letter nor a digit
// (once for each).
void Validate_Library_Name(std::string_view Name);

// A new copy of the platform's run-path option, none when the platform has none (as this
// target has not).
std::optional<std::string> Run_Path_Switch();

}  // namespace Lib_Build
