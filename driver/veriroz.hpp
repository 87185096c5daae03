// What the driver shares with the other build tools of its family: the list of mains named
// on the command line, the parser of "-X" switches, the linker options that imported
// projects give, and the conversion of relative paths inside switches into absolute ones.
// Its one failure, a relative path that cannot be made absolute, goes through Fail_Hook,
// which the driver points at its keep-going accounting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/table.hpp"
#include "project/processor/prj.hpp"

namespace Veriroz {

// ---------------------------------------------------------------------------------------
// State

// The mains of the command line, in their order, from index 1.
extern Table::Instance<Namet::Name_Ref> Mains_Names;

// A project whose package linker gives Linker_Options, and the first string of that list.
struct Project_Options_Pair {
  Prj::Project_Ref Project = Prj::No_Project;
  Prj::String_Item_Ref Options = Prj::No_String_Item;
};
// The projects found by the last Imported_Linker_Options, from index 1.
extern Table::Instance<Project_Options_Pair> Linker_Opts;

// The options collected by the last Imported_Linker_Options: slots 0 .. Last_Linker_Option
// - 1 are in use; the slots grow Linker_Option_Growth at a time.
inline constexpr std::int32_t Linker_Option_Growth = 20;
extern std::vector<std::string> Linker_Option_Buffer;
extern std::int32_t Last_Linker_Option;

// Where a relative path that cannot be made absolute is reported; the fatal stop until the
// driver installs its own reporter, which may return.
inline Osint::Failure_Reporter Fail_Hook = Osint::Fatal_Stop;

// The unit's start: the mains list empty and rewound, both tables and the option buffer
// empty, the hook back at the fatal stop.
void Init_At_Start();

// ---------------------------------------------------------------------------------------
// The mains list

// Enters File_Name in the names table and appends it to the list.
void Append_Main(std::string_view File_Name);
// The number of mains in the list.
std::int32_t Mains_Count();
// Makes the next Take_Next_Main give the first main again.
void Rewind_Mains();
// The next main's text, "" once every main has been taken.
std::string Take_Next_Main();
// Empties the list and rewinds it.
void Clear_Mains();

// ---------------------------------------------------------------------------------------
// Switches

// Takes an argument that begins with "-X": "-Xname=value" or "-X\"name=value\"" binds the
// external reference name to value and gives true; any other form (no '=', an empty name or
// value, an unbalanced quote, fewer than five characters) gives false and binds nothing.
bool Take_External_Switch(std::string_view Argument);

// The Linker_Options (package linker, index "ada" first) of every project that Root
// imports directly or indirectly, each project once: a project's options come before those
// of the projects it imports; Root's own are not collected. Relative paths are made
// absolute below the directory of the project that gives them. Clears and uses the Seen
// mark of every project and fills Directory_Text where it is not set.
std::vector<std::string> Imported_Linker_Options(Prj::Project_Ref Root, Prj::Project_Tables& Store);

// Switch with its path made absolute below Parent: the path after "-A", "-I" (not "-I-")
// or, when Including_L, "-L"; after "-aL", "-aO" or "-aI"; or the whole text when it is no
// switch. Any other switch, and an absolute path, come back unchanged; none gives none. A
// relative path without a Parent (none or empty) is reported through Fail_Hook and comes
// back unchanged when the hook returns.
std::optional<std::string> Absolutize_Switch_Path(const std::optional<std::string>& Switch,
                                                  const std::optional<std::string>& Parent,
                                                  bool Including_L);

}  // namespace Veriroz
