#include "project/processor/prj-nmsc.hpp"

#include <array>
#include <cstdint>
#include <string>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/errutil.hpp"

namespace Prj::Nmsc {

Name_Hash_Table<Source_Name_Entry> Source_Name_Table;
Name_Hash_Table<bool> Walked_Directories;
Table::Instance<Naming_Exception_Entry> Ada_Naming_Exception_Table(
    "Prj.Nmsc.Ada_Naming_Exception_Table", 1, 20, 100);
std::unordered_map<Unit_Exception_Key, Unit_Exception, Unit_Exception_Hash> Exception_By_Unit;
Name_Hash_Table<std::int32_t> Exception_By_File;

namespace {

// The error procedure of the check under way; null posts the messages.
Error_Procedure Error_Report = nullptr;

// Empty until Initialize fills it. Object_Suffix returns a reference to this string, so a holder
// of that reference sees later changes.
std::string Object_File_Suffix;

// The attributes of the project under check by name. The check asks a dozen of them, and a
// walk of the project's list, an entry for each of a few dozen attributes, meets most of
// them only after many others; one walk at the first question enters every name here with
// the entry that the walk from the head meets first. Nothing changes the lists
// while a project is checked, and the entries are read at each question, so the answers
// are those of the walk. Only a check uses it, and a check starts and ends it empty. Its
// slots are a fixed array emptied slot by slot, built anew for each project: on a
// Ref_Index the building and the questions took as much as the walks they spare.
class Attribute_Lookup {
 public:
  void Forget() {
    active_ = false;
    Empty();
  }
  void Start() {
    Forget();
    active_ = true;
  }

  Project_Value Value_Of(Name_Ref Name, Variable_Ref First, const Project_Tables& Tables) {
    if (!active_ || First == No_Variable) return Util::Find_Variable_Value(Name, First, Tables);
    if (First != built_for_ && !Build(First, Tables)) {
      return Util::Find_Variable_Value(Name, First, Tables);
    }
    const Slot& slot = slots_[Place_Of(Name)];
    return slot.Name == Name ? Tables.Variable_Table[slot.Entry].Value : Undefined_Value;
  }

 private:
  static constexpr int Slot_Bits = 8;
  static constexpr std::size_t Slot_Count = std::size_t{1} << Slot_Bits;
  static constexpr std::size_t Most_Entries = Slot_Count / 2;
  struct Slot {
    Name_Ref Name = Null_Name_Ref;
    Variable_Ref Entry = No_Variable;
  };

  // The slot of Name, or the free one where it goes.
  std::size_t Place_Of(Name_Ref Name) const {
    // The top bits of the name times an odd constant near 2^32 over the golden ratio.
    std::size_t k = (static_cast<std::uint32_t>(Name) * 0x9E3779B1u) >> (32 - Slot_Bits);
    while (slots_[k].Name != Name && slots_[k].Name != Null_Name_Ref) k = (k + 1) % Slot_Count;
    return k;
  }

  // Enters the list from First; false, with nothing kept, for a list too long for the slots.
  bool Build(Variable_Ref First, const Project_Tables& Tables) {
    Empty();
    for (Variable_Ref v = First; v != No_Variable;) {
      const Variable_Entry& entry = Tables.Variable_Table[v];
      const std::size_t place = Place_Of(entry.Name);
      if (slots_[place].Name == Null_Name_Ref) {
        if (used_ == Most_Entries) {
          Empty();
          return false;
        }
        slots_[place] = Slot{entry.Name, v};
        places_[used_++] = static_cast<std::uint8_t>(place);
      }
      v = entry.Next;
    }
    built_for_ = First;
    return true;
  }

  // Frees the slots used, which are fewer than the slots there are.
  void Empty() {
    for (std::size_t k = 0; k < used_; ++k) slots_[places_[k]] = Slot{};
    used_ = 0;
    built_for_ = No_Variable;
  }

  bool active_ = false;
  Variable_Ref built_for_ = No_Variable;
  std::array<Slot, Slot_Count> slots_{};
  std::array<std::uint8_t, Most_Entries> places_{};
  std::size_t used_ = 0;
};
Attribute_Lookup Project_Attributes;

// Keeps the lookup of attributes on for one check, whatever way it ends.
struct Attribute_Lookup_Scope {
  Attribute_Lookup_Scope() { Project_Attributes.Start(); }
  ~Attribute_Lookup_Scope() { Project_Attributes.Forget(); }
  Attribute_Lookup_Scope(const Attribute_Lookup_Scope&) = delete;
  Attribute_Lookup_Scope& operator=(const Attribute_Lookup_Scope&) = delete;
};

// The room of the built text handed to an error procedure; longer texts are cut there.
constexpr std::size_t Report_Buffer_Length = 5000;

// The text that an error procedure receives for Text: no place, the warning marks spelled
// out, the name insertions replaced by the pending names in double quotes.
std::string Procedure_Text(std::string_view Text) {
  std::string built;
  std::size_t first = 0;
  if (!Text.empty()) {
    if (Text[0] == '\\') {
      first = 1;
    } else if (Text[0] == '?') {
      first = 1;
      built = "Warning: ";
    } else if (Text[0] == '<') {
      first = 1;
      // The '<' is dropped in either case; only the prefix depends on the flag.
      if (Err_Vars::Conditional_Warning) built = "Warning: ";
    }
  }
  // Counts insertions, not names found: the second insertion takes the second slot even when the
  // first was null. With a.adb and null pending, "?{ needs %" gives: Warning: "a.adb" needs "".
  int names_used = 0;
  for (std::size_t i = first; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c != '{' && c != '%') {
      built += c;
      continue;
    }
    built += '"';
    if (names_used < Err_Vars::Name_Slot_Count &&
        Err_Vars::Pending_Names[static_cast<std::size_t>(names_used)] != Null_Name_Ref) {
      built += Namet::Text_Of(Err_Vars::Pending_Names[static_cast<std::size_t>(names_used)]);
    }
    ++names_used;
    built += '"';
  }
  // Applied last, so the prefix, the names and their quotes count towards the limit.
  if (built.size() > Report_Buffer_Length) built.resize(Report_Buffer_Length);
  return built;
}

// Step 6: whether the project is externally built, and its source directories.
void Trace_Source_Dirs(const Project_Record& Data, const Project_Tables& Tables) {
  // The Put_Text calls below do not go through Trace, so the level is tested here for the whole
  // block.
  if (!Tracing()) return;
  Console_Out::Put_Text("Project is ");
  if (!Data.Externally_Built) Console_Out::Put_Text("not ");
  Console_Out::Put_Text_Line("externally built.");
  Trace("Source_Dirs:");
  for (String_Item_Ref item = Data.Source_Dirs; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    Trace("   " + Namet::Text_Of(Tables.String_Item_Table[item].Value));
  }
  Trace("end Source_Dirs.");
}

// Step 13: what the check of one project must not leave to the next.
void Forget_Naming_Exceptions() {
  // Indexes start at 1, so a last index of 0 empties the table. Exception_By_File holds indexes
  // into it and must be emptied along with it, or a file of the next project could lead to another
  // project's entry.
  Ada_Naming_Exception_Table.Set_Last_Index(0);
  Exception_By_Unit.clear();
  Exception_By_File.Reset();
}

}  // namespace

void Check_Project(Project_Ref Project, Project_Tables& Tables, Error_Procedure Report,
                   bool Follow_Links) {
  Project_Record Data = Tables.Project_Table[Project];
  Error_Report = Report;
  const Attribute_Lookup_Scope attribute_lookup;
  Walked_Directories.Reset();

  Find_Directories(Project, Tables, Data);
  Check_Languages(Project, Tables, Data);
  Check_Library_Attributes(Project, Tables, Data);
  Check_Externally_Built(Project, Tables, Data);
  Trace_Source_Dirs(Data, Tables);

  const bool extending = Data.Extends != No_Project;
  Check_Suffixes(Project, Tables, Data);
  Check_Ada_Naming(Project, Tables, Data);
  Load_Naming_Exceptions(Data.Naming.Body_Exceptions, Tables, Unit_Part::BODY_PART);
  Load_Naming_Exceptions(Data.Naming.Spec_Exceptions, Tables, Unit_Part::SPECIFICATION);

  if (Data.Source_Dirs != No_String_Item) Collect_Sources(Project, Tables, Data, Follow_Links);

  if (Data.Ada_Sources_Present) {
    Check_Exception_Units(Project, Tables, Data, Data.Naming.Body_Exceptions, false,
                          extending);
    Check_Exception_Units(Project, Tables, Data, Data.Naming.Spec_Exceptions, true,
                          extending);
  }
  if (Data.Library) Check_Library_Interface(Project, Tables, Data, extending);
  Check_Mains(Project, Tables, Data);

  Tables.Project_Table[Project] = Data;
  Forget_Naming_Exceptions();
}

void Report(std::string_view Text, Text_Position Location, Project_Ref Project,
            Project_Tables& Tables) {
  if (Error_Report == nullptr) {
    Errutil::Post_Message(Text, Location);
    return;
  }
  Error_Report(Procedure_Text(Text), Project, Tables);
}

void Check_Languages(Project_Ref, Project_Tables& Tables, Project_Record& Data) {
  const Project_Value languages = Attribute_Value(Snames::Name_Languages, Data, Tables);
  const bool has_dirs = Data.Source_Dirs != No_String_Item;
  Data.Ada_Sources_Present = has_dirs;
  Data.Other_Sources_Present = has_dirs;
  if (!has_dirs) return;

  // With no declared Languages the project is taken as Ada only.
  if (!Declared(languages)) {
    Set_Language_Flag(Ada_Language, true, Data, Tables);
    Data.Other_Sources_Present = false;
    return;
  }
  // Both were set from the directories above; now the list decides. ("C") leaves only the second
  // flag set, and a declared empty list leaves both false, so no sources are collected.
  Data.Ada_Sources_Present = false;
  Data.Other_Sources_Present = false;
  for (String_Item_Ref item = languages.Values; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    // Lower case makes "Ada" and "ADA" the same language.
    const Name_Ref name = Namet::Intern(Lower(Namet::Text_Of(Tables.String_Item_Table[item].Value)));
    Language_Index language = Find_Language(name);
    if (language == No_Language) {
      Register_Language(name);
      // A newly registered language is the last one, so the count is its index: after three known
      // languages it is number 4.
      language = Language_Count();
    }
    Set_Language_Flag(language, true, Data, Tables);
    Set_Language_Tools(Default_Language_Tools, language, Data, Tables);
    if (language == Ada_Language) {
      Data.Ada_Sources_Present = true;
    } else {
      Data.Other_Sources_Present = true;
    }
  }
}

void Check_Externally_Built(Project_Ref Project, Project_Tables& Tables,
                            Project_Record& Data) {
  const Project_Value value = Attribute_Value(Snames::Name_Externally_Built, Data, Tables);
  // A value that is undeclared or not a single string leaves the flag as it was, as does "false"
  // below.
  if (!Declared(value) || value.Kind != Value_Kind::SINGLE) return;
  const std::string text = Lower(Namet::Text_Of(value.Value));
  if (text == "true") {
    Data.Externally_Built = true;
  } else if (text != "false") {
    Report("Externally_Built may only be true or false", value.Location, Project, Tables);
  }
}

void Collect_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                     bool Follow_Links) {
  if (Data.Ada_Sources_Present) Collect_Ada_Sources(Project, Tables, Data, Follow_Links);
  if (Data.Other_Sources_Present) Collect_Other_Sources(Project, Tables, Data);
}

void Check_Mains(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  const Project_Value mains = Attribute_Value(Snames::Name_Main, Data, Tables);
  // Set before the tests, so a library project keeps its list even though the message is posted.
  Data.Mains = mains.Values;
  if (!Declared(mains)) {
    // Read from the store, so the extended project must have been checked before this one. Its own
    // list may be inherited, which carries mains down a chain of extensions.
    if (Data.Extends != No_Project) Data.Mains = Tables.Project_Table[Data.Extends].Mains;
    return;
  }
  if (Data.Library) {
    Report("a library project file cannot have Main specified", mains.Location, Project,
           Tables);
  }
}

Project_Value Attribute_Value(Name_Ref Name, const Project_Record& Data,
                              const Project_Tables& Tables) {
  return Project_Attributes.Value_Of(Name, Data.Decl.Attributes, Tables);
}

std::string Quoted(std::string_view Text) {
  std::string result = "\"";
  result += Text;
  result += '"';
  return result;
}

std::string Lower(std::string_view Text) {
  std::string result(Text);
  for (char& c : result) c = Char_Tables::Fold_Lower(c);
  return result;
}

bool Tracing() { return Current_Trace == Trace_Level::HIGH; }

void Trace(std::string_view Line) {
  if (Tracing()) Console_Out::Put_Text_Line(Line);
}

std::string Folded(std::string_view Text) {
  std::string result(Text);
  Host::Fold_File_Name_Case(result);
  return result;
}

// Spellings that fold to the same text get the same reference, so tables keyed by name find them
// as one file.
Name_Ref Folded_Name(std::string_view Text) { return Namet::Intern(Folded(Text)); }

std::string Join_Path(std::string_view Directory, std::string_view Name) {
  // Made in one piece: every source asks for its object and dependency paths.
  std::string result;
  result.reserve(Directory.size() + 1 + Name.size());
  result += Directory;
  // With '/' as separator, "src" and "src/" both give "src/a.adb" for a.adb, while an empty
  // directory gives plain "a.adb".
  if (!result.empty() && result.back() != Host::Directory_Separator) {
    result += Host::Directory_Separator;
  }
  result += Name;
  return result;
}

Unit_Exception Exception_Of_Unit(Unit_Part Part, Name_Ref Unit) {
  // Uses find because indexing with [] would add a blank entry for each unit merely asked about.
  const auto found = Exception_By_Unit.find(Unit_Exception_Key{Part, Unit});
  return found == Exception_By_Unit.end() ? Unit_Exception{} : found->second;
}

const std::string& Object_Suffix() { return Object_File_Suffix; }

void Initialize() {
  Error_Report = nullptr;
  Source_Name_Table.Reset();
  Walked_Directories.Reset();
  Ada_Naming_Exception_Table.Reset();
  Exception_By_Unit.clear();
  Exception_By_File.Reset();
  Initialize_Source_Search();
  Object_File_Suffix = std::string(Host::Object_Suffix);
  // A fresh value takes the host's answers from its member defaults, undoing any change made to
  // the target since.
  Target_Libraries = Library_Target{};
}

}  // namespace Prj::Nmsc
