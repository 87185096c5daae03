// The unit Prj: the project store and the services that every project unit shares. Each
// concept has a header of its own, included here, so that a unit needing one of them (the
// reader's parser needs the store's types, the nesting guard, the token check, the text
// buffer and the name hash, and nothing else) includes that one alone:
//   prj-store.hpp          the store: references, records, growable arrays, Project_Tables
//   prj-name_hash.hpp      the hash of a name and the name-keyed hash table
//   prj-ref_index.hpp      the open-addressed index of store references
//   prj-exceptions.hpp     PRJ.PROJECT_ERROR and the constraint error of the casing images
//   prj-nesting.hpp        the bound on the parser's recursive descent
//   prj-require_token.hpp  the parser's check of an expected token
//   prj-text_buffer.hpp    the growable text buffer
//   prj-casing_images.hpp  the images of the letter casings
//   prj-trace.hpp          the project trace level
// This header holds the rest: the numbering of languages and their names, the one-time
// set-up of the project units with the default Ada naming, the reset of the store and its
// blank records, and the per-language data of a project.
#pragma once

#include <span>
#include <string_view>

#include "core/name_casing.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "project/processor/prj-casing_images.hpp"
#include "project/processor/prj-exceptions.hpp"
#include "project/processor/prj-name_hash.hpp"
#include "project/processor/prj-nesting.hpp"
#include "project/processor/prj-ref_index.hpp"
#include "project/processor/prj-require_token.hpp"
#include "project/processor/prj-store.hpp"
#include "project/processor/prj-text_buffer.hpp"
#include "project/processor/prj-trace.hpp"

namespace Prj {

// ---------------------------------------------------------------------------------------
// Values built when the program starts.

// The value of kind UNDEFINED that lookups return when they find nothing.
inline constexpr Project_Value Undefined_Value{};

// The default tool record, and the five copies of it in every blank project.
inline constexpr Language_Tools Default_Language_Tools{};
inline constexpr Inline_Language_Tools Default_Language_Tools_Block{};

// The default Ada naming: "-" as dot replacement, lower case; Set_Up adds ".ads" and
// ".adb". Its suffix lists are empty.
extern Naming_Scheme Ada_Naming_Value;
// A blank project record with the default Ada naming.
extern Project_Record Blank_Project_Value;

// The names of the languages, indexed by language number from 1, in lower case; the last
// index is the language count.
extern Table::Instance<Name_Ref> Language_Names;
// Language name to language number.
extern Name_Hash_Table<Language_Index> Language_Lookup;

// ---------------------------------------------------------------------------------------
// Set-up.

// The unit's start-up, after the core and reader units: empties the language tables, sets
// the default Ada naming and the blank project to their start values, folds the
// project-file extension, and makes the next Set_Up do its one-time work again.
void Initialize();

// The one-time set-up of the project units (the integers, the default names and suffixes,
// the attribute registry, the reserved words "project", "extends" and "external", the
// languages ada, c and c++ as 1, 2 and 3); then, when a store is given, Reset_Tables of it.
void Set_Up(Project_Tables* Tables = nullptr);

// Empties the store and gives its Tree_Naming the default Ada naming with the suffix lists
// of ada.
void Reset_Tables(Project_Tables& Tables);

// The store's Tree_Naming; without a store, the default Ada naming (after Set_Up).
Naming_Scheme Ada_Naming_Defaults(const Project_Tables* Tables = nullptr);

// Sets every field of Project to its blank value, with the default Ada naming.
void Init_Project_Record(Project_Record& Project);
// A blank project record whose naming is the store's Tree_Naming.
Project_Record Blank_Project_For(const Project_Tables& Tables);

// Set whole arrays of records to their blank values.
void Init_Project_Records(std::span<Project_Record> Records);
void Init_Unit_Records(std::span<Unit_Record> Records);

// True when the dot replacement, casing, Ada spec and body suffixes and separate suffix are
// equal; the suffix and exception lists are not compared.
bool Naming_Equal(const Naming_Scheme& A, const Naming_Scheme& B);

// The project-file extension ".vok", folded to the host's file-name case.
std::string_view Canonical_Project_File_Extension();

// The names "", ".ads", ".adb" and "/", entered by Set_Up (none before).
Name_Ref Blank_Name();
Name_Ref Ads_Suffix_Name();
Name_Ref Adb_Suffix_Name();
Name_Ref Separator_Name();

// ---------------------------------------------------------------------------------------
// Languages.

// The number of registered languages, the last language number.
Language_Index Language_Count();
// Gives Name (lower case) the next language number. The caller first makes sure that
// Find_Language does not know it.
void Register_Language(Name_Ref Name);
// The language number of Name, 0 when it is not registered; Name is compared as a
// reference, so the caller passes the lower-case name.
Language_Index Find_Language(Name_Ref Name);
// Writes the name of a registered language with its first character in upper case,
// without an end of line.
void Write_Language_Name(Language_Index Language);

// Per-language data of a project: language 0 reads as absent and is not written; languages
// 1 .. 5 live in the record; above, in chains whose new items go at the head.
void Set_Language_Flag(Language_Index Language, bool Value, Project_Record& Project,
                       Project_Tables& Tables);
bool Language_Flag(Language_Index Language, const Project_Record& Project,
                   const Project_Tables& Tables);
void Set_Language_Body_Suffix(Name_Ref Suffix, Language_Index Language,
                              Project_Record& Project, Project_Tables& Tables);
Name_Ref Language_Body_Suffix(Language_Index Language, const Project_Record& Project,
                              const Project_Tables& Tables);
void Set_Language_Tools(const Language_Tools& Tools, Language_Index Language,
                        Project_Record& Project, Project_Tables& Tables);
Language_Tools Language_Tools_Of(Language_Index Language, const Project_Record& Project,
                                 const Project_Tables& Tables);

// Enters a language's default spec and body suffixes into the store's Tree_Naming, as the
// items of its Spec_Suffixes and Body_Suffixes lists indexed by the lower-case language
// name; an item already there gets the new value.
void Add_Default_Suffixes(Name_Ref Language_Name, Name_Ref Spec_Suffix, Name_Ref Body_Suffix,
                          Project_Tables& Tables);

}  // namespace Prj
