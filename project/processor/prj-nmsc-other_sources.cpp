// The sources of the languages other than Ada, with their object and dependency files:
// for each language that a project uses, the files of its naming exceptions, then either
// every file of the source directories with the language's suffix or the files that the
// project lists.
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

// The non-Ada sources of the project being checked by object name. Two sources of one
// project never share an object name (the second is refused), and a source of the same
// file name has the same object name, so the first source of the project's chain that a
// new file would clash with is the one recorded under the new file's object name. This
// keeps the clash test of each new source constant in time however many the project has.
struct Foreign_Source_Index {
  Project_Ref Project = No_Project;
  Ref_Index<std::uint64_t> By_Object;
};
Foreign_Source_Index Object_Index;

std::vector<Name_Ref> Named_Before;  // see Object_Paths_Named_Before

void Index_Foreign_Sources(Project_Ref Project, const Project_Record& Data,
                           const Project_Tables& Tables) {
  Object_Index.Project = Project;
  Object_Index.By_Object.Clear();
  for (Foreign_Source_Ref s = Data.First_Foreign_Source; s != No_Foreign_Source;
       s = Tables.Foreign_Source_Table[s].Next) {
    const auto key = static_cast<std::uint64_t>(Tables.Foreign_Source_Table[s].Object_Name);
    if (Object_Index.By_Object.Get(key) == No_Foreign_Source) Object_Index.By_Object.Set(key, s);
  }
}

// Writes Before, the language's name with a capital and After as one trace line.
void Trace_With_Language(std::string_view Before, Language_Index Language,
                         std::string_view After) {
  if (!Tracing()) return;
  Console_Out::Put_Text(Before);
  Write_Language_Name(Language);
  Console_Out::Put_Text_Line(After);
}

// The file name without its last suffix; a '.' in the first position does not count.
std::string_view Base_Of(std::string_view File) {
  const std::size_t dot = File.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? File : File.substr(0, dot);
}

// The name of Path, a file in the object directory announced as Announced, and the file's
// stamp.
void In_Object_Dir(const std::string& Path, const Namet::Announced_Text& Announced,
                   Name_Ref& Name, Types::File_Stamp& Stamp) {
  Name = Namet::Enter_Announced(Announced);
  Stamp = Osint::Stamp_Of_Path(Path);
}

// The body suffix of Language in package Naming, or its default.
Name_Ref Body_Suffix_Of(Language_Index Language, const Project_Record& Data,
                        const Project_Tables& Tables) {
  const Project_Value declared = Util::Find_Item_Value(Language_Names[Language], 0,
                                                       Data.Naming.Body_Suffixes, Tables);
  if (declared.Kind == Value_Kind::SINGLE) return Folded_Name(Namet::Text_Of(declared.Value));
  if (Language == C_Language) return Namet::Intern(".c");
  if (Language == Cxx_Language) return Namet::Intern(".cpp");
  return Null_Name_Ref;
}

// The exception files of Language that the project's list did not confirm leave the
// project's sources; the language's flag then says whether any source of it is left.
void Drop_Unconfirmed_Exception_Files(Language_Index Language, Project_Tables& Tables,
                                      Project_Record& Data) {
  Foreign_Source_Ref previous = No_Foreign_Source;
  bool language_left = false;
  for (Foreign_Source_Ref s = Data.First_Foreign_Source; s != No_Foreign_Source;) {
    const Foreign_Source source = Tables.Foreign_Source_Table[s];
    if (source.Language != Language || !source.Source_Flag) {
      language_left = language_left || source.Language == Language;
      previous = s;
      s = source.Next;
      continue;
    }
    Trace("Naming exception " + Quoted(Namet::Text_Of(source.File)) +
          " is not in the list of sources,");
    Trace(" so it is removed.");
    if (previous == No_Foreign_Source) {
      Data.First_Foreign_Source = source.Next;
    } else {
      Tables.Foreign_Source_Table[previous].Next = source.Next;
    }
    if (Data.Last_Foreign_Source == s) Data.Last_Foreign_Source = previous;
    const auto key = static_cast<std::uint64_t>(source.Object_Name);
    if (Object_Index.By_Object.Get(key) == s) Object_Index.By_Object.Forget(key);
    s = source.Next;
  }
  Set_Language_Flag(Language, language_left, Data, Tables);
  Data.Other_Sources_Present = Data.First_Foreign_Source != No_Foreign_Source;
}

// The sources of one language: its naming exceptions, then its listed or found sources.
void Collect_Language_Sources(Language_Index Language, Project_Ref Project,
                              Project_Tables& Tables, Project_Record& Data) {
  Set_Language_Flag(Language, false, Data, Tables);
  Set_Language_Body_Suffix(Body_Suffix_Of(Language, Data, Tables), Language, Data, Tables);

  Clear_Source_Names();
  const Project_Value exceptions = Util::Find_Item_Value(
      Language_Names[Language], 0, Data.Naming.Implementation_Exceptions, Tables);
  if (exceptions.Kind == Value_Kind::LIST && exceptions.Values != No_String_Item) {
    Enter_Listed_Names(exceptions, exceptions.Location, Tables);
    Find_Exception_Files(Project, Tables, Data, Language, true);
  }

  const Source_Attributes sources = Source_Attributes_Of(Data, Tables);
  if (Declared(sources.Files)) {
    Enter_Source_Files(sources, Project, Tables);
    Find_Exception_Files(Project, Tables, Data, Language, false);
  } else if (Declared(sources.List_File)) {
    const std::string path = Source_List_File_Path(sources, Data, Project, Tables);
    if (!path.empty()) {
      Read_Source_List_File(path, sources.List_File.Location, Project, Tables);
      Find_Exception_Files(Project, Tables, Data, Language, false);
    }
  } else {
    Search_Source_Directories(Project, Tables, Data, Language, false);
  }
}

}  // namespace

void Collect_Other_Sources(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  Data.Other_Sources_Present = false;
  Index_Foreign_Sources(Project, Data, Tables);
  for (Language_Index language = C_Language; language <= Language_Count(); ++language) {
    if (Language_Flag(language, Data, Tables)) {
      Collect_Language_Sources(language, Project, Tables, Data);
    }
  }
}

std::string Suffix_For_Language(Language_Index Language, const Project_Record& Data,
                                const Project_Tables& Tables) {
  const Name_Ref suffix = Language_Body_Suffix(Language, Data, Tables);
  if (suffix != Null_Name_Ref) return Namet::Text_Of(suffix);
  return "." + Namet::Text_Of(Language_Names[Language]);
}

void Find_Exception_Files(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                          Language_Index Language, bool Naming_Exceptions) {
  Foreign_Source_Search search(Language, Data, Tables);
  // Where each name was found first, as a canonical path: the same file reached through
  // two spellings of its directory ("src" and "src/" from "src/**") is one sighting.
  std::unordered_map<Name_Ref, Name_Ref> first_found;
  for (String_Item_Ref dir = Data.Source_Dirs; dir != No_String_Item;
       dir = Tables.String_Item_Table[dir].Next) {
    const Name_Ref value = Tables.String_Item_Table[dir].Value;
    if (value == Null_Name_Ref) continue;
    const std::string directory = Namet::Text_Of(value);
    Trace_With_Language("checking directory " + Quoted(directory) + " for " +
                            (Naming_Exceptions ? "naming exceptions" : "sources") +
                            " of Language ",
                        Language, "");
    try {
      Host::Directory_Reader reader(directory);
      for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
        const Name_Ref name = Folded_Name(entry);
        Source_Name_Entry listed = Source_Name_Table.Get(name);
        if (listed.Name == Null_Name_Ref) continue;
        const std::string path = Join_Path(directory, entry);
        if (!Host::Is_Regular_File(path)) continue;
        const std::string canonical_path = Host::Normalize_Pathname(path, {}, false, true);
        const Name_Ref canonical = Namet::Intern(canonical_path);
        if (!listed.Found) {
          listed.Found = true;
          Source_Name_Table.Set(name, listed);
          first_found[name] = canonical;
          const std::string file = Namet::Text_Of(name);
          Add_Foreign_Source(file, file, canonical_path, Project, Tables, Data,
                             listed.Location, search, Naming_Exceptions);
        } else if (!Data.Known_Source_Dir_Order && first_found[name] != canonical) {
          Report_Names("{ is found in several source directories", listed.Location, Project,
                      Tables, name);
        }
      }
    } catch (const Host::Directory_Error&) {
      // An unreadable directory gives what was read before the error.
    }
  }
  if (Naming_Exceptions) return;
  Report_Missing_Source_Names(Project, Tables);
  Drop_Unconfirmed_Exception_Files(Language, Tables, Data);
}

bool Has_Source_Suffix(std::string_view Folded_File, std::string_view Suffix) {
  return Folded_File.size() > Suffix.size() && Folded_File.ends_with(Suffix);
}

Foreign_Source_Search::Foreign_Source_Search(Language_Index Language,
                                             const Project_Record& Data,
                                             const Project_Tables& Tables)
    : Language_(Language),
      Suffix_(Suffix_For_Language(Language, Data, Tables)),
      Object_Path_(Join_Path(Text_Or_Empty(Data.Object_Dir), "")),
      Dep_Path_(Object_Path_),
      Object_Dir_Length_(Object_Path_.size()) {}

namespace {

// Buffer := its first Kept characters, Base and Suffix; the part after the kept one.
std::string_view Put_After(std::string& Buffer, std::size_t Kept, std::string_view Base,
                           std::string_view Suffix) {
  Buffer.resize(Kept + Base.size() + Suffix.size());
  char* name = Buffer.data() + Kept;
  if (!Base.empty()) std::memcpy(name, Base.data(), Base.size());
  if (!Suffix.empty()) std::memcpy(name + Base.size(), Suffix.data(), Suffix.size());
  return std::string_view(Buffer).substr(Kept);
}

// The suffix of a dependency file's name.
constexpr std::string_view Dep_Suffix = ".d";

// Whether two suffixes of one length differ at most in their last character.
bool Only_Last_Characters_Differ(std::string_view A, std::string_view B) {
  return !A.empty() && A.size() == B.size() && A.substr(0, A.size() - 1) == B.substr(0, B.size() - 1);
}

}  // namespace

const Foreign_Source_Names& Foreign_Source_Search::Announce_Source(std::string_view Folded_File,
                                                                   const std::string& Path) {
  const std::string_view base = Base_Of(Folded_File);
  Names_.Folded_File = Folded_File;
  Names_.Path = &Path;
  // Each file's name is made where its path ends, in one piece with it.
  Names_.Object_File = Put_After(Object_Path_, Object_Dir_Length_, base, Object_Suffix());
  Names_.Dep_File = Put_After(Dep_Path_, Object_Dir_Length_, base, Dep_Suffix);
  Names_.Object_Path = &Object_Path_;
  Names_.Dep_Path = &Dep_Path_;
  Names_.Announced[0] = Namet::Announce(Folded_File);
  Names_.Announced[1] = Namet::Announce(Path);
  if (Only_Last_Characters_Differ(Object_Suffix(), Dep_Suffix)) {
    // The object file's name and path and the dependency file's are the same text but for
    // the last character: each pair is hashed in one pass.
    const auto files = Namet::Announce_Both(Names_.Object_File, Names_.Dep_File);
    const auto paths = Namet::Announce_Both(Object_Path_, Dep_Path_);
    Names_.Announced[2] = files[0];
    Names_.Announced[3] = files[1];
    Names_.Announced[4] = paths[0];
    Names_.Announced[5] = paths[1];
  } else {
    Names_.Announced[2] = Namet::Announce(Names_.Object_File);
    Names_.Announced[3] = Namet::Announce(Names_.Dep_File);
    Names_.Announced[4] = Namet::Announce(Object_Path_);
    Names_.Announced[5] = Namet::Announce(Dep_Path_);
  }
  return Names_;
}

void Add_Foreign_Source(std::string_view File, std::string_view Folded_File,
                        const std::string& Path, Project_Ref Project, Project_Tables& Tables,
                        Project_Record& Data, Text_Position Location,
                        Foreign_Source_Search& Search, bool Naming_Exception,
                        std::optional<Types::File_Stamp> Source_Stamp) {
  Add_Foreign_Source(File, Search.Announce_Source(Folded_File, Path), Project, Tables, Data,
                     Location, Search, Naming_Exception, Source_Stamp);
}

void Add_Foreign_Source(std::string_view File, const Foreign_Source_Names& Names,
                        Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                        Text_Position Location, Foreign_Source_Search& Search,
                        bool Naming_Exception, std::optional<Types::File_Stamp> Source_Stamp) {
  if (!Naming_Exception && !Has_Source_Suffix(Names.Folded_File, Search.Suffix())) return;
  const Language_Index language = Search.Language();
  const Text_Position where = Location == Sinput::No_Location ? Data.Location : Location;
  const std::array<Namet::Announced_Text, 6>& announced = Names.Announced;
  const Name_Ref file_name = Namet::Enter_Announced(announced[0]);
  const Name_Ref path_name = Namet::Enter_Announced(announced[1]);
  const Name_Ref object_name = Namet::Enter_Announced(announced[2]);
  const Name_Ref dep_name = Namet::Enter_Announced(announced[3]);

  if (Object_Index.Project != Project) Index_Foreign_Sources(Project, Data, Tables);
  const Foreign_Source_Ref clash =
      Object_Index.By_Object.Get(static_cast<std::uint64_t>(object_name));
  if (clash != No_Foreign_Source) {
    Foreign_Source& other = Tables.Foreign_Source_Table[clash];
    const Name_Ref passed = Namet::Intern(File);
    if (other.File != file_name) {
      Report_Names("{ and { have the same object file {", where, Project, Tables, file_name,
                  other.File, object_name);
    } else if (other.Language != language) {
      Report_Names("{ cannot be a source of several languages", where, Project, Tables, passed);
    } else if (other.Path == path_name) {
      if (!Naming_Exception) other.Source_Flag = false;
    } else if (!Data.Known_Source_Dir_Order) {
      Report_Names("{ is found in several source directories", where, Project, Tables, passed);
    }
    return;
  }

  Foreign_Source source;
  source.Language = language;
  source.File = file_name;
  source.Path = path_name;
  source.Source_Stamp = Source_Stamp ? *Source_Stamp : Osint::Stamp_Of_Path(*Names.Path);
  source.Object_Name = object_name;
  const Name_Ref last_name = Namet::Name_Entries.Last_Index();
  In_Object_Dir(*Names.Object_Path, announced[4], source.Object_Path, source.Object_Stamp);
  if (source.Object_Path <= last_name) Named_Before.push_back(source.Object_Path);
  source.Dep_Name = dep_name;
  In_Object_Dir(*Names.Dep_Path, announced[5], source.Dep_Path, source.Dep_Stamp);
  source.Source_Flag = Naming_Exception;
  if (Tracing()) {
    Trace_With_Language("      found ", language, " source " + Quoted(File));
    Trace("      object path = " + Namet::Text_Of(source.Object_Path));
  }

  Tables.Foreign_Source_Table.Append(source);
  const Foreign_Source_Ref added = Tables.Foreign_Source_Table.Last();
  if (Data.Last_Foreign_Source == No_Foreign_Source) {
    Data.First_Foreign_Source = added;
  } else {
    Tables.Foreign_Source_Table[Data.Last_Foreign_Source].Next = added;
  }
  Data.Last_Foreign_Source = added;
  Object_Index.By_Object.Set(static_cast<std::uint64_t>(object_name), added);
  Data.Other_Sources_Present = true;
  Set_Language_Flag(language, true, Data, Tables);
}

const std::vector<Name_Ref>& Object_Paths_Named_Before() { return Named_Before; }

void Forget_Object_Paths_Named_Before() { Named_Before.clear(); }

void Initialize_Source_Search() {
  Clear_Source_Names();
  Object_Index = Foreign_Source_Index{};
  Forget_Object_Paths_Named_Before();
}

}  // namespace Prj::Nmsc
