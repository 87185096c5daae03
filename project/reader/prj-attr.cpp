/*
 * Keeps the registry of predefined attributes and packages in two tables, where the attributes of
 * the project level and of each package form lists linked by index. The built-in definition text
 * is parsed item by item into the tables once per start, or copied back from what the first load
 * left. Registration, unlisted entries and tree files then add to or replace the tables. Lookups
 * walk them by interned name. Writers of the tables raise a shared change count, and the flag
 * Loaded decides whether loading the built-in text does anything, so a fresh registry needs
 * Initialize first and Load_Builtin_Definitions after it.
 */
#include "project/reader/prj-attr.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/osint.hpp"
#include "core/tree_io.hpp"
#include "core/types.hpp"

namespace Prj::Attr {

namespace {

constexpr std::int32_t First_Entry = 1;
// The built-in text alone defines more than 50 attributes and more than 10 packages, so both
// lengths are starting points and not limits.
constexpr std::int32_t Attrs_Initial_Length = 50;
constexpr std::int32_t Packages_Initial_Length = 10;
constexpr std::int32_t Growth_Percent = 50;

}  // namespace

// One table holds the attributes of all lists. An attribute does not record its package; it
// belongs to the list through which it is reached.
Table::Instance<Attribute_Def> Attrs("Prj.Attr.Attrs", First_Entry, Attrs_Initial_Length,
                                     Growth_Percent);
Table::Instance<Package_Def> Packages("Prj.Attr.Packages", First_Entry, Packages_Initial_Length,
                                      Growth_Percent);

void Field_Checks::Fail_Attribute_Check() {
  // An internal failure, not a project error: a wrong reference comes from the program, never from
  // the text of a project file. Throwing here leaves the inline check in the header as two
  // comparisons and a call.
  throw Types::Assert_Failure("attribute reference outside the registry");
}

namespace {

using Field_Checks::Check_Attribute;

// The registry as the program knows it. An item that begins with 'P' opens a package;
// before the first one, attributes are project-level. An attribute item is its value kind
// ('S' single, 'L' list; lower case when its values may carry AT), its index kind ('V' not
// indexed, 'A' indexed, 'a' indexed without regard to case, 'b' and 'c' like file names,
// 'c' with an optional AT) and its name.
constexpr std::string_view Definition_Text =
    // Project level
    "SVobject_dir#SVexec_dir#LVsource_dirs#LVsource_files#LVlocally_removed_files#"
    "SVsource_list_file#SVlibrary_dir#SVlibrary_name#SVlibrary_kind#SVlibrary_version#"
    "LVlibrary_interface#SVlibrary_auto_init#LVlibrary_options#SVlibrary_src_dir#"
    "SVlibrary_ali_dir#SVlibrary_kcc#SVlibrary_symbol_file#SVlibrary_symbol_policy#"
    "SVlibrary_reference_symbol_file#lVmain#LVlanguages#SVmain_language#LVada_roots#"
    "SVexternally_built#"
    "Pnaming#"
    "Saspecification_suffix#Saspec_suffix#Saimplementation_suffix#Sabody_suffix#"
    "SVseparate_suffix#SVcasing#SVdot_replacement#sAspecification#sAspec#"
    "sAimplementation#sAbody#Laspecification_exceptions#Laimplementation_exceptions#"
    "Pcompiler#"
    "Ladefault_switches#Lcswitches#SVlocal_configuration_pragmas#"
    "Pbuilder#"
    "Ladefault_switches#Lcswitches#Scexecutable#SVexecutable_suffix#"
    "SVglobal_configuration_pragmas#"
    "Pzelkls#"
    "LVswitches#"
    "Pbinder#"
    "Ladefault_switches#Lcswitches#"
    "Plinker#"
    "Ladefault_switches#Lcswitches#LVlinker_options#"
    "Pcross_reference#"
    "Ladefault_switches#Lbswitches#"
    "Pfinder#"
    "Ladefault_switches#Lbswitches#"
    "Ppretty_printer#"
    "Ladefault_switches#Lbswitches#"
    "Pzelkstub#"
    "Ladefault_switches#Lbswitches#"
    "Peliminate#"
    "Ladefault_switches#Lbswitches#"
    "Pmetrics#"
    "Ladefault_switches#Lbswitches#"
    "Pide#"
    "Ladefault_switches#SVremote_host#SVprogram_host#SVcommunication_protocol#"
    "Sacompiler_command#SVdebugger_command#SVzelklist#SVvcs_kind#SVvcs_file_check#"
    "SVvcs_log_check#"
    "Planguage_processing#"
    "Lacompiler_driver#Sacompiler_kind#Ladependency_option#Lacompute_dependency#"
    "Lainclude_option#Sabinder_driver#SVdefault_linker#"
    "#";

// An edit that changes the length of the text must change this number too, or the build stops. It
// catches a lost or doubled character, but not a replacement of equal length.
constexpr std::size_t Definition_Text_Length = 1494;
static_assert(Definition_Text.size() == Definition_Text_Length);

// Ends each item. Standing where an item should begin, as in the doubled one that closes the text,
// it ends the whole walk.
constexpr char Item_End = '#';
// Must differ from the value kind codes that Decode accepts, because the first character alone
// tells a package item from an attribute item.
constexpr char Package_Mark = 'P';

// Indexed by the numeric value of the kind, so the order here must follow the declaration of
// Attribute_Index_Kind.
constexpr std::array<std::string_view, 6> Index_Kind_Images = {
    "UNKNOWN",
    "SINGLE",
    "ASSOCIATIVE_ARRAY",
    "OPTIONAL_INDEX_ASSOCIATIVE_ARRAY",
    "CASE_INSENSITIVE_ASSOCIATIVE_ARRAY",
    "OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY"};

// True once the tables hold definitions, whether from a text, the kept copy or a tree file. Only
// Initialize clears it.
bool Loaded = false;

// The count that Changes() gives.
std::uint64_t Change_Count = 0;

// Called by every operation that writes the tables, so that what was worked out from them
// is known to be out of date.
void Note_Change() { ++Change_Count; }

// The index kinds of attributes whose index is a file name: their case counts exactly when
// it counts in file names.
constexpr Attribute_Index_Kind File_Name_Index_Kind =
    Osint::File_Names_Case_Sensitive ? Attribute_Index_Kind::ASSOCIATIVE_ARRAY
                                     : Attribute_Index_Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
constexpr Attribute_Index_Kind Optional_File_Name_Index_Kind =
    Osint::File_Names_Case_Sensitive
        ? Attribute_Index_Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY
        : Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;

// Callers deal with No_Package_Def before they come here, each in its own way: two return early
// and one raises a project error.
void Check_Package(Package_Def_Ref Package) {
  Types::Internal_Check(Package >= Packages.First() && Package <= Packages.Last_Index(),
                        "package reference outside the registry");
}

// Only adds the record. Linking the returned index into a list is left to the caller, and until
// that is done a walk of the lists does not reach the entry.
Attribute_Def_Ref Append_Attribute(const Attribute_Def& Def) {
  Note_Change();
  Attrs.Push(Def);
  return Attrs.Last_Index();
}

// Starts the package with an empty attribute list and does not look for an equal name; callers
// that need unique names check first.
Package_Def_Ref Append_Package(Name_Ref Name, bool Listed) {
  Note_Change();
  Packages.Push(Package_Def{Name, Listed, No_Attribute_Def});
  return Packages.Last_Index();
}

// ---------------------------------------------------------------------------------------
// Reading the definition text

struct Attribute_Code {
  Prj::Value_Kind Value_Kind;
  bool Value_Index_Allowed;
  Attribute_Index_Kind Index_Kind;
};

// For "lVmain" the codes 'l' and 'V' give a list value that may carry AT and an attribute that is
// not indexed. The value code must be handled first: its cases assign the whole record, with an
// empty index kind that the second switch then fills in.
Attribute_Code Decode(char Value_Code, char Index_Code) {
  Attribute_Code code{};
  switch (Value_Code) {
    case 'S': code = {Prj::Value_Kind::SINGLE, false, {}}; break;
    case 's': code = {Prj::Value_Kind::SINGLE, true, {}}; break;
    case 'L': code = {Prj::Value_Kind::LIST, false, {}}; break;
    case 'l': code = {Prj::Value_Kind::LIST, true, {}}; break;
    default: throw Types::Assert_Failure("illegal value kind code in predefined attributes");
  }
  switch (Index_Code) {
    case 'V': code.Index_Kind = Attribute_Index_Kind::SINGLE; break;
    case 'A': code.Index_Kind = Attribute_Index_Kind::ASSOCIATIVE_ARRAY; break;
    case 'a': code.Index_Kind = Attribute_Index_Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY; break;
    case 'b': code.Index_Kind = File_Name_Index_Kind; break;
    // The builder's "Scexecutable" takes this path: its index keeps its case only where file names
    // do.
    case 'c': code.Index_Kind = Optional_File_Name_Index_Kind; break;
    default: throw Types::Assert_Failure("illegal index kind code in predefined attributes");
  }
  return code;
}

// Where the walk of the text stands.
struct Load_State {
  Package_Def_Ref Package = No_Package_Def;
  // No_Attribute_Def here means that the next attribute item begins a new list.
  Attribute_Def_Ref Attribute = No_Attribute_Def;  // the last of the current list
  // Not cleared when a package opens. That does no harm, since it is read only while Attribute is
  // set, and by then it has been set anew.
  Attribute_Def_Ref First = No_Attribute_Def;      // the first of the current list
  // Needed only for the text of a duplicate failure.
  Name_Ref Package_Name = Namet::Null_Name_Ref;
};

std::string Quoted(std::string_view Text) { return '"' + std::string(Text) + '"'; }
std::string Quoted_Name(Name_Ref Name) { return Quoted(Namet::Text_Of(Name)); }

void Load_Package_Item(std::string_view Name_Text, Load_State& State) {
  const Name_Ref name = Namet::Intern(Name_Text);
  // The tables were emptied at the start of the load, so a hit can only be an earlier item of the
  // same text.
  if (Find_Package(name) != No_Package_Def) {
    throw Types::Assert_Failure("duplicate name " + Quoted_Name(name) + " in predefined packages.");
  }
  State.Package = Append_Package(name, true);
  State.Package_Name = name;
  // Ends the list of the previous package or of the project level; without this the next attribute
  // would be linked to its end.
  State.Attribute = No_Attribute_Def;
}

// Names must be unique within one list only: "switches" stands in several packages. The new entry
// is already in the table but not yet linked, so the walk normally ends at the end of the list;
// the test against New_Entry keeps an entry from matching itself.
void Check_Not_Yet_In_List(Name_Ref Name, Attribute_Def_Ref New_Entry, const Load_State& State) {
  for (Attribute_Def_Ref a = State.First; a != New_Entry && a != No_Attribute_Def;
       a = Attrs[a].Next_Attribute) {
    if (Attrs[a].Attribute_Name != Name) continue;
    const std::string owner = State.Package == No_Package_Def
                                  ? std::string("project level attributes")
                                  : "attribute of package " + Quoted_Name(State.Package_Name);
    throw Types::Assert_Failure("duplicate attribute " + Quoted_Name(Name) + " in " + owner);
  }
}

void Load_Attribute_Item(std::string_view Item, Load_State& State) {
  // Covers the reads of the two codes and the substr(2) below, which throws for an item shorter
  // than two characters.
  Types::Internal_Check(Item.size() >= 2, "predefined attribute item without its codes");
  const Attribute_Code code = Decode(Item[0], Item[1]);
  const Name_Ref name = Namet::Intern(Item.substr(2));
  const Attribute_Def_Ref entry = Append_Attribute(Attribute_Def{
      name, code.Value_Kind, code.Value_Index_Allowed, code.Index_Kind, No_Attribute_Def});
  if (State.Attribute != No_Attribute_Def) {
    Check_Not_Yet_In_List(name, entry, State);
    // Linking at the tail keeps each list in the order of the text, unlike later additions, which
    // go to the head.
    Attrs[State.Attribute].Next_Attribute = entry;
  } else {
    State.First = entry;
    // The project-level list gets no head in any package; it is found through the first entry of
    // the table.
    if (State.Package != No_Package_Def) Packages[State.Package].Attribute_List = entry;
  }
  State.Attribute = entry;
}

// What loading the built-in text left: both tables and the names it entered.
struct Loaded_Registry {
  std::vector<Attribute_Def> Attributes;
  std::vector<Package_Def> Package_Defs;
  std::vector<std::pair<std::string, Name_Ref>> Names;  // in order of first entry
  std::string Buffer_Text;  // what the names' work buffer held at the end
};

// Takes a copy that Restore_Registry can replay. It must run directly after the built-in text was
// loaded, while the tables hold nothing else.
Loaded_Registry Keep_Registry() {
  Loaded_Registry kept;
  std::vector<Name_Ref> seen;
  const auto keep_name = [&kept, &seen](Name_Ref Name) {
    // Entering a known name again gives the same reference, so only its first appearance matters:
    // "default_switches" is kept for the compiler package and skipped for the builder.
    if (std::find(seen.begin(), seen.end(), Name) != seen.end()) return;
    seen.push_back(Name);
    kept.Names.emplace_back(Namet::Text_Of(Name), Name);
  };
  for (Package_Def_Ref p = Packages.First(); p <= Packages.Last_Index(); ++p) {
    kept.Package_Defs.push_back(Packages[p]);
  }
  // The names in the order the text enters them: the project-level attributes, then each
  // package's name followed by its attributes.
  const auto keep_list = [&](Attribute_Def_Ref First) {
    for (Attribute_Def_Ref a = First; a != No_Attribute_Def; a = Attrs[a].Next_Attribute) {
      keep_name(Attrs[a].Attribute_Name);
    }
  };
  // The built-in text opens with project-level items, so that list begins at the first entry. An
  // empty table has no such entry, hence the test.
  keep_list(Attrs.Last_Index() >= Attrs.First() ? Attrs.First() : No_Attribute_Def);
  for (const Package_Def& p : kept.Package_Defs) {
    keep_name(p.Package_Name);
    keep_list(p.Attribute_List);
  }
  for (Attribute_Def_Ref a = Attrs.First(); a <= Attrs.Last_Index(); ++a) {
    kept.Attributes.push_back(Attrs[a]);
  }
  kept.Buffer_Text = std::string(Namet::Name_Work_Buffer.Text());
  return kept;
}

// The records store name references, so the copy is valid only if every name gets the reference it
// had at the first load. All names are tried before a table is touched; on false the tables are
// unchanged and the caller loads the text instead.
bool Restore_Registry(const Loaded_Registry& Kept) {
  for (const auto& [text, name] : Kept.Names) {
    if (Namet::Intern(text) != name) return false;
  }
  Note_Change();
  Attrs.Reset();
  Packages.Reset();
  // Pushed into an emptied table in the old order, each record gets its old index, so the links
  // between records and the list heads of packages hold without adjustment.
  for (const Attribute_Def& a : Kept.Attributes) Attrs.Push(a);
  for (const Package_Def& p : Kept.Package_Defs) Packages.Push(p);
  // Comes after the names are entered, so that the buffer ends up as it was after the first load
  // whatever entering them left in it.
  Namet::Name_Work_Buffer.Set(Kept.Buffer_Text);
  Loaded = true;
  return true;
}

// Replaces the contents of both tables. For "SVobject_dir#SVexec_dir#" the first item runs from 0
// to the mark at 12, the second starts at 13 and ends before the mark at 23, and the next start is
// 24.
void Load_Text(std::string_view Text) {
  Note_Change();
  Attrs.Reset();
  Packages.Reset();
  Load_State state;
  std::size_t start = 0;
  // The second test also guarantees that an item is never empty, which item[0] below relies on.
  while (start < Text.size() && Text[start] != Item_End) {
    std::size_t end = Text.find(Item_End, start);
    Types::Internal_Check(end != std::string_view::npos, "unended predefined attribute item");
    const std::string_view item = Text.substr(start, end - start);
    if (item[0] == Package_Mark) {
      Load_Package_Item(item.substr(1), state);
    } else {
      Load_Attribute_Item(item, state);
    }
    start = end + 1;
  }
  // Reached only when every item was accepted. A built-in load that throws therefore leaves the
  // flag false, and the next call tries again.
  Loaded = true;
}

// ---------------------------------------------------------------------------------------
// Registration

std::string Lower_Case(std::string_view Name) {
  std::string lower(Name);
  for (char& c : lower) {
    // Changes only the ASCII capitals, independent of the locale; other bytes stay as they are.
    // Registered names go through this, which matches the lower-case names of the built-in text.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

[[noreturn]] void Raise_Project_Error(const std::string& Message) {
  throw Prj::Project_Error(Message);
}

// The index kind of a registered attribute, case-insensitive when its index is a file
// name and file names are.
Attribute_Index_Kind Registered_Index_Kind(Attribute_Index_Kind Kind, bool File_Name_Index) {
  if (!File_Name_Index || Osint::File_Names_Case_Sensitive) return Kind;
  switch (Kind) {
    case Attribute_Index_Kind::ASSOCIATIVE_ARRAY:
      return Attribute_Index_Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
    case Attribute_Index_Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY:
      return Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
    // Kinds without an index and kinds that already ignore case need no change.
    default:
      return Kind;
  }
}

// Reports an empty or taken package name; true when Name may be registered.
bool Package_Name_Acceptable(const std::string& Name) {
  // Expects a name already in lower case. The explicit returns after the hook matter because the
  // hook may come back, and the refused name must still not be registered.
  if (Name.empty()) {
    Osint::Project_Fail_Hook("cannot register a package with no name", "", "");
    return false;
  }
  if (Find_Package(Namet::Intern(Name)) != No_Package_Def) {
    Osint::Project_Fail_Hook("cannot register a package with a non unique name", Quoted(Name),
                             "");
    return false;
  }
  return true;
}

void Require_Attribute_Name(const std::string& Name) {
  if (!Name.empty()) return;
  const std::string message = "cannot register an attribute with no name";
  Osint::Project_Fail_Hook(message, "", "");
  // The throw follows the hook so that no caller goes on with an empty name, even when the hook
  // returns.
  Raise_Project_Error(message);
}

// Checks the whole set before anything is appended, so a refusal leaves no half-filled package
// behind. Names are compared in lower case: "Switches" and "switches" count as duplicates.
void Require_Distinct_Descriptions(const std::string& Package_Name,
                                   std::span<const Attribute_Description> Attributes) {
  for (std::size_t i = 0; i < Attributes.size(); ++i) {
    const std::string name = Lower_Case(Attributes[i].Name);
    Require_Attribute_Name(name);
    // Comparing with the earlier descriptions only is enough: each pair is met once, at its later
    // member.
    for (std::size_t j = 0; j < i; ++j) {
      if (Lower_Case(Attributes[j].Name) != name) continue;
      const std::string in_package = " in new package " + Quoted(Package_Name);
      Osint::Project_Fail_Hook("duplicate attribute name ", Quoted(name), in_package);
      Raise_Project_Error("duplicate attribute name " + Quoted(name) + in_package);
    }
  }
}

// ---- Tree files ----

[[noreturn]] void Refuse_Tree(const char* What) {
  throw Tree_IO::Tree_Format_Error(std::string("attribute registry: ") + What);
}

// Answers instead of raising, unlike Check_Attribute, so that a bad index read from a tree file
// can be refused as a format error.
bool Is_Attribute_Or_None(Attribute_Def_Ref A) {
  return A == No_Attribute_Def || (A >= Attrs.First() && A <= Attrs.Last_Index());
}

// Every link leads to an attribute or to none, and no list runs in a cycle, whatever
// attribute it is entered at: each link is followed at most once over the whole check.
void Check_Attribute_Links() {
  // UNSEEN was not visited, ON_PATH was visited by the walk now running, DONE belongs to an
  // earlier walk that ended well.
  enum : std::uint8_t { UNSEEN, ON_PATH, DONE };
  const std::int32_t count = Attrs.Last_Index() - Attrs.First() + 1;
  // The clamp keeps a count that is not positive from turning into a huge size; an empty table
  // gives an empty vector.
  std::vector<std::uint8_t> state(static_cast<std::size_t>(count > 0 ? count : 0), UNSEEN);
  auto at = [&](Attribute_Def_Ref A) -> std::uint8_t& {
    return state[static_cast<std::size_t>(A - Attrs.First())];
  };
  for (Attribute_Def_Ref start = Attrs.First(); start <= Attrs.Last_Index(); ++start) {
    Attribute_Def_Ref a = start;
    // With links 1 to 2 to 3 to none, the walk from 1 marks all three, and the starts at 2 and 3
    // stop at once. With links 1 to 2 to 1, it comes back to 1 while that is still ON_PATH.
    while (a != No_Attribute_Def && at(a) == UNSEEN) {
      at(a) = ON_PATH;
      a = Attrs[a].Next_Attribute;
      // Must come before the loop condition is tested again, since at() indexes the vector without
      // a check of its own.
      if (!Is_Attribute_Or_None(a)) Refuse_Tree("a list leads outside the attributes");
    }
    // Running into a DONE entry is accepted: the rest of that list has already been followed to
    // its end.
    if (a != No_Attribute_Def && at(a) == ON_PATH) Refuse_Tree("a list of attributes is a cycle");
    // Settles the path just walked, so that a later start that joins it is not mistaken for a
    // cycle.
    for (a = start; a != No_Attribute_Def && at(a) == ON_PATH; a = Attrs[a].Next_Attribute) {
      at(a) = DONE;
    }
  }
}

void Check_Restored_Registry() {
  for (Attribute_Def_Ref a = Attrs.First(); a <= Attrs.Last_Index(); ++a) {
    const Attribute_Def& e = Attrs[a];
    // Passes the address, so the byte is checked before the flag is used as a bool; a bool holding
    // anything but 0 or 1 has no defined meaning.
    Tree_IO::Check_Flag_Byte(&e.Value_Index_Allowed);
    // Compares with the last value of each enumeration. A kind added after either of these must
    // take its place here, or tree files that use it are refused.
    if (static_cast<std::uint8_t>(e.Value_Kind) >
            static_cast<std::uint8_t>(Prj::Value_Kind::SINGLE) ||
        static_cast<std::uint8_t>(e.Index_Kind) >
            static_cast<std::uint8_t>(
                Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY)) {
      Refuse_Tree("an attribute of no kind");
    }
  }
  Check_Attribute_Links();
  for (Package_Def_Ref p = Packages.First(); p <= Packages.Last_Index(); ++p) {
    Tree_IO::Check_Flag_Byte(&Packages[p].Listed);
    // Checking the head is enough, as all links from one attribute to the next were checked above.
    if (!Is_Attribute_Or_None(Packages[p].Attribute_List)) {
      Refuse_Tree("a package's list leads outside the attributes");
    }
  }
}

}  // namespace

std::string_view Index_Kind_Image(Attribute_Index_Kind Kind) {
  const auto k = static_cast<std::size_t>(Kind);
  Types::Internal_Check(k < Index_Kind_Images.size(), "illegal attribute index kind");
  // The view refers to a string literal and stays valid for the whole run.
  return Index_Kind_Images[k];
}

bool Is_Case_Insensitive(Attribute_Index_Kind Kind) {
  return Kind == Attribute_Index_Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY ||
         Kind == Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
}

// Leaves the registry empty, not filled; the copy kept from the first built-in load survives and
// serves the next one.
void Initialize() {
  Note_Change();
  Attrs.Reset();
  Packages.Reset();
  Loaded = false;
}

void Load_Builtin_Definitions() {
  // Also keeps entries added since the last load: without a call of Initialize in between, nothing
  // is reloaded.
  if (Loaded) return;
  // Every start of a run loads the same text. The first load in a process is kept: the
  // tables it filled and the names it entered, in the order it entered them. A later load
  // enters those names in that order; when each gets the reference it got then, the tables
  // are copied back. Otherwise the text is loaded, which enters the same names in the same
  // order, so the names entered on the way change nothing.
  static std::optional<Loaded_Registry> first;
  if (first && Restore_Registry(*first)) return;
  Load_Text(Definition_Text);
  // Kept only once. When restoring fails, the copy stays that of the first load and the text is
  // simply parsed again.
  if (!first) first = Keep_Registry();
}

// Useful only for comparing with a number read earlier: one operation may raise it several times,
// once for the package and once per attribute, for instance.
std::uint64_t Changes() { return Change_Count; }

// Compares references, which works because equal names are interned to the same one. Unlisted
// packages are found too, and among entries of equal name the earliest wins.
Package_Def_Ref Find_Package(Name_Ref Name) {
  for (Package_Def_Ref p = Packages.First(); p <= Packages.Last_Index(); ++p) {
    if (Packages[p].Package_Name == Name) return p;
  }
  return No_Package_Def;
}

Attribute_Def_Ref Find_Attribute(Name_Ref Name, Attribute_Def_Ref First) {
  for (Attribute_Def_Ref a = First; a != No_Attribute_Def; a = Attrs[a].Next_Attribute) {
    // Checks each index before it is used, including the First that the caller passes in.
    Check_Attribute(a);
    if (Attrs[a].Attribute_Name == Name) return a;
  }
  return No_Attribute_Def;
}

Attribute_Def_Ref Get_Attribute_List(Package_Def_Ref Package) {
  if (Package == No_Package_Def) return No_Attribute_Def;
  Check_Package(Package);
  return Packages[Package].Attribute_List;
}

void Set_Value_Kind(Attribute_Def_Ref Attribute, Prj::Value_Kind Kind) {
  if (Attribute == No_Attribute_Def) return;
  Check_Attribute(Attribute);
  // Setting the kind an attribute already has is not a change, so results worked out from the
  // tables remain current.
  if (Attrs[Attribute].Value_Kind == Kind) return;
  Note_Change();
  Attrs[Attribute].Value_Kind = Kind;
}

void Set_Index_Kind(Attribute_Def_Ref Attribute, Attribute_Index_Kind Kind) {
  if (Attribute == No_Attribute_Def) return;
  Check_Attribute(Attribute);
  if (Attrs[Attribute].Index_Kind == Kind) return;
  Note_Change();
  Attrs[Attribute].Index_Kind = Kind;
}

// Takes the name as it is, with no change of case and no test for an existing package of that
// name.
Package_Def_Ref Enter_Unlisted_Package(Name_Ref Name) { return Append_Package(Name, false); }

Attribute_Def_Ref Enter_Unlisted_Attribute(Package_Def_Ref Package, Name_Ref Name,
                                           Attribute_Def_Ref Attribute) {
  // Without a package nothing is entered and the caller gets back the reference it passed;
  // Attribute has no other use here.
  if (Package == No_Package_Def) return Attribute;
  Check_Package(Package);
  // The new entry takes the old head as its successor and becomes the head itself. Its kinds are
  // left open, and Set_Value_Kind and Set_Index_Kind can settle them later.
  const Attribute_Def_Ref entry =
      Append_Attribute(Attribute_Def{Name, Prj::Value_Kind::UNDEFINED, false,
                                     Attribute_Index_Kind::UNKNOWN,
                                     Packages[Package].Attribute_List});
  Packages[Package].Attribute_List = entry;
  return entry;
}

Package_Def_Ref Add_Listed_Package(std::string_view Name) {
  const std::string name = Lower_Case(Name);
  // A refused name gives No_Package_Def without an exception if the hook returns, whereas the form
  // with attributes throws.
  if (!Package_Name_Acceptable(name)) return No_Package_Def;
  return Append_Package(Namet::Intern(name), true);
}

Package_Def_Ref Add_Listed_Package_With_Attributes(
    std::string_view Name, std::span<const Attribute_Description> Attributes) {
  const std::string name = Lower_Case(Name);
  if (!Package_Name_Acceptable(name)) {
    // The hook has already been given the reason; the exception repeats it for callers that catch
    // Project_Error.
    Raise_Project_Error(name.empty() ? "cannot register a package with no name"
                                     : "cannot register a package with a non unique name " +
                                           Quoted(name));
  }
  // The last check that can refuse the request comes before the first append, so the package is
  // registered with all its attributes or not at all.
  Require_Distinct_Descriptions(name, Attributes);
  const Package_Def_Ref package = Append_Package(Namet::Intern(name), true);
  Attribute_Def_Ref last = No_Attribute_Def;
  for (const Attribute_Description& d : Attributes) {
    const Attribute_Def_Ref entry = Append_Attribute(
        Attribute_Def{Namet::Intern(Lower_Case(d.Name)), d.Value_Kind, d.Value_Index_Allowed,
                      Registered_Index_Kind(d.Index_Kind, d.File_Name_Index), No_Attribute_Def});
    if (last == No_Attribute_Def) {
      Packages[package].Attribute_List = entry;
    } else {
      Attrs[last].Next_Attribute = entry;
    }
    // Linking through the last entry keeps the attributes in the order of the descriptions.
    last = entry;
  }
  return package;
}

Attribute_Def_Ref Add_Listed_Attribute(std::string_view Name, Package_Def_Ref Package,
                                       Attribute_Index_Kind Index_Kind,
                                       Prj::Value_Kind Value_Kind, bool File_Name_Index,
                                       bool Value_Index_Allowed) {
  const std::string name = Lower_Case(Name);
  Require_Attribute_Name(name);
  // No_Package_Def does not stand for the project level here: attributes can be added to packages
  // only.
  if (Package == No_Package_Def) {
    const std::string tail = " to an undefined package";
    Osint::Project_Fail_Hook("attempt to add attribute ", Quoted(name), tail);
    Raise_Project_Error("attempt to add attribute " + Quoted(name) + tail);
  }
  Check_Package(Package);
  const Name_Ref name_ref = Namet::Intern(name);
  // Searches the package's whole list, so an attribute entered as unlisted also counts as a
  // duplicate.
  if (Find_Attribute(name_ref, Packages[Package].Attribute_List) != No_Attribute_Def) {
    const std::string tail =
        " in package " + Quoted(Namet::Text_Of(Packages[Package].Package_Name));
    Osint::Project_Fail_Hook("duplicate attribute name ", Quoted(name), tail);
    Raise_Project_Error("duplicate attribute name " + Quoted(name) + tail);
  }
  // Goes to the head of the list: adding c to a list of a, b gives c, a, b. References to the
  // older entries remain valid, since no entry moves to another index.
  const Attribute_Def_Ref entry = Append_Attribute(
      Attribute_Def{name_ref, Value_Kind, Value_Index_Allowed,
                    Registered_Index_Kind(Index_Kind, File_Name_Index),
                    Packages[Package].Attribute_List});
  Packages[Package].Attribute_List = entry;
  return entry;
}

// The order, attributes before packages, is the one Tree_Read expects; the two must change
// together.
void Tree_Write() {
  Attrs.Store_In_Tree();
  Packages.Store_In_Tree();
}

void Tree_Read() {
  // Counted before the load, because the tables may already be partly overwritten when it fails.
  Note_Change();
  try {
    Attrs.Load_From_Tree();
    Packages.Load_From_Tree();
    Check_Restored_Registry();
  } catch (...) {
    // Drops whatever was read, so that no unchecked entry remains in use, and clears Loaded, so
    // that the built-in text can be loaded afterwards. The exception then goes on to the caller.
    Initialize();
    throw;
  }
  Loaded = true;
}

std::string_view Builtin_Definition_Text() { return Definition_Text; }

// Marks the registry as loaded, so Load_Builtin_Definitions does nothing until Initialize is
// called. The copy kept of the built-in load is not affected.
void Load_Definitions_From(std::string_view Text) { Load_Text(Text); }

}  // namespace Prj::Attr
