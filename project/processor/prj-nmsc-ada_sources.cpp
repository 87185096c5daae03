// The Ada sources of a project and their units: which files are Ada sources (the source
// lists, or every file of the source directories under the naming scheme), the unit and
// part of each, the units that two files or two projects claim, the files that an extending
// project removes, and the units that the naming exceptions name. Also the pieces of the
// search that the other languages share: the source directories walk, the listed names and
// the source list file.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/fmap.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-environment.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

// The listed names in the order in which they were entered, so that the names not found
// are reported in the order the user wrote them.
std::vector<Name_Ref> Listed_Names;

bool Ends_With(std::string_view Text, std::string_view Suffix) {
  return Text.size() >= Suffix.size() && Text.substr(Text.size() - Suffix.size()) == Suffix;
}

std::string Upper(std::string_view Text) {
  std::string result(Text);
  // Fold_Upper blanks a character that is no identifier character; such a one is kept.
  for (char& c : result) {
    if (Char_Tables::Identifier_Char(c)) c = Char_Tables::Fold_Upper(c);
  }
  return result;
}

// The last item of the list from First (0 for an empty list).
String_Item_Ref Last_Item(String_Item_Ref First, const Project_Tables& Tables) {
  String_Item_Ref last = First;
  while (last != No_String_Item && Tables.String_Item_Table[last].Next != No_String_Item) {
    last = Tables.String_Item_Table[last].Next;
  }
  return last;
}

// ---- File names to units ---------------------------------------------------------------

bool Is_Standard_Naming(const Naming_Scheme& Naming) {
  return Naming.Ada_Spec_Suffix == Ads_Suffix_Name() &&
         Naming.Ada_Body_Suffix == Adb_Suffix_Name() &&
         Text_Or_Empty(Naming.Dot_Replacement) == "-";
}

// The part of File whose suffix the naming scheme knows, and the stem before it; false
// when no suffix fits (the name must be longer than the suffix).
bool Split_Suffix(std::string_view File, const Naming_Scheme& Naming, Unit_Part& Part,
                  std::string& Stem) {
  struct Suffix_Rule {
    Name_Ref Suffix;
    Unit_Part Part;
    const char* Trace_Label;
  };
  const Suffix_Rule rules[] = {
      {Naming.Ada_Spec_Suffix, Unit_Part::SPECIFICATION, "   Specification: "},
      {Naming.Ada_Body_Suffix, Unit_Part::BODY_PART, "   Body: "},
      {Naming.Separate_Suffix, Unit_Part::BODY_PART, "   Separate: "},
  };
  for (const Suffix_Rule& rule : rules) {
    const std::string suffix = Text_Or_Empty(rule.Suffix);
    if (suffix.empty() || File.size() <= suffix.size() || !Ends_With(File, suffix)) continue;
    Part = rule.Part;
    Stem = std::string(File.substr(0, File.size() - suffix.size()));
    Trace(rule.Trace_Label + Stem);
    return true;
  }
  Trace("   Not a valid file name.");
  return false;
}

// Replaces each Dot_Replacement of Stem by a '.'; false when a '.' of the stem itself was
// not replaced.
bool Replace_Dots(std::string& Stem, const std::string& Dot_Replacement) {
  if (Dot_Replacement == ".") return true;
  if (Stem.find('.') != std::string::npos) {
    Trace("   Not a valid file name (some dot not replaced).");
    return false;
  }
  if (Dot_Replacement.empty()) return true;
  std::string result;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = Stem.find(Dot_Replacement, from);
    if (at == std::string::npos) break;
    result.append(Stem, from, at - from);
    result += '.';
    from = at + Dot_Replacement.size();
  }
  result.append(Stem, from, std::string::npos);
  Stem = result;
  return true;
}

bool Casing_Fits(const std::string& Stem, Letter_Casing Casing) {
  const bool fits = (Casing == Letter_Casing::ALL_LOWER_CASE && Stem == Lower(Stem)) ||
                    (Casing == Letter_Casing::ALL_UPPER_CASE && Stem == Upper(Stem)) ||
                    Casing == Letter_Casing::MIXED_CASE;
  if (!fits) Trace("   Not a valid file name (casing).");
  return fits;
}

// Names of predefined units, under the standard naming: "a~b" stands for a.b, and a child
// of a predefined unit turns off the filling of mapping files.
void Note_Predefined_Unit(std::string& Stem) {
  if (Stem.size() <= 2) return;
  const char first = Stem[0];
  if (first != 'a' && first != 'g' && first != 'i' && first != 's') return;
  if (Stem[1] == '~') {
    Stem[1] = '.';
  } else if (Stem[1] == '.') {
    Environment::Disable_Mapping_Fill();
  }
}

// ---- Recording Ada sources ---------------------------------------------------------------

// The name of Project; none for no project.
Name_Ref Project_Name(Project_Ref Project, const Project_Tables& Tables) {
  return Project == No_Project ? Null_Name_Ref : Tables.Project_Table[Project].Name;
}

// The unit and part of one unit that a file holds, and its source index inside the file.
struct Unit_Of_File {
  Name_Ref Unit;
  Unit_Part Part;
  std::int32_t Index;
};

// The units of a file: its exception entries (newest first), or the one of its name.
std::vector<Unit_Of_File> Units_Of_File(const File_Unit& Mapped) {
  std::vector<Unit_Of_File> units;
  if (Mapped.Exception == 0) {
    units.push_back({Mapped.Unit, Mapped.Part, 0});
    return units;
  }
  for (std::int32_t e = Mapped.Exception; e != 0; e = Ada_Naming_Exception_Table[e].Next) {
    const Naming_Exception_Entry& entry = Ada_Naming_Exception_Table[e];
    units.push_back({entry.Unit, entry.Part, Exception_Of_Unit(entry.Part, entry.Unit).Index});
  }
  return units;
}

// The file being recorded, in the forms that its records take.
struct Source_Names {
  Name_Ref Canonical_File;
  Name_Ref Display_File;
  Name_Ref Canonical_Path;
  Name_Ref Display_Path;
  bool From_Exception;
};

Unit_File Unit_File_For(const Source_Names& Source, std::int32_t Index, Project_Ref Project) {
  Unit_File file;
  file.Name = Source.Canonical_File;
  file.Index = Index;
  file.Display_Name = Source.Display_File;
  file.Path = Source.Canonical_Path;
  file.Display_Path = Source.Display_Path;
  file.Project = Project;
  file.Needs_Pragma = Source.From_Exception;
  return file;
}

// What became of one unit of a file.
enum class Unit_Outcome { RECORDED, KEPT_APART, SEEN_AGAIN };

// One unit of a file that is already in the unit table.
Unit_Outcome Add_To_Known_Unit(Unit_Ref Unit, const Unit_Of_File& Of_File,
                               const Source_Names& Source, Project_Ref Project,
                               Project_Tables& Tables, const Project_Record& Data,
                               Text_Position Location) {
  const Unit_File existing = Tables.Unit_Table[Unit].File_Of(Of_File.Part);
  if (existing.Name == Null_Name_Ref || Is_Extended_By(existing.Project, Data, Tables)) {
    if (existing.Name != Null_Name_Ref && existing.Path == Separator_Name()) {
      Fmap::Clear_Forbidden(existing.Name);
    }
    Tables.Unit_Table[Unit].File_Of(Of_File.Part) =
        Unit_File_For(Source, Of_File.Index, Project);
    Tables.File_Index.Set(Source.Canonical_File, Unit_Project{Unit, Project});
    return Unit_Outcome::RECORDED;
  }
  if (existing.Project != Project ||
      (!Data.Known_Source_Dir_Order && existing.Path != Source.Canonical_Path)) {
    const Text_Position where = Location == Sinput::No_Location ? Data.Location : Location;
    Report_Names("duplicate source {", where, Project, Tables, Tables.Unit_Table[Unit].Name);
    Report_Names("\\   project file {, {", where, Project, Tables,
                 Project_Name(existing.Project, Tables), existing.Path);
    Report_Names("\\   project file {, {", where, Project, Tables, Data.Name,
                 Source.Canonical_Path);
    return Unit_Outcome::KEPT_APART;
  }
  return Unit_Outcome::SEEN_AGAIN;
}

// One unit of a file that the unit table does not hold yet.
Unit_Outcome Add_New_Unit(const Unit_Of_File& Of_File, bool Later_Unit,
                          const Source_Names& Source, Project_Ref Project,
                          Project_Tables& Tables, const Project_Record& Data,
                          Text_Position Location) {
  const Unit_Project owner = Tables.File_Index.Get(Source.Canonical_File);
  if (owner.Project != No_Project && !Later_Unit) {
    // The directory search gives no place; the message then goes to the project, as the
    // duplicate-source message does.
    const Text_Position where = Location == Sinput::No_Location ? Data.Location : Location;
    Report_Names("{ is already a source of project {", where, Project, Tables,
                 Source.Display_File, Tables.Project_Table[owner.Project].Name);
    return Unit_Outcome::KEPT_APART;
  }
  Unit_Record unit;
  unit.Name = Of_File.Unit;
  unit.File_Of(Of_File.Part) = Unit_File_For(Source, Of_File.Index, Project);
  Tables.Unit_Table.Append(unit);
  const Unit_Ref index = Tables.Unit_Table.Last();
  Tables.Unit_Index.Set(Of_File.Unit, index);
  Tables.File_Index.Set(Source.Canonical_File, Unit_Project{index, Project});
  return Unit_Outcome::RECORDED;
}

// Appends the item of a source file after Current.
void Append_Ada_Source_Item(const Source_Names& Source, std::int32_t Index,
                            Project_Tables& Tables, Project_Record& Data,
                            String_Item_Ref& Current) {
  String_Item item;
  item.Value = Source.Canonical_File;
  item.Index = Index;
  item.Display_Value = Source.Display_File;
  Tables.String_Item_Table.Append(item);
  const String_Item_Ref added = Tables.String_Item_Table.Last();
  if (Current == No_String_Item) {
    Data.Ada_Sources = added;
  } else {
    Tables.String_Item_Table[Current].Next = added;
  }
  Current = added;
}

// Takes back the item that Append_Ada_Source_Item added after Before.
void Drop_Last_Ada_Source_Item(String_Item_Ref Before, Project_Tables& Tables,
                               Project_Record& Data, String_Item_Ref& Current) {
  const String_Item_Ref dropped = Current;
  if (Before == No_String_Item) {
    Data.Ada_Sources = No_String_Item;
  } else {
    Tables.String_Item_Table[Before].Next = No_String_Item;
  }
  Current = Before;
  if (dropped == Tables.String_Item_Table.Last()) {
    Tables.String_Item_Table.Set_Last(dropped - 1);
  }
}

// ---- Searches -----------------------------------------------------------------------------

// Looks for the listed names in every source directory; a name is taken from the first
// directory that holds it as a regular file.
void Search_Listed_Ada_Sources(Project_Ref Project, Project_Tables& Tables,
                               Project_Record& Data, bool Follow_Links) {
  String_Item_Ref current = Last_Item(Data.Ada_Sources, Tables);
  for (String_Item_Ref dir = Data.Source_Dirs; dir != No_String_Item;
       dir = Tables.String_Item_Table[dir].Next) {
    const Name_Ref value = Tables.String_Item_Table[dir].Value;
    if (value == Null_Name_Ref) continue;
    const std::string directory = Namet::Text_Of(value);
    Trace("checking directory " + Quoted(directory));
    bool recorded = false;
    try {
      Host::Directory_Reader reader(directory);
      for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
        const std::string folded = Folded(entry);
        const Name_Ref name = Namet::Intern(folded);
        Source_Name_Entry listed = Source_Name_Table.Get(name);
        if (listed.Name == Null_Name_Ref || listed.Found) continue;
        if (!Host::Is_Regular_File(Join_Path(directory, entry))) continue;
        listed.Found = true;
        Source_Name_Table.Set(name, listed);
        if (Tracing()) Trace("  found " + entry);
        Add_Ada_Source(entry, Join_Path(directory, folded), Project, Tables, Data,
                       listed.Location, current, recorded, Follow_Links);
      }
    } catch (const Host::Directory_Error&) {
      // An unreadable directory gives what was read before the error.
    }
    if (recorded) Tables.String_Item_Table[dir].Flag = true;
  }
  Report_Missing_Source_Names(Project, Tables);
}

// ---- Locally removed files ----------------------------------------------------------------

// Every unit file of the store by file name, in unit order, the declaration before the
// body, so that the removal of many files does not walk the unit table for each.
using Unit_Files_By_Name = std::unordered_map<Name_Ref, std::vector<std::pair<Unit_Ref, Unit_Part>>>;

Unit_Files_By_Name Index_Unit_Files(const Project_Tables& Tables) {
  Unit_Files_By_Name index;
  for (Unit_Ref unit = 1; unit <= Tables.Unit_Table.Last(); ++unit) {
    for (const Unit_Part part : {Unit_Part::SPECIFICATION, Unit_Part::BODY_PART}) {
      const Name_Ref name = Tables.Unit_Table[unit].File_Of(part).Name;
      if (name != Null_Name_Ref) index[name].emplace_back(unit, part);
    }
  }
  return index;
}

// Removes the file Name of an extended project, as the string at Location asks.
void Remove_File(Name_Ref Name, Text_Position Location, const Unit_Files_By_Name& Index,
                 Project_Ref Project, Project_Tables& Tables, const Project_Record& Data) {
  const auto found = Index.find(Name);
  if (found == Index.end()) {
    Report_Names("unknown file {", Location, Project, Tables, Name);
    return;
  }
  Unit_Ref reported_unit = No_Unit;
  for (const auto& [unit, part] : found->second) {
    if (unit == reported_unit) continue;  // a finding moves on to the next unit
    Unit_File& file = Tables.Unit_Table[unit].File_Of(part);
    if (file.Project == Project) {
      Report("cannot remove a source of the same project", Location, Project, Tables);
      reported_unit = unit;
    } else if (Is_Extended_By(file.Project, Data, Tables)) {
      file.Path = Separator_Name();
      file.Needs_Pragma = false;
      Fmap::Set_Forbidden(Name);
      return;
    } else {
      Report("cannot remove a source from another project", Location, Project, Tables);
      reported_unit = unit;
    }
  }
}

void Remove_Locally_Removed_Files(const Project_Value& Removed, Project_Ref Project,
                                  Project_Tables& Tables, const Project_Record& Data) {
  if (Data.Extends == No_Project) {
    Report("Locally_Removed_Files can only be used in an extending project file",
           Removed.Location, Project, Tables);
    return;
  }
  const Unit_Files_By_Name index = Index_Unit_Files(Tables);
  for (String_Item_Ref item = Removed.Values; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    const String_Item listed = Tables.String_Item_Table[item];
    const Text_Position where =
        listed.Location == Sinput::No_Location ? Removed.Location : listed.Location;
    Remove_File(Folded_Name(Namet::Text_Of(listed.Value)), where, index, Project, Tables,
                Data);
  }
}

}  // namespace

// ---- The Ada sources ----------------------------------------------------------------------

void Collect_Ada_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                         bool Follow_Links) {
  const Source_Attributes sources = Source_Attributes_Of(Data, Tables);
  const Project_Value removed =
      Attribute_Value(Snames::Name_Locally_Removed_Files, Data, Tables);

  if (Declared(sources.Files)) {
    Data.Ada_Sources_Present = sources.Files.Values != No_String_Item;
    Enter_Source_Files(sources, Project, Tables);
    if (Data.Ada_Sources_Present) Search_Listed_Ada_Sources(Project, Tables, Data, Follow_Links);
  } else if (Declared(sources.List_File)) {
    const std::string path = Source_List_File_Path(sources, Data, Project, Tables);
    if (!path.empty()) {
      Read_Source_List_File(path, sources.List_File.Location, Project, Tables);
      Search_Listed_Ada_Sources(Project, Tables, Data, Follow_Links);
      if (Data.Ada_Sources == No_String_Item) {
        Report("there are no Ada sources in this project", sources.List_File.Location, Project,
               Tables);
      }
    }
  } else {
    const bool recorded =
        Search_Source_Directories(Project, Tables, Data, Ada_Language, Follow_Links);
    if (recorded) {
      Data.Ada_Sources_Present = true;
    } else if (Data.Extends == No_Project) {
      Report("there are no Ada sources in this project", Data.Location, Project, Tables);
    }
  }

  if (Declared(removed)) Remove_Locally_Removed_Files(removed, Project, Tables, Data);
}

File_Unit File_To_Unit(Name_Ref Canonical_File_Name, const Naming_Scheme& Naming) {
  File_Unit result;
  const std::int32_t exception = Exception_By_File.Get(Canonical_File_Name);
  if (exception != 0) {
    result.Exception = exception;
    result.From_Exception = true;
    return result;
  }
  const std::string file = Namet::Text_Of(Canonical_File_Name);
  std::string stem;
  if (!Split_Suffix(file, Naming, result.Part, stem)) return result;
  if (!Replace_Dots(stem, Text_Or_Empty(Naming.Dot_Replacement))) return result;
  if (!Casing_Fits(stem, Naming.Casing)) return result;
  stem = Lower(stem);
  if (Is_Standard_Naming(Naming)) Note_Predefined_Unit(stem);
  if (Tracing()) Trace("      " + stem);
  result.Unit = Validate_Unit_Name(stem);
  return result;
}

void Add_Ada_Source(std::string_view File, std::string_view Path, Project_Ref Project,
                    Project_Tables& Tables, Project_Record& Data, Text_Position Location,
                    String_Item_Ref& Current, bool& Recorded, bool Follow_Links) {
  const Name_Ref canonical_file = Folded_Name(File);
  const File_Unit mapped = File_To_Unit(canonical_file, Data.Naming);
  const std::string quoted_file = Quoted(Namet::Text_Of(canonical_file));
  if (mapped.Exception == 0 && mapped.Unit == Null_Name_Ref) {
    Trace("   " + quoted_file + " is not a valid source file name (ignored).");
    return;
  }
  if (!mapped.From_Exception) {
    const Unit_Exception elsewhere = Exception_Of_Unit(mapped.Part, mapped.Unit);
    if (elsewhere.File != Null_Name_Ref) {
      Trace("   " + quoted_file + " contains a unit that is found in " +
            Quoted(Namet::Text_Of(elsewhere.File)) + " (ignored).");
      return;
    }
  }

  // The other forms are entered only for a source: a directory holds many other files.
  const Source_Names named{canonical_file, Namet::Intern(File),
                           Namet::Intern(Host::Normalize_Pathname(Path, {}, Follow_Links, true)),
                           Namet::Intern(Path), mapped.From_Exception};
  const String_Item_Ref before = Current;
  const std::vector<Unit_Of_File> units = Units_Of_File(mapped);
  std::size_t seen_again = 0;
  for (std::size_t n = 0; n < units.size(); ++n) {
    const Unit_Of_File& unit = units[n];
    if (n == 0) Append_Ada_Source_Item(named, unit.Index, Tables, Data, Current);
    Trace("Putting " + Namet::Text_Of(unit.Unit) + " in the unit list.");
    const Unit_Ref known = Tables.Unit_Index.Get(unit.Unit);
    const Unit_Outcome outcome =
        known != No_Unit
            ? Add_To_Known_Unit(known, unit, named, Project, Tables, Data, Location)
            : Add_New_Unit(unit, n > 0, named, Project, Tables, Data, Location);
    if (outcome == Unit_Outcome::RECORDED) Recorded = true;
    if (outcome == Unit_Outcome::SEEN_AGAIN) ++seen_again;
  }
  // The file's item goes only when every unit of it was this file seen once more; a file
  // with one new unit stays listed.
  if (seen_again == units.size()) Drop_Last_Ada_Source_Item(before, Tables, Data, Current);
}

namespace {

// Whether Path, in normal form, names a regular file, with Stamp the stamp of the file at
// Folded_Path, Path folded. When folding leaves the path as it is (Folds_To_Itself), as it
// does for most names, the one look at the file that reads its stamp tells also whether it
// is regular: only a regular file has a stamp. A blank one is asked again, for a regular
// file whose time cannot be read.
bool Is_Regular_Source(const std::string& Path, const std::string& Folded_Path,
                       bool Folds_To_Itself, Types::File_Stamp& Stamp) {
  if (Folds_To_Itself) {
    Stamp = Osint::Stamp_Of_Path(Path);
    return Stamp != Types::Blank_Stamp || Host::Is_Regular_File(Path);
  }
  if (!Host::Is_Regular_File(Path)) return false;
  Stamp = Osint::Stamp_Of_Path(Folded_Path);
  return true;
}

// Whether Entry, a name read from a directory, is one component that the normal form of a
// path keeps as it stands: not empty, not "." or "..", and without a separator.
bool Is_Plain_Entry(std::string_view Entry) {
  if (Entry.empty() || Entry == "." || Entry == "..") return false;
  for (const char c : Entry) {
    if (Host::Is_Path_Slash(c)) return false;
  }
  return true;
}

// Path := the normal form of Entry of Directory (which ends with its separator) without
// following links, where Normal_Directory is the normal form of Directory: for a plain
// entry, the directory's form and the entry, the one component that normalising would add,
// built in Path's own storage, which the entries of a directory use one after another; any
// other entry is normalised in full.
// Returns whether Path is Normal_Directory_Slash (the normal form of Directory with one
// separator after it) and Entry.
bool Normal_Entry_Path(const std::string& Entry, const std::string& Directory,
                       const std::string& Normal_Directory_Slash, std::string& Path) {
  if (Normal_Directory_Slash.empty() || !Is_Plain_Entry(Entry)) {
    Path = Host::Normalize_Pathname(Entry, Directory, false, false);
    return false;
  }
  Path.assign(Normal_Directory_Slash);
  Path += Entry;
  return true;
}

// The normal form of a directory with the separator after it that joins an entry to it;
// empty for none.
std::string With_Joining_Slash(std::string Normal_Directory) {
  if (!Normal_Directory.empty() && !Host::Is_Path_Slash(Normal_Directory.back())) {
    Normal_Directory += '/';
  }
  return Normal_Directory;
}

}  // namespace

bool Search_Source_Directories(Project_Ref Project, Project_Tables& Tables,
                               Project_Record& Data, Language_Index Language,
                               bool Follow_Links) {
  Trace("Looking for sources:");
  const bool ada = Language == Ada_Language;
  std::optional<Foreign_Source_Search> foreign;
  if (!ada) foreign.emplace(Language, Data, Tables);
  std::string folded_directory;  // for the other languages, the directory folded,
  std::string file;              // the entry folded
  std::string folded_path;       // and its path folded
  std::string path;              // the entry's path in normal form
  String_Item_Ref current = Last_Item(Data.Ada_Sources, Tables);
  bool any_recorded = false;
  for (String_Item_Ref dir = Data.Source_Dirs; dir != No_String_Item;
       dir = Tables.String_Item_Table[dir].Next) {
    const String_Item item = Tables.String_Item_Table[dir];
    if (item.Value == Null_Name_Ref) continue;
    const std::string directory =
        Namet::Text_Of(item.Display_Value != Null_Name_Ref ? item.Display_Value : item.Value) +
        '/';
    if (Tracing()) Trace("Source_Dir = " + directory);
    if (!ada) folded_directory = Folded(directory);
    // Without links to follow, the entries of one directory share its normal form, found
    // once here rather than for each entry.
    const std::string normal_directory = With_Joining_Slash(
        Follow_Links ? std::string() : Host::Normalize_Pathname(directory, {}, false, false));
    // Whether the path of a plain entry is the directory as written and the entry, and
    // whether folding leaves the directory as it is: what each such entry would otherwise
    // find out by comparing its whole path.
    const bool joined_as_written = !normal_directory.empty() && normal_directory == directory;
    const bool directory_folds_to_itself = !ada && folded_directory == directory;
    bool recorded = false;
    try {
      Host::Directory_Reader reader(directory);
      for (;;) {
        const std::string entry = reader.Next();
        if (Tracing()) Trace("   Checking " + entry);
        if (entry.empty()) break;
        if (!ada) {
          file = entry;
          Host::Fold_File_Name_Case(file);
          // A file of another language is passed over before its path is made and looked at.
          if (!Has_Source_Suffix(file, foreign->Suffix())) continue;
        }
        bool as_written = false;  // path is directory and entry
        if (Follow_Links) {
          path = Host::Normalize_Pathname(entry, directory, true, false);
        } else {
          as_written = Normal_Entry_Path(entry, directory, normal_directory, path) &&
                       joined_as_written;
        }
        if (path.empty()) continue;
        if (ada) {
          // A directory, a device or a dangling link is no source, whatever its name.
          if (!Host::Is_Regular_File(path)) continue;
          Add_Ada_Source(entry, path, Project, Tables, Data, Sinput::No_Location, current,
                         recorded, Follow_Links);
          continue;
        }
        // The path is in normal form already: folding makes it the source's path. Most
        // often it is the directory and the entry as they stand, whose folded forms are
        // at hand.
        if (!as_written && path.size() == directory.size() + entry.size() &&
            path.starts_with(directory) && path.ends_with(entry)) {
          as_written = true;
        }
        bool folds_to_itself;
        if (as_written) {
          folded_path.assign(folded_directory).append(file);
          folds_to_itself = directory_folds_to_itself && file == entry;
        } else {
          folded_path.assign(path);
          Host::Fold_File_Name_Case(folded_path);
          folds_to_itself = folded_path == path;
        }
        // Announced before the file is looked at, so that the host's call overlaps the
        // names' waits for memory.
        const Foreign_Source_Names& names = foreign->Announce_Source(file, folded_path);
        Types::File_Stamp stamp;
        if (!Is_Regular_Source(path, folded_path, folds_to_itself, stamp)) continue;
        Add_Foreign_Source(entry, names, Project, Tables, Data, Sinput::No_Location, *foreign,
                           false, stamp);
      }
    } catch (const Host::Directory_Error&) {
      // An unreadable directory gives what was read before the error.
    }
    if (recorded) {
      Tables.String_Item_Table[dir].Flag = true;
      any_recorded = true;
    }
  }
  Trace("end Looking for sources.");
  return any_recorded;
}

// ---- Listed names -------------------------------------------------------------------------

void Report_Names(std::string_view Text, Text_Position Location, Project_Ref Project,
                  Project_Tables& Tables, Name_Ref First, Name_Ref Second, Name_Ref Third) {
  Err_Vars::Set_Pending_Names(First, Second, Third);
  Report(Text, Location, Project, Tables);
}

std::string Text_Or_Empty(Name_Ref Name) {
  return Name == Null_Name_Ref ? std::string() : Namet::Text_Of(Name);
}

void Clear_Source_Names() {
  Source_Name_Table.Reset();
  Listed_Names.clear();
}

void Enter_Source_Name(Name_Ref Name, Text_Position Location) {
  if (Source_Name_Table.Get(Name).Name != Null_Name_Ref) return;
  Source_Name_Table.Set(Name, Source_Name_Entry{Name, Location, false});
  Listed_Names.push_back(Name);
}

void Enter_Listed_Names(const Project_Value& Files, Text_Position Where,
                        const Project_Tables& Tables) {
  for (String_Item_Ref item = Files.Values; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    const String_Item& listed = Tables.String_Item_Table[item];
    Enter_Source_Name(Folded_Name(Namet::Text_Of(listed.Value)),
                      listed.Location == Sinput::No_Location ? Where : listed.Location);
  }
}

void Report_Missing_Source_Names(Project_Ref Project, Project_Tables& Tables) {
  bool first = true;
  for (const Name_Ref name : Listed_Names) {
    const Source_Name_Entry listed = Source_Name_Table.Get(name);
    if (listed.Found) continue;
    Report_Names(first ? "source file { cannot be found" : "\\source file { cannot be found",
                 listed.Location, Project, Tables, name);
    first = false;
  }
}

Source_Attributes Source_Attributes_Of(const Project_Record& Data,
                                       const Project_Tables& Tables) {
  const Source_Attributes sources{Attribute_Value(Snames::Name_Source_Files, Data, Tables),
                                  Attribute_Value(Snames::Name_Source_List_File, Data, Tables)};
  Types::Internal_Check(sources.Files.Kind != Value_Kind::SINGLE, "Source_Files is not a list");
  Types::Internal_Check(sources.List_File.Kind != Value_Kind::LIST,
                        "Source_List_File is not a single string");
  return sources;
}

void Enter_Source_Files(const Source_Attributes& Sources, Project_Ref Project,
                        Project_Tables& Tables) {
  if (Declared(Sources.List_File)) {
    Report("?both variables source_files and source_list_file are present",
           Sources.List_File.Location, Project, Tables);
  }
  Clear_Source_Names();
  Enter_Listed_Names(Sources.Files, Sources.Files.Location, Tables);
}

std::string Source_List_File_Path(const Source_Attributes& Sources, const Project_Record& Data,
                                  Project_Ref Project, Project_Tables& Tables) {
  const std::string name = Text_Or_Empty(Sources.List_File.Value);
  const std::string path =
      Host::Is_Absolute_Path(name) ? name : Join_Path(Text_Or_Empty(Data.Directory), name);
  if (Host::Is_Regular_File(path)) return path;
  Report_Names("file with sources { does not exist", Sources.List_File.Location, Project,
               Tables, Sources.List_File.Value);
  return {};
}

void Read_Source_List_File(std::string_view Path, Text_Position Location, Project_Ref Project,
                           Project_Tables& Tables) {
  Clear_Source_Names();
  Trace("Opening " + Quoted(Path) + ".");
  Util::Text_File file = Util::Open_Text_File(Path);
  if (!Util::Text_File_Is_Open(file)) {
    Report("file does not exist", Location, Project, Tables);
    return;
  }
  // Each line is read whole: a long name cut into pieces would be looked for as two names.
  std::string line;
  while (Util::Get_Whole_Line(file, line)) {
    if (line.empty()) continue;
    if (line.size() >= 2 && line.compare(0, 2, "--") == 0) continue;
    Enter_Source_Name(Folded_Name(line), Location);
  }
  Util::Close(file);
}

bool Is_Extended_By(Project_Ref Owner, const Project_Record& Data,
                    const Project_Tables& Tables) {
  if (Owner == No_Project) return false;
  // The chain of extensions has no cycle; the bound only keeps a damaged store from
  // looping.
  std::int32_t steps = Tables.Project_Table.Last();
  for (Project_Ref p = Data.Extends; p != No_Project && steps >= 0; --steps) {
    if (p == Owner) return true;
    p = Tables.Project_Table[p].Extends;
  }
  return false;
}

// ---- Units of the naming exceptions -------------------------------------------------------

void Check_Exception_Units(Project_Ref Project, Project_Tables& Tables,
                           const Project_Record& Data, Array_Item_Ref List, bool Is_Spec,
                           bool Extending) {
  const Unit_Part part = Is_Spec ? Unit_Part::SPECIFICATION : Unit_Part::BODY_PART;
  for (Array_Item_Ref item = List; item != No_Array_Item;
       item = Tables.Array_Item_Table[item].Next) {
    const Array_Item exception = Tables.Array_Item_Table[item];
    if (exception.Index_Name == Null_Name_Ref) continue;
    const Text_Position where = exception.Value.Location;
    const Unit_Ref unit =
        Tables.Unit_Index.Get(Namet::Intern(Lower(Namet::Text_Of(exception.Index_Name))));
    if (unit == No_Unit) {
      Report_Names("?unknown unit {", where, Project, Tables, exception.Index_Name);
      continue;
    }
    const Project_Ref owner = Tables.Unit_Table[unit].File_Of(part).Project;
    if (owner == Project || (Extending && Is_Extended_By(owner, Data, Tables))) continue;
    Report_Names(Is_Spec ? "?unit{ has no spec in this project"
                         : "?unit{ has no body in this project",
                 where, Project, Tables, exception.Index_Name);
  }
}

}  // namespace Prj::Nmsc
