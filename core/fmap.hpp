// The mapping from Ada unit names to their source files and from source files to their
// paths, as a mapping file of the toolchain states it, and the set of file names that the
// project check marks forbidden. A build only starts the tables empty and marks and unmarks
// forbidden files; the mapping file's reader and writer keep the format complete for the
// other tools that share it.
//
// A mapping file is a text of entries of three lines each and nothing else: the unit name
// followed by "%s" (spec) or "%b" (body), the simple name of the source file, and its path.
// Lines are separated by any run of CR, LF and character 26, so empty lines do not count.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/namet.hpp"
#include "core/table.hpp"

namespace Fmap {

using Namet::Name_Ref;

// One entry of the mapping, split over two tables that share their indexes.
struct Unit_File_Pair {
  Name_Ref Unit;  // the unit name with its "%s" or "%b"
  Name_Ref File;  // the simple file name, folded to the host's file-name case
};
struct File_Path_Pair {
  Name_Ref Unit;
  Name_Ref Path;
};

// The entries, indexed from 0.
extern Table::Instance<Unit_File_Pair> File_Mapping;
extern Table::Instance<File_Path_Pair> Path_Mapping;

// The buckets of the three hash tables of the unit (unit to entry, file to entry, file to
// forbidden mark), and the bucket of a name in each: its reference modulo the count.
inline constexpr std::int32_t Hash_Bucket_Count = 1001;
std::int32_t Bucket_Of(Name_Ref Name);

// What an index lookup gives for a name without an entry.
inline constexpr std::int32_t No_Entry = -1;

// The unit's start-up: both tables and the three hash tables empty, no entry from a file,
// and the mapping installed as the host interface's mapped-path query.
void Init_At_Start();

// Forbidden marks: a file marked forbidden is never looked up through the mapping.
// Clearing keeps the file's element with the mark False.
void Set_Forbidden(Name_Ref File);
void Clear_Forbidden(Name_Ref File);
bool Is_Forbidden(Name_Ref File);

// The path of File: Namet::Erroneous_Name_Ref when it is forbidden, the path of its entry,
// or Null_Name_Ref when it has none.
Name_Ref Mapped_Path_Of_File(Name_Ref File);
// The file of the unit Unit (with its suffix); Null_Name_Ref when it has no entry.
Name_Ref Mapped_File_Of_Unit(Name_Ref Unit);
// The entry of File, or No_Entry.
std::int32_t Entry_Of_File(Name_Ref File);

// Appends one entry to both tables and indexes it by its unit and its file.
void Add_Entry(Name_Ref Unit, Name_Ref File, Name_Ref Path);

// Replaces the mapping by the entries of the mapping file Name. A file that cannot be read
// leaves the mapping empty with a warning; a malformed one (a unit line without its suffix,
// a missing line, a unit or file named twice) is reported on the current output and taken
// not at all: the mapping is then empty.
void Load_Mapping_File(std::string_view Name);

// Writes the entries that did not come from a mapping file to the mapping file Name: after
// a load, those added since, at the end of that file (on a line of their own); when nothing
// was loaded, every entry into the file made anew. Entries once written count as the
// file's, so a second call writes only what was added in between. A file that cannot be
// opened is reported (unless quiet) and skipped; a short write or a failed close is fatal
// ("disk full").
void Append_New_Entries(std::string_view Name);

// Back to the state after the start-up, apart from the mapped-path query.
void Clear_All();

// The last entry that came from a mapping file or has been written to one; No_Entry when
// none has.
std::int32_t Last_In_Table();

}  // namespace Fmap
