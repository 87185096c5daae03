// The host interface: how the program ends, how it treats file names and paths on this
// host, where it is installed and which directories it searches, and the file lookups and
// time stamps that the build decides by. The operating system itself is reached through
// Host; this unit gives its answers the program's own terms.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Osint {

using Namet::Name_Ref;

// ---------------------------------------------------------------------------------------
// Ending the program

// The results of a run, in the order of their codes.
enum class Exit_Kind : std::uint8_t {
  E_SUCCESS,
  E_WARNINGS,
  E_NO_CODE,
  E_NO_COMPILE,
  E_ERRORS,
  E_FATAL,
  E_ABORT
};

// The status of a run ended by an exception that no unit handled.
inline constexpr int Unhandled_Exception_Status = 1;

// Reports one message given as three pieces written one after the other (an unused piece
// is empty). The fatal reporter never returns; a replacement may.
using Failure_Reporter = void (*)(std::string_view S1, std::string_view S2, std::string_view S3);

// Ends the process with the status of Kind (0, 0, 6, 1, 5, 4); E_ABORT and any value
// outside the enumeration end it as an abort (Host::Abort_Status). The console output
// must have been flushed by the caller.
[[noreturn]] void Stop_Program(Exit_Kind Kind);

// Writes the program name in lower case, ": " and the three pieces as one line on standard
// error (after flushing what is pending for standard output) and ends with status 4.
// Standard error stays selected.
[[noreturn]] void Fatal_Stop(std::string_view S1, std::string_view S2 = {},
                             std::string_view S3 = {});

// The reporter of fatal conditions met while projects are read, checked and used.
inline Failure_Reporter Project_Fail_Hook = Fatal_Stop;

// The tools the host interface can serve.
enum class Tool_Kind : std::uint8_t { COMPILER, BINDER, MAKE, ZELKLS, UNSPECIFIED };

// Records which tool is running; a second call is fatal ("Set_Program called twice").
void Set_Program(Tool_Kind Kind);
// The recorded tool, none before Set_Program.
std::optional<Tool_Kind> Program_Kind();

// Puts the program's simple name, from the command name without its directory, version
// suffix (";12", ".3") and executable suffix, into Namet::Name_Work_Buffer, letter case
// kept.
void Program_Name_To_Buffer();
// Writes the program name in lower case to the current console output; the work buffer is
// left as it was.
void Put_Program_Name();
// The cross prefix of the program name (everything up to and including its last '-') and
// Tool after it: "i586-pc-msdosdpmix-vokmake" and "kcc" give "i586-pc-msdosdpmix-kcc".
// The work buffer is left holding the prefix.
std::string Prefixed_Tool_Name(std::string_view Tool);

// Whether C separates directories: '/' (the host separator) only.
bool Is_Dir_Break_Char(char C);

// Writes the report of an exception that no unit handled on standard error: an empty
// line, then "raised " Name and, when Message is not empty, " : " Message.
void Report_Unhandled_Exception(std::string_view Name, std::string_view Message);
// Runs the main procedure's Body. Returns 0 when it returns; when any exception escapes
// it, reports that exception and returns Unhandled_Exception_Status.
int Run_Main_Program(void (*Body)());

// ---------------------------------------------------------------------------------------
// File names and paths

inline constexpr bool File_Names_Case_Sensitive = Host::File_Names_Case_Sensitive;
// Separates a unit index in the file names of multi-unit sources.
inline constexpr char Multi_Unit_Index_Character = '~';
// The suffix of library-information files, without its dot.
inline constexpr std::string_view Library_Info_Suffix = "ali";
// The longest file name the host keeps (INT_MAX: no limit).
inline constexpr int Short_File_Name_Length = 8;
inline constexpr int Maximum_File_Name_Length =
    Host::Long_File_Names_Supported ? INT_MAX : Short_File_Name_Length;

// The start-up of the unit: the host settings (character set, no program kind, program
// path and installation prefix not yet fetched, the hooks at their defaults), then its
// tables (the search tables with only their primary entry, the caches and the main files
// empty).
void Init_Settings_At_Start();
void Init_Tables_At_Start();

// Turns 'A'..'Z' of Name into 'a'..'z' in place when file names are not case-sensitive;
// every other character is kept.
void Fold_File_Name_Case(std::span<char> Name);

// Walking a ';'-separated path list: Start_Path_Walk puts the cursor at its beginning;
// each Next_Path_Element gives the next non-empty element, none after the last.
void Start_Path_Walk(std::string_view Path_List);
std::optional<std::string> Next_Path_Element(std::string_view Path_List);

// Dir in the form that file names are appended to: ending in '/', "./" for the empty
// name, surrounding quotes (both ' or both ") removed.
std::string Tidy_Directory_Name(std::string_view Dir);

// Name without its last suffix (a '.' in the first position does not count), entered as a
// new unshared name; Name itself when it has none.
Name_Ref Without_Suffix(Name_Ref Name);
// Name followed by the executable suffix, entered as a new unshared name (always appended);
// Null_Name_Ref for Null_Name_Ref.
Name_Ref With_Executable_Suffix(Name_Ref Name);

// The canonical forms of a path list, a file name and a directory name; on this host
// the text itself.
std::string Canonical_Path_Spec(std::string_view Path);
std::string Canonical_File_Spec(std::string_view File);
std::string Canonical_Dir_Spec(std::string_view Dir);
// The host forms; the text itself, none for the empty text.
std::optional<std::string> Host_Dir_Spec(std::string_view Dir);
std::optional<std::string> Host_File_Spec(std::string_view File, bool Prefix_Style);

// Length characters of the NUL-terminated Text (fewer when the NUL comes first).
std::string Heap_Copy_Of_C_String(const char* Text, std::size_t Length);

// The text after the last directory break (looked for from the next-to-last character);
// Name itself when there is none.
Name_Ref Strip_Directory(Name_Ref Name);
// The text up to and including the last directory break; "./" when there is none.
Name_Ref Directory_Part(Name_Ref Name);
// A library-information file name with its suffix and dot replaced by the object suffix;
// Null_Name_Ref for Null_Name_Ref.
Name_Ref Object_File_Name_Of(Name_Ref Name);
// The name's text followed by Text.
Name_Ref Append_To_Name(Name_Ref Name, std::string_view Text);
// The files that a host wildcard stands for: none on this host.
std::vector<std::string> Canonical_File_List(std::string_view Wildcard, bool Only_Directories);

// ---------------------------------------------------------------------------------------
// Installation prefix and search directories

// A directory of a search table: a permanent heap copy, ending in '/' (entry 0: empty).
using Directory_Text = const char*;

// Entry 0 is the primary directory; entries 1 onwards are appended by the fills below.
extern Table::Instance<Directory_Text> Src_Search_Directories;
extern Table::Instance<Directory_Text> Lib_Search_Directories;

inline constexpr std::string_view Source_Path_List_File = "ada_source_path";
inline constexpr std::string_view Object_Path_List_File = "ada_object_path";

// The directory above the "bin" or "lib" directory of the program, ending in '/'; empty
// when the program's path has none or it cannot be found on the PATH. Computed once.
std::string Find_Install_Prefix();
// Path up to and including the last directory break that is followed by "lib" or "bin"
// (any case) and at least six characters in all; empty when there is none.
std::string Prefix_Above_Bin_Or_Lib(std::string_view Path);
// Path moved from below the built-in Prefix to below the installation prefix; Path
// itself when it is not below Prefix or there is no installation prefix.
std::string Rebase_Built_In_Path(std::string_view Prefix, std::string_view Path);
// Path rewritten for the toolchain component "KCC" (see Prefix_Map).
std::string Map_Component_Path(std::string_view Path);

// The ';'-separated list of directories held in the file Prefix & File_Name, relative
// entries put below Prefix; Default when the file cannot be opened.
std::string Read_Search_Dir_File(std::string_view Prefix, std::string_view File_Name,
                                 std::string_view Default);

// Append Tidy_Directory_Name (Dir) to a search table; an empty Dir is fatal.
void Append_Source_Dir(std::string_view Dir);
void Append_Object_Dir(std::string_view Dir);
// Appends every non-empty line of the file as a directory; a file that cannot be opened
// is ignored.
void Add_Dirs_From_List_File(bool Is_Source, std::string_view File_Name);

// Fills both search tables from the environment and the installation's list files; called
// once, after the command line is read.
void Fill_Search_Tables();

// ---------------------------------------------------------------------------------------
// File lookup and time stamps

// What is looked up: LIBRARY in the object directories, CONFIG nowhere, the others in the
// source directories.
enum class Search_File_Kind : std::uint8_t {
  SOURCE,
  LIBRARY,
  CONFIG,
  DEFINITION,
  PREPROCESSING_DATA
};

// The character behind the last one of a loaded text.
inline constexpr char End_Of_File_Character = '\x1a';
inline constexpr int Cache_Bucket_Count = 1021;

// The modification time of the regular file named Name, in local time; Blank_Stamp for
// Null_Name_Ref, a missing file or anything that is not a regular file. Never cached.
Types::File_Stamp Stamp_Of_File_Name(Name_Ref Name);
// The same for the file at Path, for a caller that holds the text of the name already.
Types::File_Stamp Stamp_Of_Path(const std::string& Path);
// The stamp of a file modified at Time (local time), as the two above compose it.
Types::File_Stamp Stamp_Of_Time(const Host::Calendar_Time& Time);

// The mapping of file names to paths, as the file lookup asks it: the mapped path,
// Namet::Erroneous_Name_Ref for a forbidden file, Null_Name_Ref for an unmapped one. The
// mapping unit builds on this one, so it installs its query here when it starts; until
// then no file is mapped.
using Mapped_Path_Query = Name_Ref (*)(Name_Ref File);
inline Mapped_Path_Query Mapped_Path_Of_File = nullptr;

// The full path of the file Name of Kind, from the mapping and the search directories, or
// Null_Name_Ref when it is not found (or the mapping forbids it). CONFIG gives Name.
Name_Ref Look_Up_File(Name_Ref Name, Search_File_Kind Kind);
// The same, and the stamp, remembered per name after the first call.
Name_Ref Cached_Look_Up_File(Name_Ref Name, Search_File_Kind Kind);
Types::File_Stamp Cached_Stamp_Of_File(Name_Ref Name);

// A file read whole: its characters followed by End_Of_File_Character, its full path and
// stamp.
struct Loaded_Text {
  std::string Characters;
  Name_Ref Full_Name;
  Types::File_Stamp Stamp;
};

// Looks Name up and reads it whole; none when it is not found, but a missing current main
// file is fatal ("Cannot find: " and the name).
std::optional<Loaded_Text> Load_Source_Text(Name_Ref Name, Search_File_Kind Kind);
// The full name and stamp of the file read last (Null_Name_Ref and Blank_Stamp before).
Name_Ref Current_Full_Source_Name();
Types::File_Stamp Current_Full_Source_Stamp();

// Reads a library-information file whole; when it cannot be found or opened, that is
// fatal ("Cannot find: ", "Cannot open: ") with Fatal_Err, else none. Also forms the name
// of its object file (Current_Object_File_Name).
std::optional<std::string> Read_Library_Info(Name_Ref Lib_File, bool Fatal_Err);
Name_Ref Current_Object_File_Name();

// The output file: creation failure is fatal ("Cannot create: " and the name); a short
// write reports "error: disk full writing " and the name on the current output, deletes
// the file when it is a regular file that this run created (never what a link names, a
// device or a file that was there before) and stops with E_FATAL.
void Create_Output_File(Name_Ref Name);
void Write_Output(std::string_view Text);
void Close_Output_File();

// The main files given to the program, walked in order. Each becomes the current main
// file, split into its directory (the primary directory, entry 0 of the source table) and
// simple name; a name ending in the separator is fatal ("File name missing").
void Add_Main_File(Name_Ref Name);
bool More_Main_Files();
Name_Ref Next_Main_File();
Name_Ref Current_Main_File();

// The "adainclude" (for sources) or "adalib" (for LIBRARY) directory of the run time
// "rts-" & Name, looked for in the current directory and below the library root; none
// when neither holds it.
std::optional<std::string> Runtime_Search_Dir(std::string_view Name, Search_File_Kind Kind);

// The number of directories searched for Kind (entry 0 counted only when the primary
// directory is searched) and the directory at Index, 1 .. that number, in search order.
int Search_Directory_Count(Search_File_Kind Kind);
std::string Search_Directory_At(int Index, Search_File_Kind Kind);

}  // namespace Osint
