// The environment that the project units derive for other tools from the processed
// projects: a configuration-pragmas file that states each project's naming scheme and the
// naming exceptions of its units, temporary mapping files from units to their sources, the
// source and objects paths of a project's closure (as strings, and as temporary files that
// the variables "ADA_PRJ_INCLUDE_FILE" and "ADA_PRJ_OBJECTS_FILE" name), and lookups from
// names to units, files and projects.
//
// A build reaches only the mapping-fill flag (whether a mapping file written from the unit
// table may list the units' files) and the start-up; the rest serves the tools that are
// handed a project tree. Every line written to a file here ends with one LF. A write that
// falls short reports "Disk full", a failed close "disk full", through
// Osint::Project_Fail_Hook; when a replacement hook returns, the file is left as far as it
// got and nothing more is written to it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/temp_files.hpp"
#include "project/processor/prj.hpp"

namespace Prj::Environment {

// The environment variables that Publish_Path_Files points at its files.
inline constexpr const char* Include_File_Variable = "ADA_PRJ_INCLUDE_FILE";
inline constexpr const char* Objects_File_Variable = "ADA_PRJ_OBJECTS_FILE";

// The length of the path buffer when the program starts; it doubles when a directory does
// not fit.
inline constexpr std::int32_t Initial_Path_Buffer_Length = 1024;

// The start-up of the unit: the mapping fill on, the path buffer empty at its initial
// length, no variable set or remembered.
void Initialize();

// The mapping-fill flag: True at start; the store's reset and the set-up turn it on, the Ada
// source search turns it off when it meets a predefined unit.
bool Mapping_Fill_Enabled();
void Enable_Mapping_Fill();
void Disable_Mapping_Fill();

// ---------------------------------------------------------------------------------------
// Paths of a closure. The closure of a project is the project, the project it extends and
// the projects it imports, and theirs in turn, each once; walks go depth first in that
// order and use the projects' Seen marks.

// Appends Directory to the path buffer after a ';' (none before the first), unless it is
// already one of the buffer's elements.
void Add_To_Path(std::string_view Directory);
// The path buffer's elements, ';'-separated, and its allocated length.
std::string_view Path_Buffer();
std::int32_t Path_Buffer_Length();

// The source directories of Project, ';'-separated; with Recursive those of its whole
// closure, computed once per project and kept in its Ada_Include_Path.
std::string Ada_Include_Path(Project_Ref Project, Project_Tables& Tables, bool Recursive);

// The object directories of the closure of Project, ';'-separated: each project's object
// directory, or for a library project its library ALI directory when it has no object
// directory or when the ALI directory holds ALI files; library projects without an object
// directory only when Including_Libraries. Computed once per project and kept in its
// Ada_Objects_Path, whatever Including_Libraries is at later calls.
std::string Ada_Objects_Path(Project_Ref Project, Project_Tables& Tables,
                             bool Including_Libraries);

// Writes the source directories of the closure's projects that have Ada sources, and the
// object directories of the closure, one a line, to two temporary files made once per
// project (the objects file once for each value of Including_Libraries), and points
// "ADA_PRJ_INCLUDE_FILE" and "ADA_PRJ_OBJECTS_FILE" at them. A file that cannot be made is
// reported as "unable to create temporary path file".
void Publish_Path_Files(Project_Ref Project, Project_Tables& Tables, bool Including_Libraries);

// Deletes every path file made by Publish_Path_Files and sets each of the two variables
// that this unit set to the empty string. The projects then have no path files, so that a
// later Publish_Path_Files writes new ones.
void Delete_All_Path_Files(Project_Tables& Tables);

// ---------------------------------------------------------------------------------------
// Files for the Ada tools.

// Writes, once per project, the configuration-pragmas file of the project's closure: a
// Source_File_Name_Project block for each naming scheme of the closure that differs from
// the default Ada naming, then one pragma for each unit file that needs one, or the default
// block when there is nothing to say. Its name goes to the project's Config_File_Name.
void Write_Config_Pragmas_File(Project_Ref Project, Project_Tables& Tables);

// A new temporary mapping file of the closure of Project: for each unit, the spec and the
// body whose project is in the closure, as entries of three lines (the unit name with "%s"
// or "%b", the file name, the path); no entry while the mapping fill is off. Returns the
// file's name; Null_Name_Ref when it could not be made and the hook returned.
Namet::Name_Ref Write_Mapping_File(Project_Ref Project, Project_Tables& Tables);

// Writes the unit table on the console: each unit with its spec and body files and their
// projects.
void List_Sources(const Project_Tables& Tables);

// ---------------------------------------------------------------------------------------
// Lookups.

// A unit and the half of it that a file holds.
struct Unit_Reference {
  Unit_Ref Unit = No_Unit;
  Unit_Part Part = Unit_Part::SPECIFICATION;
};

// The unit and half whose source file is File_Name (compared in the host's file-name case),
// the spec before the body, the first unit first; none when no unit has that file.
std::optional<Unit_Reference> Reference_Of(std::string_view File_Name,
                                           const Project_Tables& Tables);

// The project of the unit that Name names (by unit name, file name, or unit name with the
// main project's Ada suffix), ultimately extended; the last unit of the table first, a body
// before a spec; No_Project when no unit matches.
Project_Ref Project_Of(std::string_view Name, Project_Ref Main_Project,
                       const Project_Tables& Tables);

// The path, and the file name, of the source in Project of the unit that Name names (as a
// file name, or as a unit name with the project's Ada suffix), a body before a spec; empty
// when there is none.
std::string Unit_Source_Path(std::string_view Name, Project_Ref Project, Project_Tables& Tables);
std::string Unit_Source_File(std::string_view Name, Project_Ref Project,
                             const Project_Tables& Tables);

// The recorded path of a unit's spec or body. When none is recorded, the file is looked for
// in the source directories of its project and the path found is recorded; empty when it
// is found nowhere.
std::string Spec_Path_Of(Unit_Ref Unit, Project_Tables& Tables);
std::string Body_Path_Of(Unit_Ref Unit, Project_Tables& Tables);

// The last project along the chain of Extended_By from Project.
Project_Ref Ultimate_Extension_Of(Project_Ref Project, const Project_Tables& Tables);

// ---------------------------------------------------------------------------------------
// For tests.

// A scratch file: its descriptor and full name; -1 and Null_Name_Ref when it could not be
// made.
using Scratch_File = Temp_Files::Scratch_File;
using Scratch_File_Maker = Scratch_File (*)();
// Makes every temporary file of this unit: a scratch file of the temporary-file unit. A test
// puts another maker in to see a creation or a write fail; the start-up puts this one back.
Scratch_File Make_Temporary_File();
inline Scratch_File_Maker Scratch_File_Source = Make_Temporary_File;

}  // namespace Prj::Environment
