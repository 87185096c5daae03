// The registry of the packages and attributes that project files may use, with the kind of
// every attribute: a single string or a list, indexed or not and how its index compares,
// and whether its values may carry AT numbers. It is filled once from a built-in
// definition text and afterwards only grows: the parser enters the packages that the text
// does not know, and the attributes declared in them, and teaches the registry their kinds
// from their first use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "project/processor/prj-exceptions.hpp"
#include "project/processor/prj-store.hpp"

namespace Prj::Attr {

using Namet::Name_Ref;

// 1-based indexes into Attrs and Packages; 0 is none.
using Attribute_Def_Ref = std::int32_t;
using Package_Def_Ref = std::int32_t;
inline constexpr Attribute_Def_Ref No_Attribute_Def = 0;
inline constexpr Package_Def_Ref No_Package_Def = 0;

// How an attribute is indexed.
enum class Attribute_Index_Kind : std::uint8_t {
  UNKNOWN,                    // not known yet (an attribute of an unlisted package)
  SINGLE,                     // not indexed
  ASSOCIATIVE_ARRAY,          // indexed, the index compared as written
  OPTIONAL_INDEX_ASSOCIATIVE_ARRAY,  // the same, and the index may carry AT
  CASE_INSENSITIVE_ASSOCIATIVE_ARRAY,  // indexed, the index compared without regard to case
  OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY
};

// The literal's own text, "UNKNOWN" .. "OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY".
std::string_view Index_Kind_Image(Attribute_Index_Kind Kind);

// Whether an index of this kind is compared without regard to case.
bool Is_Case_Insensitive(Attribute_Index_Kind Kind);

struct Attribute_Def {
  Name_Ref Attribute_Name;
  Prj::Value_Kind Value_Kind;
  bool Value_Index_Allowed;  // its string values may carry AT numbers
  Attribute_Index_Kind Index_Kind;
  Attribute_Def_Ref Next_Attribute;  // the next attribute of the same list
};

struct Package_Def {
  Name_Ref Package_Name;
  bool Listed;  // false for a package entered while parsing
  Attribute_Def_Ref Attribute_List;
};

// The two tables of the registry (exposed for the tree file and for tests).
extern Table::Instance<Attribute_Def> Attrs;
extern Table::Instance<Package_Def> Packages;

// The head of the list of project-level attributes, which belong to no package.
inline constexpr Attribute_Def_Ref Project_Level_Attributes = 1;

// The unit's start-up: empties both tables. The registry stays empty until the project
// units' set-up loads it.
void Initialize();

// Fills the registry from the built-in definition text; does nothing after the first call.
void Load_Builtin_Definitions();

// How many times the registry has changed in this process: every package or attribute
// entered, every kind changed, and every load, restore or emptying of the tables moves it
// on, and nothing moves it back. What a caller works out from the registry stays right
// while this count stays where it was.
std::uint64_t Changes();

// The package of that name, listed or not; none when there is none.
Package_Def_Ref Find_Package(Name_Ref Name);
// The attribute of that name in the list that starts at First; none when there is none
// (also for a First of none).
Attribute_Def_Ref Find_Attribute(Name_Ref Name, Attribute_Def_Ref First);

// The first attribute of Package; none for none.
Attribute_Def_Ref Get_Attribute_List(Package_Def_Ref Package);
// The fields of an attribute; for none: none, Null_Name_Ref, UNDEFINED, UNKNOWN, false.
Attribute_Def_Ref Get_Next_Attribute(Attribute_Def_Ref Attribute);
Name_Ref Get_Attribute_Name(Attribute_Def_Ref Attribute);
Prj::Value_Kind Get_Value_Kind(Attribute_Def_Ref Attribute);
Attribute_Index_Kind Get_Index_Kind(Attribute_Def_Ref Attribute);
bool Get_Value_Index_Allowed(Attribute_Def_Ref Attribute);
// All the fields of an attribute at once, for a walk that reads several of each; for
// none, the fields listed above for none.
Attribute_Def Get_Attribute(Attribute_Def_Ref Attribute);

// Change the kinds of an attribute, as the parser learns them; nothing for none.
void Set_Value_Kind(Attribute_Def_Ref Attribute, Prj::Value_Kind Kind);
void Set_Index_Kind(Attribute_Def_Ref Attribute, Attribute_Index_Kind Kind);

// Enters a package that the registry does not know, without attributes, and returns it.
Package_Def_Ref Enter_Unlisted_Package(Name_Ref Name);
// Puts a new attribute {Name, UNDEFINED, no AT, UNKNOWN} at the head of Package's list and
// returns it; for a Package of none, enters nothing and returns Attribute unchanged.
Attribute_Def_Ref Enter_Unlisted_Attribute(Package_Def_Ref Package, Name_Ref Name,
                                           Attribute_Def_Ref Attribute);

// The tree file: Attrs, then Packages, each as its last index and a block. A restored
// attribute or package of no kind, or a list that leads outside Attrs or runs in a cycle,
// raises Tree_IO::Tree_Format_Error and leaves the registry empty as its start-up does; a
// registry restored whole counts as loaded.
void Tree_Write();
void Tree_Read();

// ---------------------------------------------------------------------------------------
// Registration of further packages and attributes. Names are folded to lower case, as the
// scanner gives every identifier. Problems are reported through Osint::Project_Fail_Hook.

// One attribute of a package registered with its attributes. File_Name_Index makes the
// index compare without regard to case when file names do.
struct Attribute_Description {
  std::string Name;
  Attribute_Index_Kind Index_Kind;
  bool File_Name_Index;
  Prj::Value_Kind Value_Kind;
  bool Value_Index_Allowed;
};

// A new listed package without attributes; none after reporting an empty or taken name.
Package_Def_Ref Add_Listed_Package(std::string_view Name);
// A new listed package with the attributes in the order given; an empty or taken name, or
// an attribute named twice, is reported and then raises Prj::Project_Error.
Package_Def_Ref Add_Listed_Package_With_Attributes(
    std::string_view Name, std::span<const Attribute_Description> Attributes);
// A new attribute at the head of Package's list; an empty name, a Package of none or a
// name already in the list is reported and then raises Prj::Project_Error.
Attribute_Def_Ref Add_Listed_Attribute(std::string_view Name, Package_Def_Ref Package,
                                       Attribute_Index_Kind Index_Kind,
                                       Prj::Value_Kind Value_Kind, bool File_Name_Index,
                                       bool Value_Index_Allowed);

// ---------------------------------------------------------------------------------------
// For tests.

// The built-in definition text, items ended by '#', the whole ended by "##".
std::string_view Builtin_Definition_Text();

// Loads an arbitrary definition text into the registry as the built-in one is loaded (the
// tables are emptied first, and the loaded flag is set).
void Load_Definitions_From(std::string_view Text);

}  // namespace Prj::Attr

// The getters of the attributes' fields declared above, defined in place.
#include "project/reader/prj-attr-fields.hpp"  // IWYU pragma: export
