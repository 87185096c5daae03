// The target's answers about archives and libraries: the archive tools and their options,
// the archive suffix, what kind of libraries the target builds, and the switches for the
// sources and objects of libraries. Every answer is fixed for the target; a text or list
// answer is a new value that the caller owns. The library answers that the project check
// also asks are the host's (Host::Library_Support_Level, Host::Library_Auto_Init_Available),
// so that both ask one source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "project/processor/prj.hpp"

namespace Lib_Target {

using Library_Capability = Host::Library_Capability;
using Argument_List = std::vector<std::string>;

// NONE on this target: a project that names a library directory and a library name is an
// ordinary project.
Library_Capability Library_Support_Level();
// False on this target: a library cannot initialise itself.
bool Library_Auto_Init_Available();

// The archive builder ("ar") and its options (one: "cr").
std::string Archive_Build_Tool();
Argument_List Archive_Build_Options();
// The archive indexer ("ranlib") and its options (none).
std::string Archive_Index_Tool();
Argument_List Archive_Index_Options();
// The suffix of archive names, empty on this target.
std::string Archive_Suffix();

// The switch that compiles a library's sources into position-independent code, and the one
// that links a shared object; both empty on this target.
std::string Position_Independent_Switch();
std::string Shared_Object_Switch();
// The Ada run-time archive ("libzelk.a").
std::string Runtime_Archive_Name();

// The symbol settings handed to a shared-library build.
struct Symbol_Settings {
  Namet::Name_Ref Symbol_File = Namet::Null_Name_Ref;
  Namet::Name_Ref Reference_Symbol_File = Namet::Null_Name_Ref;
  Prj::Library_Symbol_Mode Mode = Prj::Library_Symbol_Mode::AUTONOMOUS;
};

// What a shared-library build is given. The lists and texts that the driver gives no
// content keep their empty defaults, so that a caller names only what it gives.
struct Shared_Library_Inputs {
  Argument_List Objects;        // the objects that make up the library
  Argument_List Objects_Again;  // the same objects, given a second time
  Argument_List Extra_1;        // empty from the driver
  Argument_List Extra_2;        // empty from the driver
  Argument_List Options;        // the library options gathered for it
  Argument_List Extra_3;        // empty from the driver
  std::string Library_Name;
  std::string Library_Dir;
  Symbol_Settings Symbols;      // a blank project's: no symbol files, AUTONOMOUS
  Namet::Name_Ref Driver = Namet::Null_Name_Ref;  // the link driver; none for the default one
  std::string Version;          // empty from the driver
  bool Flag = false;            // false from the driver
};

// Builds a shared library from Inputs; does nothing on this target, which has none.
void Make_Shared_Library(const Shared_Library_Inputs& Inputs);

// Whether an extension is of the target's first, second or third kind of library file;
// false for every extension on this target.
bool Extension_Kind_1(std::string_view Extension);
bool Extension_Kind_2(std::string_view Extension);
bool Extension_Kind_3(std::string_view Extension);

// Answers that no phase of a build asks.
bool Zero_Default();                // false
Namet::Name_Ref No_Name_Default();  // the null name
std::string Empty_Text_Default();   // ""
std::string Library_Prefix_Default();  // "lib"
std::string Blank_Text_Default();      // ""

}  // namespace Lib_Target
