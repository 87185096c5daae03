// The project check: turns the evaluated attributes of one project into the data that the
// build uses (object, exec and source directories, languages, library settings, naming
// scheme, Ada sources with their units, non-Ada sources with their objects) and reports
// every inconsistency as a positioned project message. The check works on a copy of the
// project's record and writes the whole copy back into the store as its last act; the
// store's shared arrays (string items, array items, units, non-Ada sources, languages) are
// extended in place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "project/processor/prj-store.hpp"
#include "project/reader/sinput.hpp"

namespace Prj::Nmsc {

// ---------------------------------------------------------------------------------------
// Entry point and message routine.

// The error procedure: a message text, the project being checked, the store.
using Error_Procedure = void (*)(std::string_view Text, Project_Ref Project,
                                 Project_Tables& Tables);

// Checks Project once and fills its record. Report, when not null, receives every message
// as plain text (see Report below); when null the messages are posted with their places and
// counted, which is what the build does. Follow_Links makes the Ada source search resolve
// symbolic links in source paths.
void Check_Project(Project_Ref Project, Project_Tables& Tables, Error_Procedure Report,
                   bool Follow_Links);

// The one message routine of the check. Without an error procedure, Text is posted at
// Location as it stands: its insertion characters read the pending names of the message
// store (Err_Vars), which the caller sets first. With one, the text is built without a
// place: a leading '\' is dropped, a leading '?' (or '<' when the conditional-warning flag
// is set) becomes "Warning: ", and each '{' or '%' becomes the next pending name in double
// quotes; the procedure then gets that text.
void Report(std::string_view Text, Text_Position Location, Project_Ref Project,
            Project_Tables& Tables);

// A directory in its two forms: the display form keeps the letters and links as written,
// made absolute; the canonical form resolves the links and folds the letters as the host
// compares file names. Both none when there is no such directory.
struct Directory_Names {
  Name_Ref Canonical = Null_Name_Ref;
  Name_Ref Display = Null_Name_Ref;
};

// Resolves the directory Name against the directory Parent (a relative Name is taken below
// Parent).
Directory_Names Locate_Directory(Name_Ref Name, Name_Ref Parent);

// ---------------------------------------------------------------------------------------
// Tables kept between the steps of one check.

// A file name that a project lists, or that a naming exception of a language names, while
// it is looked for in the source directories. The blank entry means absent.
struct Source_Name_Entry {
  Name_Ref Name = Null_Name_Ref;
  Text_Position Location = Sinput::No_Location;
  bool Found = false;
};

// Canonical file name to its entry; emptied before each search that uses it.
extern Name_Hash_Table<Source_Name_Entry> Source_Name_Table;

// Canonical directory names already visited under a "dir/**" source directory (true);
// emptied at the start of every check.
extern Name_Hash_Table<bool> Walked_Directories;

// One unit that an Ada naming exception assigns to a file. Next is the entry of the same
// file entered before this one, 0 for none, so the entries of one file make a chain,
// newest first.
struct Naming_Exception_Entry {
  Unit_Part Part = Unit_Part::SPECIFICATION;
  Name_Ref Unit = Null_Name_Ref;
  std::int32_t Next = 0;
};

// The Ada naming exceptions of the project being checked, from index 1; emptied at the end
// of every check.
extern Table::Instance<Naming_Exception_Entry> Ada_Naming_Exception_Table;

// The file (and source index inside it) that an exception gives a unit part.
struct Unit_Exception {
  Name_Ref File = Null_Name_Ref;  // none when the unit part has no exception
  std::int32_t Index = 0;
};

struct Unit_Exception_Key {
  Unit_Part Part = Unit_Part::SPECIFICATION;
  Name_Ref Unit = Null_Name_Ref;

  friend bool operator==(const Unit_Exception_Key&, const Unit_Exception_Key&) = default;
};

// Keys spread by the unit's name reference over the name-hash bucket count.
struct Unit_Exception_Hash {
  std::size_t operator()(const Unit_Exception_Key& Key) const {
    return static_cast<std::size_t>(Key.Unit) % Name_Hash_Bucket_Count;
  }
};

// Unit part to its exception file; setting a key already there replaces its value. Ask
// through Exception_Of_Unit, which gives the blank value for a part without exception.
extern std::unordered_map<Unit_Exception_Key, Unit_Exception, Unit_Exception_Hash>
    Exception_By_Unit;
Unit_Exception Exception_Of_Unit(Unit_Part Part, Name_Ref Unit);

// Canonical file name to the index of its newest entry in Ada_Naming_Exception_Table
// (0 for a file without exception).
extern Name_Hash_Table<std::int32_t> Exception_By_File;

// What the target offers for libraries. This target has none: a project that names a
// library directory and a library name is checked as an ordinary project, with a warning.
using Library_Capability = Host::Library_Capability;
struct Library_Target {
  Library_Capability Support_Level = Host::Library_Support_Level;
  bool Auto_Init_Available = Host::Library_Auto_Init_Available;
};
// The target's answers as the check reads them; Initialize sets them from the host's,
// only tests change them to see the check on another target.
extern Library_Target Target_Libraries;

// The target's object-file suffix, taken when the unit is started.
const std::string& Object_Suffix();

// ---------------------------------------------------------------------------------------
// Steps of the check, in the order in which Check_Project runs them. Each takes the project
// being checked, the store and the working copy of the record (Data), in which it leaves
// what it decides. Extending is true when Data names a project that it extends.

// Object, exec and source directories (prj-nmsc-directories.cpp).
void Find_Directories(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// The languages of the project and the presence flags of Ada and other sources.
void Check_Languages(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// Library_Dir, Library_Name, Library_ALI_Dir, Library_Version and Library_Kind, and whether
// the project is a library project (prj-nmsc-library.cpp).
void Check_Library_Attributes(Project_Ref Project, Project_Tables& Tables,
                              Project_Record& Data);

// The attribute Externally_Built.
void Check_Externally_Built(Project_Ref Project, Project_Tables& Tables,
                            Project_Record& Data);

// The per-language suffix arrays and naming-exception arrays of package Naming
// (prj-nmsc-naming.cpp).
void Check_Suffixes(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// Dot_Replacement, Casing, the Ada suffixes and Separate_Suffix, the unit-to-file
// exceptions, and their legality (prj-nmsc-naming.cpp).
void Check_Ada_Naming(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// Enters the unit-to-file exceptions of List (Data.Naming.Body_Exceptions or
// Spec_Exceptions) into the exception tables above, for Part (prj-nmsc-naming.cpp).
void Load_Naming_Exceptions(Array_Item_Ref List, const Project_Tables& Tables, Unit_Part Part);

// The sources: Collect_Ada_Sources when Data.Ada_Sources_Present is set, then
// Collect_Other_Sources when Data.Other_Sources_Present is set. Run only when the project
// has source directories.
void Collect_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                     bool Follow_Links);

// The Ada sources and their units: Source_Files, Source_List_File or the search of every
// source directory, then Locally_Removed_Files (prj-nmsc-ada_sources.cpp).
void Collect_Ada_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                         bool Follow_Links);

// The sources of every language other than Ada that the project uses, with their object
// and dependency files (prj-nmsc-other_sources.cpp).
void Collect_Other_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// The units named by the exceptions List (Data.Naming.Body_Exceptions with Is_Spec false,
// then Spec_Exceptions with Is_Spec true) must have that part in this project, or when
// Extending in a project that it extends (prj-nmsc-ada_sources.cpp). Run only when
// Data.Ada_Sources_Present is set.
void Check_Exception_Units(Project_Ref Project, Project_Tables& Tables,
                           const Project_Record& Data, Array_Item_Ref List, bool Is_Spec,
                           bool Extending);

// The library interface and the attributes of a stand-alone library; run only when
// Data.Library is set (prj-nmsc-library.cpp).
void Check_Library_Interface(Project_Ref Project, Project_Tables& Tables,
                             Project_Record& Data, bool Extending);

// The mains of the project (attribute Main, else those of the project it extends).
void Check_Mains(Project_Ref Project, Project_Tables& Tables, Project_Record& Data);

// ---------------------------------------------------------------------------------------
// Services of the steps.

// The value of the project attribute Name (a predefined name) among the attributes of
// Data; every attribute that the check reads exists in every evaluated project, declared
// or marked as a default.
Project_Value Attribute_Value(Name_Ref Name, const Project_Record& Data,
                              const Project_Tables& Tables);

// Whether Value was written in the project (not entered by default).
inline bool Declared(const Project_Value& Value) {
  return Value.Kind != Value_Kind::UNDEFINED && !Value.Default;
}

// Whether the traces of the check are written (project trace level HIGH).
bool Tracing();
// Writes Line and an end of line on standard output when Tracing.
void Trace(std::string_view Line);

// Text between double quotes, as the traces show names.
std::string Quoted(std::string_view Text);
// Text with its letters in lower case.
std::string Lower(std::string_view Text);

// Text folded to the host's file-name case, and its entry in the names table.
std::string Folded(std::string_view Text);
Name_Ref Folded_Name(std::string_view Text);

// Directory followed by Name, with exactly one separator between them however Directory
// ends (a directory given as "" or as the root keeps its form).
std::string Join_Path(std::string_view Directory, std::string_view Name);

// The lower-cased unit name of Text, or none when Text is no legal unit name (empty, a
// reserved word other than project, extends and external, or not made of identifiers
// separated by single dots) (prj-nmsc-naming.cpp).
Name_Ref Validate_Unit_Name(std::string_view Text);

// True when Suffix cannot be a suffix of Ada sources: empty, without a '.', or, when the
// dot replacement is a single '.', a suffix ".x..." with another '.' whose second character
// is a letter (prj-nmsc-naming.cpp).
bool Is_Illegal_Suffix(std::string_view Suffix, bool Dot_Replacement_Is_A_Single_Dot);

// The file name of the ALI file of the source File: File up to its last '.' (not counting
// a '.' in the first position), or all of it, followed by ".ali" (prj-nmsc-library.cpp).
std::string Ali_File_Name(std::string_view File);

// ---------------------------------------------------------------------------------------
// The source search, shared by the Ada half (prj-nmsc-ada_sources.cpp) and the half of the
// other languages (prj-nmsc-other_sources.cpp).

// What the naming scheme makes of a canonical file name. Exception is the file's newest
// naming-exception entry (0 for none); with one, the file is a source whatever its suffix
// and Unit stays none. Otherwise Unit is the unit of the file's suffix and stem, none when
// the file is no Ada source.
struct File_Unit {
  std::int32_t Exception = 0;
  Name_Ref Unit = Null_Name_Ref;
  Unit_Part Part = Unit_Part::SPECIFICATION;
  bool From_Exception = false;
};
File_Unit File_To_Unit(Name_Ref Canonical_File_Name, const Naming_Scheme& Naming);

// Records the Ada source File (the name as found), at Path, for Project: its item in
// Data.Ada_Sources after Current (the list's last item, 0 for an empty list, kept up to
// date), and its units in the store. Recorded is set when a unit got this file. Location is
// where messages go; No_Location puts them at the project.
void Add_Ada_Source(std::string_view File, std::string_view Path, Project_Ref Project,
                    Project_Tables& Tables, Project_Record& Data, Text_Position Location,
                    String_Item_Ref& Current, bool& Recorded, bool Follow_Links);

// Searches every source directory of Data in list order for sources of Language (every
// regular file of it is tried; the naming scheme or the suffix decides), with the traces of
// the search. True when an Ada source was recorded (Language 1 only).
bool Search_Source_Directories(Project_Ref Project, Project_Tables& Tables,
                               Project_Record& Data, Language_Index Language,
                               bool Follow_Links);

// Report with the pending names set to First, Second and Third (none by default) first.
void Report_Names(std::string_view Text, Text_Position Location, Project_Ref Project,
                  Project_Tables& Tables, Name_Ref First, Name_Ref Second = Null_Name_Ref,
                  Name_Ref Third = Null_Name_Ref);
// The text of Name; empty for none.
std::string Text_Or_Empty(Name_Ref Name);

// Source_Name_Table as a list: emptied, and filled one name at a time in the order given.
// Enter_Source_Name keeps the first entry of a name given twice.
void Clear_Source_Names();
void Enter_Source_Name(Name_Ref Name, Text_Position Location);
// Enters every string of the list value Files, folded, at its own location or else at
// Where.
void Enter_Listed_Names(const Project_Value& Files, Text_Position Where,
                        const Project_Tables& Tables);
// Reports every entered name that was not found, in the order entered: the first as an
// error, the others as its continuations.
void Report_Missing_Source_Names(Project_Ref Project, Project_Tables& Tables);

// The attributes Source_Files and Source_List_File of Data, of the kinds they must have.
struct Source_Attributes {
  Project_Value Files;
  Project_Value List_File;
};
Source_Attributes Source_Attributes_Of(const Project_Record& Data,
                                       const Project_Tables& Tables);
// Enters the names of Source_Files, after the warning that Source_List_File, declared too,
// is ignored.
void Enter_Source_Files(const Source_Attributes& Sources, Project_Ref Project,
                        Project_Tables& Tables);
// The path of the source list file relative to Data.Directory when it is a regular file;
// otherwise empty, after the message that it does not exist.
std::string Source_List_File_Path(const Source_Attributes& Sources, const Project_Record& Data,
                                  Project_Ref Project, Project_Tables& Tables);

// Empties the source names and enters each name of the source list file at Path, each at
// Location; "file does not exist" at Location when it cannot be opened. Every line is one
// name, however long, except empty lines and comment lines ("--" and more).
void Read_Source_List_File(std::string_view Path, Text_Position Location, Project_Ref Project,
                           Project_Tables& Tables);

// Whether Owner is a project that Data extends, directly or further down the chain.
bool Is_Extended_By(Project_Ref Owner, const Project_Record& Data,
                    const Project_Tables& Tables);

// The body suffix of Language in Data: the one that the search of the language stored, or
// else "." followed by the language's name.
std::string Suffix_For_Language(Language_Index Language, const Project_Record& Data,
                                const Project_Tables& Tables);

// Whether the file name Folded_File, folded to the host's case, ends with Suffix and has
// more before it: the test of a source's name outside naming-exception mode.
bool Has_Source_Suffix(std::string_view Folded_File, std::string_view Suffix);

// The names of a source other than Ada that recording it interns, made and announced
// (Namet::Announce) by Foreign_Source_Search::Announce_Source.
struct Foreign_Source_Names {
  std::string_view Folded_File;
  const std::string* Path = nullptr;
  // The names of the object and dependency files: the ends of their paths, which are in
  // the search's buffers.
  std::string_view Object_File;
  std::string_view Dep_File;
  const std::string* Object_Path = nullptr;
  const std::string* Dep_Path = nullptr;
  // Folded_File, *Path, Object_File, Dep_File, then the paths of the last two in the object
  // directory.
  std::array<Namet::Announced_Text, 6> Announced;
};

// What recording the sources of one language other than Ada needs of the project, taken
// once for a whole search of its source directories rather than once per source.
class Foreign_Source_Search {
 public:
  // For Language in Data as it stands: the language's suffix and object directory.
  Foreign_Source_Search(Language_Index Language, const Project_Record& Data,
                        const Project_Tables& Tables);

  Language_Index Language() const { return Language_; }
  // The body suffix of the language (Suffix_For_Language).
  const std::string& Suffix() const { return Suffix_; }
  // The names of the source Folded_File at Path (as Add_Foreign_Source takes them), made
  // and announced: valid while Folded_File and Path stay as they are, until the next call.
  // The six are most often new, each looked up in a names table that a large tree makes
  // larger than the cache; announced together, and before the source's file is looked at,
  // their waits for memory overlap each other and the host's call.
  const Foreign_Source_Names& Announce_Source(std::string_view Folded_File,
                                              const std::string& Path);

 private:
  Language_Index Language_;
  std::string Suffix_;
  // The paths of a source's object file and of its dependency file: the object directory
  // with its separator, then the name, each made in a buffer of its own that the next
  // source reuses.
  std::string Object_Path_;
  std::string Dep_Path_;
  std::size_t Object_Dir_Length_;
  Foreign_Source_Names Names_;
};

// Records File as a source of the search's language for Project, with its object and
// dependency files, unless it lacks the language's suffix (outside naming-exception mode)
// or clashes with a source already recorded for the project. Folded_File is File folded to
// the host's case. Path is where it was found, in normal form (without links resolved) and
// folded: Host::Normalize_Pathname(..., false, true) gives it, and a caller whose path is in
// normal form already only folds it. Location is where messages go; No_Location puts them
// at the project. Source_Stamp is the stamp of Path when the caller has read it already;
// otherwise it is read when the source is recorded.
void Add_Foreign_Source(std::string_view File, std::string_view Folded_File,
                        const std::string& Path, Project_Ref Project, Project_Tables& Tables,
                        Project_Record& Data, Text_Position Location,
                        Foreign_Source_Search& Search, bool Naming_Exception,
                        std::optional<Types::File_Stamp> Source_Stamp = std::nullopt);
// The same for the source whose names Search.Announce_Source has just given.
void Add_Foreign_Source(std::string_view File, const Foreign_Source_Names& Names,
                        Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                        Text_Position Location, Foreign_Source_Search& Search,
                        bool Naming_Exception, std::optional<Types::File_Stamp> Source_Stamp);

// Looks for the entered source names of Language in the source directories, in
// naming-exception mode or in listed-sources mode (which reports the names not found and
// drops the exception files that the list did not confirm).
void Find_Exception_Files(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                          Language_Index Language, bool Naming_Exceptions);

// The object paths of the non-Ada sources recorded since Forget_Object_Paths_Named_Before
// that were names already when their source was recorded, each as often as met. Two
// recorded sources with one object path have it in this list, since the second found the
// name that the first entered; a path that is not in it belongs to one source only.
const std::vector<Name_Ref>& Object_Paths_Named_Before();
void Forget_Object_Paths_Named_Before();

// Empties the state of the source search; part of Initialize.
void Initialize_Source_Search();

// ---------------------------------------------------------------------------------------
// Start-up.

// Empties every table of the unit, forgets the error procedure and takes the object-file
// suffix of the target. Called once from the start-up routine.
void Initialize();

}  // namespace Prj::Nmsc
