// What the project files take from outside themselves: the values of external references,
// given by "-X" switches with the environment as a fallback, and the project search path
// along which imported and extended project files are looked for, built once at start-up
// from "VOK_PROJECT_PATH" or "ADA_PROJECT_PATH".
#pragma once

#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "project/processor/prj-name_hash.hpp"

namespace Prj::Externals {

using Namet::Name_Ref;

// ---------------------------------------------------------------------------------------
// External references

// The external references: each folded name (folded as file names are on the host, lower
// case here) bound to its value as given. A key without a binding gives 0, which is no
// name. Bindings are replaced but never removed.
extern Prj::Name_Hash_Table<Name_Ref> References;

// Binds the folded Name to Value (both entered in the names table), replacing an earlier
// binding of the same name.
void Set_Reference(std::string_view Name, std::string_view Value);

// The value of the external Name: its binding, else the environment variable named by the
// folded name when it is set and not empty (which is then bound, so that later lookups
// keep it), else Default (which may be Null_Name_Ref).
Name_Ref Reference_Value(Name_Ref Name, Name_Ref Default);

// Takes "name=value": false for an empty text, one that begins with '=', has no '=' or
// ends with its first '='; otherwise sets the reference and returns true.
bool Take_Assignment(std::string_view Text);

// ---------------------------------------------------------------------------------------
// The project search path

// The start-up of the unit: empties the references and builds the project search path:
// ".", then the normalised entries of "VOK_PROJECT_PATH", or else of "ADA_PROJECT_PATH",
// then the default project directory unless an entry is "-" (that entry is dropped).
// When both variables are set, a two-line warning says that the second is ignored.
void Init_At_Start();

// A copy of the project search path, entries separated by Host::Path_Separator.
std::string Project_Path_Copy();

// The project search path itself, for a caller that only reads it (each project-file
// search does): valid until the path is replaced or built again.
std::string_view Search_Path();

// Makes Text the project search path.
void Replace_Project_Path(std::string_view Text);

// The directory of the project files that come with the toolchain: the library root of
// the installation, "../../../zelk" below it.
std::string Default_Project_Directory();

// ---------------------------------------------------------------------------------------
// For tests.

// The value bound to the folded name Name, Null_Name_Ref when it has no binding; the
// environment is not consulted.
Name_Ref Bound_Value(Name_Ref Name);

}  // namespace Prj::Externals
