// The archives of a run: the global archive of the non-Ada objects of every non-library
// project, and the library of a library project. Beside each archive lies its archive
// dependency file, pairs of lines naming each object put in and the stamp it had then; the
// next run reads it back to decide whether the archive must be built again.
//
// A rebuild first removes the dependency file, then the archive, and writes the new
// dependency file only once every tool has succeeded, under a scratch name that then
// takes its place. A run stopped half-way (in the second run of the builder, or before
// the indexer) thus leaves no dependency file, and the next run builds the archive again
// instead of linking a partial one.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/types.hpp"
#include "driver/lib_build.hpp"
#include "driver/lib_target.hpp"
#include "driver/makevok-testing.hpp"
#include "driver/makevok.hpp"
#include "project/processor/prj-util.hpp"

namespace Makevok {

namespace {

using Prj::Foreign_Source_Ref;
using Prj::Project_Ref;

constexpr std::string_view Archive_Prefix = "lib";
constexpr std::string_view Dependency_Suffix = ".deps";
// The builder's option for every run after the first, which adds to the archive,
// replacing a member of the same name.
constexpr std::string_view Add_Option = "r";
// The option of a later run that names a member an earlier run put in: it appends, so that
// both objects of that name stay members (two projects may each have a util.c).
constexpr std::string_view Append_Option = "q";
constexpr char Quote = '"';

Prj::Project_Tables& Store() { return *Project_Store; }

// The name of the member that the builder makes of the object file Object: its simple name.
std::string_view Member_Name(std::string_view Object) {
  const std::size_t slash = Object.rfind(Host::Directory_Separator);
  return slash == std::string_view::npos ? Object : Object.substr(slash + 1);
}

// ---- Which objects an archive holds ---------------------------------------------------

// The object names of the projects that extend others, gathered once per project while
// one archive is handled, so that choosing the objects of a large store stays linear.
class Extension_Objects {
 public:
  // True when a project extending Project (directly or further down the extensions) has
  // a source whose object is named Object.
  bool Shadowed(Name_Ref Object, Project_Ref Project) {
    const Prj::Project_Tables& store = Store();
    // Extensions form no cycle, but a walk longer than the store would be one: stop there.
    std::int32_t steps = store.Project_Table.Last();
    for (Project_Ref p = store.Project_Table[Project].Extended_By;
         p != Prj::No_Project && steps-- > 0; p = store.Project_Table[p].Extended_By) {
      if (Objects_Of(p).contains(Object)) return true;
    }
    return false;
  }

 private:
  const std::unordered_set<Name_Ref>& Objects_Of(Project_Ref Project) {
    const auto known = objects_.find(Project);
    if (known != objects_.end()) return known->second;
    std::unordered_set<Name_Ref>& names = objects_[Project];
    const Prj::Project_Tables& store = Store();
    for (Foreign_Source_Ref s = store.Project_Table[Project].First_Foreign_Source;
         s != Prj::No_Foreign_Source; s = store.Foreign_Source_Table[s].Next) {
      names.insert(store.Foreign_Source_Table[s].Object_Name);
    }
    return names;
  }

  std::unordered_map<Project_Ref, std::unordered_set<Name_Ref>> objects_;
};

// An object of an archive, with whether the archive should hold it.
struct Candidate {
  Archive_Member Member;
  bool Wanted;
};

// Every non-Ada source of the non-library projects, in store and chain order; wanted are
// those whose object no extending project replaces.
std::vector<Candidate> Global_Archive_Candidates() {
  std::vector<Candidate> candidates;
  Extension_Objects extensions;
  const Prj::Project_Tables& store = Store();
  for (Project_Ref p = 1; p <= store.Project_Table.Last(); ++p) {
    if (store.Project_Table[p].Library) continue;
    for (Foreign_Source_Ref s = store.Project_Table[p].First_Foreign_Source;
         s != Prj::No_Foreign_Source; s = store.Foreign_Source_Table[s].Next) {
      const bool wanted = !extensions.Shadowed(store.Foreign_Source_Table[s].Object_Name, p);
      candidates.push_back({{p, s, false}, wanted});
    }
  }
  return candidates;
}

// The non-Ada sources of one library project, all wanted.
std::vector<Candidate> Library_Candidates(Project_Ref Project) {
  std::vector<Candidate> candidates;
  const Prj::Project_Tables& store = Store();
  for (Foreign_Source_Ref s = store.Project_Table[Project].First_Foreign_Source;
       s != Prj::No_Foreign_Source; s = store.Foreign_Source_Table[s].Next) {
    candidates.push_back({{Project, s, false}, true});
  }
  return candidates;
}

// How an archive's dependency file names an object: by its path for the global archive,
// by its simple name for a library.
enum class Object_Key : std::uint8_t { PATH, NAME };

Name_Ref Key_Of(const Prj::Foreign_Source& Source, Object_Key Key) {
  return Key == Object_Key::PATH ? Source.Object_Path : Source.Object_Name;
}

// ---- Examination ----------------------------------------------------------------------

// The disk and the store as the examination reads them: the archive and its dependency file
// in the current directory, and the stamps that the store records for the objects.
class Store_Inputs final : public Examination_Inputs {
 public:
  Store_Inputs(const Examined_Archive& Examined, const std::vector<Candidate>& Candidates)
      : examined_(Examined), candidates_(Candidates) {}

  bool Archive_Exists() override { return Host::Is_Regular_File(std::string(examined_.Archive)); }
  Dependency_Lines* Open_Dependency_File() override {
    file_.emplace(examined_.Dependency_File);
    if (!file_->Is_Open()) return nullptr;
    return &*file_;
  }
  Types::File_Stamp Object_Stamp(std::size_t Object) override {
    return Store().Foreign_Source_Table[candidates_[Object].Member.Source].Object_Stamp;
  }

 private:
  const Examined_Archive& examined_;
  const std::vector<Candidate>& candidates_;
  std::optional<Makevok::Open_Dependency_File> file_;
};

// Under "-v", writes the lines of an examination's trace.
void Write_Trace(const std::vector<std::string>& Trace) {
  if (!Options::Verbose_Flag) return;
  for (const std::string& line : Trace) {
    Console_Out::Put_Text(line);
    Console_Out::End_Line();
  }
}

// The examination of either kind of archive, over Candidates, each named in the dependency
// file as Key says; Archive_Objects holds the candidates afterwards, with what was found.
bool Archive_Up_To_Date(const Examined_Archive& Examined, Object_Key Key,
                        const std::vector<Candidate>& Candidates) {
  std::vector<Examined_Object> objects;
  objects.reserve(Candidates.size());
  Last_Archive_Object = 0;
  for (const Candidate& c : Candidates) {
    objects.push_back({Key_Of(Store().Foreign_Source_Table[c.Member.Source], Key), c.Wanted});
    Add_Archive_Object(c.Member.Project, c.Member.Source);
  }
  Store_Inputs inputs(Examined, Candidates);
  const Archive_Examination examination = Examine_Archive(Examined, objects, inputs);
  for (std::size_t m = 0; m < objects.size(); ++m) Archive_Objects[m].Found = objects[m].Found;
  Write_Trace(examination.Trace);
  return examination.Verdict == Archive_Verdict::UP_TO_DATE;
}

bool Any_Wanted(const std::vector<Candidate>& Candidates) {
  for (const Candidate& c : Candidates) {
    if (c.Wanted) return true;
  }
  return false;
}

bool Global_Archive_Up_To_Date(std::string_view Archive, std::string_view Dependency_File,
                               const std::vector<Candidate>& Candidates) {
  const Examined_Archive examined{Archive, Dependency_File, " is not an object of any project"};
  if (!Archive_Up_To_Date(examined, Object_Key::PATH, Candidates)) return false;
  Global_Archive_Exists = Any_Wanted(Candidates);
  return true;
}

// ---- Rebuilding -----------------------------------------------------------------------

// Removes the dependency file, then the archive, so that no later run can take a partial
// archive for a whole one. An entry of either name goes whatever it is (a link to nothing
// too, which the archive builder would otherwise follow to create what it names); a
// directory stays.
void Remove_Old_Archive(const std::string& Archive, const std::string& Dependency_File) {
  (void)Host::Delete_File(Dependency_File);
  (void)Host::Delete_File(Archive);
}

// Writes the dependency file Name, a pair of lines for each wanted candidate. The host
// writes it under a scratch name and then puts it in Name's place, so that it is whole or
// absent; one that cannot be written is absent, and the next run rebuilds.
void Write_Dependency_File(const std::string& Name, const std::vector<Candidate>& Candidates,
                           Object_Key Key) {
  std::string text;
  for (const Candidate& c : Candidates) {
    if (!c.Wanted) continue;
    const Prj::Foreign_Source& source = Store().Foreign_Source_Table[c.Member.Source];
    text += Namet::Text_Of(Key_Of(source, Key));
    text += '\n';
    text.append(source.Object_Stamp.begin(), source.Object_Stamp.end());
    text += '\n';
  }
  Host::Replace_File(Name, text);
}

// The path of a tool that Find_Archive_Tools has located, which it does or ends the run.
const std::string& Located(const std::optional<std::string>& Path) {
  Types::Internal_Check(Path.has_value(), "archive builder used before it was located");
  return *Path;
}

// Runs the builder on Archive with Objects, in as many runs as Builder_Runs gives; false
// at the first run that fails.
bool Build_Archive(const std::string& Archive, const std::vector<std::string>& Objects) {
  const std::string builder = Lib_Target::Archive_Build_Tool();
  for (const Builder_Run& run : Builder_Runs(Objects)) {
    Empty_Arguments();
    Push_Argument(run.Option, true);
    Push_Argument(Archive, true);
    for (std::int32_t k = run.First; k < run.First + run.Count; ++k) {
      Push_Argument(Objects[static_cast<std::size_t>(k)], Options::Verbose_Flag);
    }
    if (!Run_Tool(builder, Located(Archive_Builder_Path))) return false;
  }
  return true;
}

// Runs the indexer, when one was found, on Archive; true when it succeeded or there is
// none.
bool Index_Archive(const std::string& Archive) {
  if (!Archive_Indexer_Path) return true;
  Empty_Arguments();
  Push_Argument(Archive, true);
  return Run_Tool(Lib_Target::Archive_Index_Tool(), *Archive_Indexer_Path);
}

// The objects of the wanted candidates as the tools must be given them: spelt as on the
// disk, since the store keeps paths in the host's folded form.
std::vector<std::string> Tool_Objects(const std::vector<Candidate>& Candidates, Object_Key Key) {
  std::vector<std::string> objects;
  for (const Candidate& c : Candidates) {
    if (!c.Wanted) continue;
    const Prj::Foreign_Source& source = Store().Foreign_Source_Table[c.Member.Source];
    objects.push_back(Host::Spelling_On_Disk(Namet::Text_Of(Key_Of(source, Key))));
  }
  return objects;
}

// Builds the global archive Archive of the wanted candidates, then its dependency file.
void Rebuild_Global_Archive(const std::string& Archive, const std::string& Dependency_File,
                            const std::vector<Candidate>& Candidates, Name_Ref Root_Name) {
  const std::string root = Namet::Text_Of(Root_Name);
  const std::string tool_archive = Host::Spelling_On_Disk(Archive);
  if (!Build_Archive(tool_archive, Tool_Objects(Candidates, Object_Key::PATH))) {
    Note_Error("building archive for project " + std::string(1, Quote), root,
               std::string(1, Quote) + " failed");
    return;
  }
  if (!Index_Archive(tool_archive)) {
    Note_Error(
        "running " + Lib_Target::Archive_Index_Tool() + " for project " + std::string(1, Quote),
        root, std::string(1, Quote) + " failed");
    return;
  }
  Write_Dependency_File(Dependency_File, Candidates, Object_Key::PATH);
}

// Fills Library_Opts with every non-empty string of the project's own Library_Options (a
// value it declares, not a default). The table starts empty for each library, so that one
// library's options never reach the link of the next.
void Gather_Library_Options(const Prj::Project_Record& Project) {
  Library_Opts.Reset();
  const Prj::Project_Value options = Prj::Util::Find_Variable_Value(
      Snames::Name_Library_Options, Project.Decl.Attributes, Store());
  if (options.Kind != Prj::Value_Kind::LIST || options.Default) return;
  for (Prj::String_Item_Ref item = options.Values; item != Prj::No_String_Item;
       item = Store().String_Item_Table[item].Next) {
    const Name_Ref value = Store().String_Item_Table[item].Value;
    if (value != Namet::Null_Name_Ref && !Namet::Text_Of(value).empty()) {
      Library_Opts.Push(value);
    }
  }
}

// The library build proper: a static library through the library builder, any other kind
// through the target's shared-library build.
void Build_Library(Project_Ref Project, const std::vector<std::string>& Objects) {
  const Prj::Project_Record project = Store().Project_Table[Project];
  const std::string name = Namet::Text_Of(project.Library_Name);
  const std::string directory = Namet::Text_Of(project.Library_Dir);
  if (project.Library_Kind == Prj::Library_Build_Kind::STATIC) {
    Lib_Build::Archive_Library_Objects(Objects, {}, name, directory);
    return;
  }
  Name_Ref driver = Namet::Null_Name_Ref;
  if (Cxx_Used) {
    Ensure_Cxx_Compiler();
    if (Kcc_Like(Prj::Cxx_Language) && Compiler_Names(Prj::Cxx_Language)) {
      driver = Namet::Intern(*Compiler_Names(Prj::Cxx_Language));
    }
  }
  Gather_Library_Options(project);
  Lib_Target::Shared_Library_Inputs inputs;
  inputs.Objects = Objects;
  inputs.Objects_Again = Objects;
  for (std::int32_t k = 1; k <= Library_Opts.Last_Index(); ++k) {
    inputs.Options.push_back(Namet::Text_Of(Library_Opts[k]));
  }
  inputs.Library_Name = name;
  inputs.Library_Dir = directory;
  inputs.Driver = driver;
  Lib_Target::Make_Shared_Library(inputs);
}

// Creates the empty file Name that stands for a library build in later examinations.
void Make_Marker_File(const std::string& Name) {
  const int descriptor = Host::Create_File(Name);
  if (descriptor >= 0) Host::Close_File(descriptor);
}

}  // namespace

std::string Archive_File_Name(Name_Ref Project_Name) {
  return std::string(Archive_Prefix) + Namet::Text_Of(Project_Name) + "." +
         Lib_Target::Archive_Suffix();
}

std::string Archive_Dependency_File_Name(Name_Ref Project_Name) {
  return std::string(Archive_Prefix) + Namet::Text_Of(Project_Name) +
         std::string(Dependency_Suffix);
}

bool Object_Unique_In_Chain(Name_Ref Object, Prj::Project_Ref Project) {
  return !Extension_Objects().Shadowed(Object, Project);
}

std::vector<Builder_Run> Builder_Runs(const std::vector<std::string>& Objects) {
  std::vector<Builder_Run> runs;
  const std::vector<std::string> first_options = Lib_Target::Archive_Build_Options();
  const std::int32_t total = static_cast<std::int32_t>(Objects.size());
  // The member names that the runs so far have put in. One run takes every object it is
  // given, a name given twice included; only a later run replaces a member of its name.
  std::unordered_set<std::string_view> members;
  for (std::int32_t first = 0; first < total; first += Objects_Per_Builder_Run) {
    const std::int32_t count = std::min(Objects_Per_Builder_Run, total - first);
    const auto begin = Objects.begin() + first;
    const bool repeats = std::any_of(begin, begin + count, [&](const std::string& Object) {
      return members.contains(Member_Name(Object));
    });
    std::string option = first == 0  ? first_options.front()
                         : repeats ? std::string(Append_Option)
                                   : std::string(Add_Option);
    runs.push_back({std::move(option), first, count});
    for (auto object = begin; object != begin + count; ++object) {
      members.insert(Member_Name(*object));
    }
  }
  return runs;
}

bool Global_Archive_Up_To_Date(const std::string& Archive, const std::string& Dependency_File) {
  return Global_Archive_Up_To_Date(Archive, Dependency_File, Global_Archive_Candidates());
}

bool Project_Library_Up_To_Date(Prj::Project_Ref Project, const std::string& Archive,
                                const std::string& Dependency_File) {
  const Examined_Archive examined{Archive, Dependency_File, " is not an object of the project"};
  return Archive_Up_To_Date(examined, Object_Key::NAME, Library_Candidates(Project));
}

void Make_Global_Archive() {
  const Prj::Project_Record root = Store().Project_Table[Top_Project];
  const std::string archive = Archive_File_Name(root.Name);
  const std::string dependency_file = Archive_Dependency_File_Name(root.Name);
  Find_Archive_Tools();
  Host::Change_Directory(Namet::Text_Of(root.Object_Dir));
  const std::vector<Candidate> candidates = Global_Archive_Candidates();
  if (!Global_Archive_Stale && Global_Archive_Up_To_Date(archive, dependency_file, candidates)) {
    return;
  }

  Remove_Old_Archive(archive, dependency_file);
  Global_Archive_Exists = Any_Wanted(candidates);
  if (!Global_Archive_Exists) return;
  Relink_Needed = true;
  Rebuild_Global_Archive(archive, dependency_file, candidates, root.Name);
}

void Make_Project_Library(Prj::Project_Ref Project, bool Force) {
  const Name_Ref name = Store().Project_Table[Project].Name;
  const std::string archive = Archive_File_Name(name);
  const std::string dependency_file = Archive_Dependency_File_Name(name);
  Find_Archive_Tools();
  if (!Force && Project_Library_Up_To_Date(Project, archive, dependency_file)) return;

  Relink_Needed = true;
  Remove_Old_Archive(archive, dependency_file);
  const std::vector<Candidate> candidates = Library_Candidates(Project);
  Build_Library(Project, Tool_Objects(candidates, Object_Key::NAME));
  Make_Marker_File(archive);
  Write_Dependency_File(dependency_file, candidates, Object_Key::NAME);
}

}  // namespace Makevok
