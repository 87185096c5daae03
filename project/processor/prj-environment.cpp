#include "project/processor/prj-environment.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"

namespace Prj::Environment {

namespace {

using Namet::Name_Ref;
using Namet::Null_Name_Ref;

bool Mapping_Fill = true;

// The path buffer shared by the path computations: Chars holds its allocated length, the
// first Length characters in use.
struct Path_Text {
  std::vector<char> Chars = std::vector<char>(Initial_Path_Buffer_Length);
  std::int32_t Length = 0;
};
Path_Text Path;

// One of the two variables that Publish_Path_Files sets: the name it was last given and
// whether this unit set it (and has not reset it since).
struct Published_Variable {
  const char* Variable;
  Name_Ref Last_Given = Null_Name_Ref;
  bool Set_Here = false;
};
Published_Variable Include_Published{Include_File_Variable};
Published_Variable Objects_Published{Objects_File_Variable};

constexpr char Path_Separator = Host::Path_Separator;

std::string Quoted(std::string_view Text) { return "\"" + std::string(Text) + "\""; }

std::string Text_Or_Empty(Name_Ref Name) {
  return Name == Null_Name_Ref ? std::string() : Namet::Text_Of(Name);
}

std::string Folded(std::string_view Text) {
  std::string folded(Text);
  Osint::Fold_File_Name_Case(folded);
  return folded;
}

// ---------------------------------------------------------------------------------------
// Files of this unit: lines ended by LF, written one system write a line.

class Environment_File {
 public:
  explicit Environment_File(const Scratch_File& File) : file_(File) {}

  Name_Ref Name() const { return file_.Name; }

  // Writes Text and an LF. A short write is reported once; nothing more is written after it.
  void Put_Line(std::string_view Text) {
    if (failed_) return;
    std::string line(Text);
    line += '\n';
    const long written = Host::Write(file_.Descriptor, line.data(), line.size());
    if (written < 0 || static_cast<std::size_t>(written) != line.size()) {
      failed_ = true;
      Osint::Project_Fail_Hook("Disk full", {}, {});
    }
  }

  void Close() {
    if (!Host::Close_File(file_.Descriptor)) Osint::Project_Fail_Hook("disk full", {}, {});
  }

 private:
  Scratch_File file_;
  bool failed_ = false;
};

// A new temporary file, or none after Failure went to the hook (which may return).
std::optional<Environment_File> Create_Temporary(std::string_view Failure) {
  const Scratch_File file = Scratch_File_Source();
  if (file.Descriptor < 0 || file.Name == Null_Name_Ref) {
    Osint::Project_Fail_Hook(Failure, {}, {});
    return std::nullopt;
  }
  return Environment_File(file);
}

// ---------------------------------------------------------------------------------------
// Walking a closure.

// Calls Visit for every project of the closure of Project once, depth first: a project,
// then the closure of the project it extends, then those of its imports in with-clause
// order. Every Seen mark is cleared first and set on the projects visited.
template <typename F>
void Walk_Closure(Project_Ref Project, Project_Tables& Tables, F&& Visit) {
  for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
    Tables.Project_Table[p].Seen = false;
  }
  // An explicit stack, so that a long chain of imports cannot exhaust the machine's stack;
  // taking the mark when a project comes off the stack keeps the recursive order.
  std::vector<Project_Ref> pending = {Project};
  while (!pending.empty()) {
    const Project_Ref p = pending.back();
    pending.pop_back();
    if (p == No_Project || Tables.Project_Table[p].Seen) continue;
    Tables.Project_Table[p].Seen = true;
    Visit(p);
    const std::size_t first_import = pending.size();
    for (Project_Link_Ref l = Tables.Project_Table[p].Imported_Projects; l != No_Project_Link;
         l = Tables.Project_Link_Table[l].Next) {
      pending.push_back(Tables.Project_Link_Table[l].Project);
    }
    std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first_import), pending.end());
    pending.push_back(Tables.Project_Table[p].Extends);
  }
}

// ---------------------------------------------------------------------------------------
// The path buffer.

void Empty_Path_Buffer() { Path.Length = 0; }

bool Path_Holds(std::string_view Directory) {
  std::string_view rest = Path_Buffer();
  while (true) {
    const std::size_t separator = rest.find(Path_Separator);
    if (rest.substr(0, separator) == Directory) return true;
    if (separator == std::string_view::npos) return false;
    rest.remove_prefix(separator + 1);
  }
}

// Adds Dir unless it is none: a missing directory is no element of a path.
void Add_Dir_To_Path(Name_Ref Dir) {
  if (Dir != Null_Name_Ref) Add_To_Path(Namet::Text_Of(Dir));
}

void Add_Source_Dirs(const Project_Record& Data, const Project_Tables& Tables) {
  for (String_Item_Ref i = Data.Source_Dirs; i != No_String_Item;
       i = Tables.String_Item_Table[i].Next) {
    Add_Dir_To_Path(Tables.String_Item_Table[i].Value);
  }
}

// Whether the directory Dir holds a library-information file.
bool Holds_Ali_File(Name_Ref Dir) {
  if (Dir == Null_Name_Ref) return false;
  constexpr std::string_view Ali_Suffix = ".ali";
  try {
    Host::Directory_Reader reader(Namet::Text_Of(Dir));
    for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
      const std::string name = Folded(entry);
      if (name.size() > Ali_Suffix.size() && name.ends_with(Ali_Suffix)) return true;
    }
  } catch (const Host::Directory_Error&) {
    // A directory that cannot be read holds nothing that the tools could use.
  }
  return false;
}

// Whether the objects path of the closure takes something from Data.
bool Contributes_Objects(const Project_Record& Data, bool Including_Libraries) {
  return (Data.Library && Including_Libraries) || Data.Object_Dir != Null_Name_Ref;
}

// The directory that a library project gives the objects path: its ALI directory when it
// has no object directory or when the ALI directory holds ALI files, else its object
// directory.
Name_Ref Library_Objects_Dir(const Project_Record& Data) {
  if (Data.Object_Dir == Null_Name_Ref || Holds_Ali_File(Data.Library_ALI_Dir)) {
    return Data.Library_ALI_Dir;
  }
  return Data.Object_Dir;
}

// ---------------------------------------------------------------------------------------
// Path files.

// The path file of Field, made when there is none yet; whether it was made now.
bool Make_Path_File(Name_Ref& Field, std::optional<Environment_File>& File,
                    Project_Tables& Tables) {
  if (Field != Null_Name_Ref) return false;
  File = Create_Temporary("unable to create temporary path file");
  if (!File) return false;
  Field = File->Name();
  Tables.Temp_File_Table.Append(Field);
  return true;
}

void Add_Unique(Store_Array<Name_Ref>& Table, Name_Ref Dir) {
  for (std::int32_t i = 1; i <= Table.Last(); ++i) {
    if (Table[i] == Dir) return;
  }
  Table.Append(Dir);
}

// Appends Dir, or moves it to the end when it is already there.
void Add_Last(Store_Array<Name_Ref>& Table, Name_Ref Dir) {
  std::int32_t kept = 0;
  for (std::int32_t i = 1; i <= Table.Last(); ++i) {
    if (Table[i] != Dir) Table[++kept] = Table[i];
  }
  Table.Set_Last(kept);
  Table.Append(Dir);
}

// The object directory that Data gives the objects file, none when it gives nothing.
Name_Ref Published_Objects_Dir(const Project_Record& Data, bool Including_Libraries) {
  if (!Contributes_Objects(Data, Including_Libraries)) return Null_Name_Ref;
  if (Data.Library) return Library_Objects_Dir(Data);
  if (Data.Virtual) return Null_Name_Ref;
  if (Data.Ada_Sources_Present || Data.Extends != No_Project) return Data.Object_Dir;
  return Null_Name_Ref;
}

void Write_Table(Environment_File& File, const Store_Array<Name_Ref>& Table) {
  for (std::int32_t i = 1; i <= Table.Last(); ++i) File.Put_Line(Text_Or_Empty(Table[i]));
  File.Close();
}

// Points the variable at File unless this unit already did.
void Publish(Published_Variable& Published, Name_Ref File) {
  if (File == Null_Name_Ref) return;
  if (File == Published.Last_Given && Published.Set_Here) return;
  const std::string name = Namet::Text_Of(File);
  const std::optional<std::string> host_name = Osint::Host_File_Spec(name, false);
  if (!host_name) {
    Osint::Project_Fail_Hook("could not convert file name ", name, " to host spec");
    return;
  }
  Host::Set_Env(Published.Variable, *host_name);
  Published.Last_Given = File;
  Published.Set_Here = true;
}

void Reset_Variable(Published_Variable& Published) {
  if (!Published.Set_Here) return;
  Host::Set_Env(Published.Variable, "");
  Published.Set_Here = false;
}

// ---------------------------------------------------------------------------------------
// The configuration-pragmas file.

// The file being written, made on first need; every line is echoed at trace level HIGH.
class Config_Writer {
 public:
  bool Started() const { return file_.has_value() || failed_; }
  bool Failed() const { return failed_; }

  void Put_Line(std::string_view Text) {
    if (!Open()) return;
    if (Current_Trace == Trace_Level::HIGH) Console_Out::Put_Text_Line(Text);
    file_->Put_Line(Text);
  }

  // Closes the file; its name, none when it could not be made.
  Name_Ref Close() {
    if (!file_) return Null_Name_Ref;
    file_->Close();
    if (Options::Verbose_Flag) {
      Console_Out::Put_Text_Line("Closing configuration file " +
                                 Quoted(Namet::Text_Of(file_->Name())));
    }
    return file_->Name();
  }

 private:
  bool Open() {
    if (file_) return true;
    if (failed_) return false;
    file_ = Create_Temporary("unable to create temporary configuration pragmas file");
    if (!file_) {
      failed_ = true;
      return false;
    }
    if (Options::Verbose_Flag) {
      Console_Out::Put_Text_Line("Creating temp file " + Quoted(Namet::Text_Of(file_->Name())));
    }
    return true;
  }

  std::optional<Environment_File> file_;
  bool failed_ = false;
};

// The block that states one kind of file name of a naming scheme.
void Put_Naming_Block(Config_Writer& Out, std::string_view Head, Name_Ref Suffix,
                      const Naming_Scheme& Naming) {
  Out.Put_Line("pragma Source_File_Name_Project");
  Out.Put_Line(std::string(Head) + " \"*" + Text_Or_Empty(Suffix) + "\",");
  Out.Put_Line("   Casing          => " + Casing_Image_Of(Naming.Casing) + ",");
  Out.Put_Line("   Dot_Replacement => \"" + Text_Or_Empty(Naming.Dot_Replacement) + "\");");
}

void Put_Naming(Config_Writer& Out, const Naming_Scheme& Naming) {
  Put_Naming_Block(Out, "  (Spec_File_Name  =>", Naming.Ada_Spec_Suffix, Naming);
  Put_Naming_Block(Out, "  (Body_File_Name  =>", Naming.Ada_Body_Suffix, Naming);
  if (Naming.Separate_Suffix != Naming.Ada_Body_Suffix) {
    Put_Naming_Block(Out, "  (Subunit_File_Name  =>", Naming.Separate_Suffix, Naming);
  }
}

// The naming schemes of the closure that are not yet in Naming_Scheme_Table, whose first
// entry is the store's default naming, so that a closure of default namings states none.
void Put_Closure_Namings(Config_Writer& Out, Project_Ref Project, Project_Tables& Tables) {
  Store_Array<Naming_Scheme>& namings = Tables.Naming_Scheme_Table;
  namings.Set_Last(1);
  namings[1] = Ada_Naming_Defaults(&Tables);
  Walk_Closure(Project, Tables, [&](Project_Ref P) {
    const Project_Record& data = Tables.Project_Table[P];
    if (Current_Trace == Trace_Level::HIGH) {
      Console_Out::Put_Text_Line("Checking project file " + Quoted(Text_Or_Empty(data.Name)) +
                                 ".");
    }
    for (std::int32_t i = 1; i <= namings.Last(); ++i) {
      if (Naming_Equal(namings[i], data.Naming)) return;
    }
    const Naming_Scheme naming = data.Naming;
    namings.Append(naming);
    Put_Naming(Out, naming);
  });
}

void Put_Unit_Pragma(Config_Writer& Out, const Unit_Record& Unit, Unit_Part Part) {
  const Unit_File& file = Unit.File_Of(Part);
  if (!file.Needs_Pragma) return;
  std::string line = "pragma Source_File_Name_Project (" + Text_Or_Empty(Unit.Name) +
                     (Part == Unit_Part::SPECIFICATION ? ", Spec_File_Name =>"
                                                       : ", Body_File_Name =>") +
                     " \"" + Text_Or_Empty(file.Name) + "\"";
  if (file.Index != 0) line += ", Index => " + std::to_string(file.Index);
  Out.Put_Line(line + ");");
}

void Put_Default_Block(Config_Writer& Out, std::string_view Head, std::string_view Pattern) {
  Out.Put_Line("pragma Source_File_Name_Project");
  Out.Put_Line(std::string(Head) + " \"" + std::string(Pattern) + "\",");
  Out.Put_Line("    Dot_Replacement => \"-\",");
  Out.Put_Line("    Casing          => lowercase);");
}

// ---------------------------------------------------------------------------------------
// Lookups.

// The naming of Project; the store's default naming for no project.
Naming_Scheme Naming_Of(Project_Ref Project, const Project_Tables& Tables) {
  if (Project == No_Project) return Ada_Naming_Defaults(&Tables);
  return Tables.Project_Table[Project].Naming;
}

// The unit's file named by Name through the forms Name and Extended; traced at level HIGH.
bool File_Matches(Name_Ref File, const std::string& Name, const std::string& Extended) {
  const std::string candidate = Namet::Text_Of(File);
  const bool high = Current_Trace == Trace_Level::HIGH;
  if (high) Console_Out::Put_Text_Line("   Comparing with " + Quoted(candidate));
  const bool match = candidate == Name || candidate == Extended;
  if (high) Console_Out::Put_Text_Line(match ? "   OK" : "   not good");
  return match;
}

// The unit and half of Project whose file Name names, with the forms that Unit_Source_Path
// and Unit_Source_File trace under Heading.
std::optional<Unit_Reference> Unit_Source_Of(std::string_view Name, Project_Ref Project,
                                             const Project_Tables& Tables,
                                             std::string_view Heading) {
  const std::string name = Folded(Name);
  const Naming_Scheme naming = Naming_Of(Project, Tables);
  const std::string spec_name = name + Text_Or_Empty(naming.Ada_Spec_Suffix);
  const std::string body_name = name + Text_Or_Empty(naming.Ada_Body_Suffix);
  if (Current_Trace == Trace_Level::HIGH) {
    Console_Out::Put_Text_Line(std::string(Heading) + " " + Quoted(name));
    Console_Out::Put_Text_Line("   Extended Spec Name = " + Quoted(spec_name));
    Console_Out::Put_Text_Line("   Extended Body Name = " + Quoted(body_name));
  }
  for (Unit_Ref u = 1; u <= Tables.Unit_Table.Last(); ++u) {
    const Unit_Record& unit = Tables.Unit_Table[u];
    const Unit_File& body = unit.File_Of(Unit_Part::BODY_PART);
    if (body.Name != Null_Name_Ref && body.Project == Project &&
        File_Matches(body.Name, name, body_name)) {
      return Unit_Reference{u, Unit_Part::BODY_PART};
    }
    const Unit_File& spec = unit.File_Of(Unit_Part::SPECIFICATION);
    if (spec.Name != Null_Name_Ref && spec.Project == Project &&
        File_Matches(spec.Name, name, spec_name)) {
      return Unit_Reference{u, Unit_Part::SPECIFICATION};
    }
  }
  return std::nullopt;
}

// The recorded path of one half of a unit, else the first source directory of its project
// that holds the file, recorded.
std::string Path_Of(Unit_Ref Unit, Unit_Part Part, Project_Tables& Tables) {
  Unit_File& file = Tables.Unit_Table[Unit].File_Of(Part);
  if (file.Path != Null_Name_Ref) return Namet::Text_Of(file.Path);
  if (file.Name == Null_Name_Ref || file.Project == No_Project) return {};
  const std::string name = Namet::Text_Of(file.Name);
  for (String_Item_Ref i = Tables.Project_Table[file.Project].Source_Dirs; i != No_String_Item;
       i = Tables.String_Item_Table[i].Next) {
    const std::string dir = Text_Or_Empty(Tables.String_Item_Table[i].Value);
    if (dir.empty()) continue;
    const std::string path =
        dir.back() == Host::Directory_Separator ? dir + name : dir + "/" + name;
    if (Host::Is_Regular_File(path)) {
      file.Path = Namet::Intern(path);
      return path;
    }
  }
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Start-up and the mapping-fill flag.

void Initialize() {
  Mapping_Fill = true;
  Path = Path_Text{};
  Include_Published = Published_Variable{Include_File_Variable};
  Objects_Published = Published_Variable{Objects_File_Variable};
  Scratch_File_Source = Make_Temporary_File;
}

bool Mapping_Fill_Enabled() { return Mapping_Fill; }

void Enable_Mapping_Fill() { Mapping_Fill = true; }

void Disable_Mapping_Fill() { Mapping_Fill = false; }

// ---------------------------------------------------------------------------------------
// Paths.

void Add_To_Path(std::string_view Directory) {
  if (Path_Holds(Directory)) return;
  const std::size_t separator = Path.Length == 0 ? 0 : 1;
  const std::size_t needed = static_cast<std::size_t>(Path.Length) + separator + Directory.size();
  std::size_t length = Path.Chars.size();
  while (length < needed) length *= 2;
  if (length != Path.Chars.size()) Path.Chars.resize(length);
  if (separator != 0) Path.Chars[static_cast<std::size_t>(Path.Length++)] = Path_Separator;
  std::copy(Directory.begin(), Directory.end(), Path.Chars.begin() + Path.Length);
  Path.Length += static_cast<std::int32_t>(Directory.size());
}

std::string_view Path_Buffer() {
  return std::string_view(Path.Chars.data(), static_cast<std::size_t>(Path.Length));
}

std::int32_t Path_Buffer_Length() { return static_cast<std::int32_t>(Path.Chars.size()); }

std::string Ada_Include_Path(Project_Ref Project, Project_Tables& Tables, bool Recursive) {
  if (!Recursive) {
    Empty_Path_Buffer();
    Add_Source_Dirs(Tables.Project_Table[Project], Tables);
    return std::string(Path_Buffer());
  }
  if (!Tables.Project_Table[Project].Ada_Include_Path) {
    Empty_Path_Buffer();
    Walk_Closure(Project, Tables,
                 [&](Project_Ref P) { Add_Source_Dirs(Tables.Project_Table[P], Tables); });
    Tables.Project_Table[Project].Ada_Include_Path = std::string(Path_Buffer());
  }
  return *Tables.Project_Table[Project].Ada_Include_Path;
}

std::string Ada_Objects_Path(Project_Ref Project, Project_Tables& Tables,
                             bool Including_Libraries) {
  if (!Tables.Project_Table[Project].Ada_Objects_Path) {
    Empty_Path_Buffer();
    Walk_Closure(Project, Tables, [&](Project_Ref P) {
      const Project_Record& data = Tables.Project_Table[P];
      if (!Contributes_Objects(data, Including_Libraries)) return;
      Add_Dir_To_Path(data.Library ? Library_Objects_Dir(data) : data.Object_Dir);
    });
    Tables.Project_Table[Project].Ada_Objects_Path = std::string(Path_Buffer());
  }
  return *Tables.Project_Table[Project].Ada_Objects_Path;
}

void Publish_Path_Files(Project_Ref Project, Project_Tables& Tables, bool Including_Libraries) {
  // Only Temp_File_Table grows while the files are made, so the record stays in place.
  Project_Record& data = Tables.Project_Table[Project];
  Name_Ref& objects_name =
      Including_Libraries ? data.Objects_Path_File_Libs : data.Objects_Path_File_No_Libs;
  std::optional<Environment_File> include_file;
  std::optional<Environment_File> objects_file;
  const bool include_made = Make_Path_File(data.Include_Path_File, include_file, Tables);
  const bool objects_made = Make_Path_File(objects_name, objects_file, Tables);

  if (include_made || objects_made) {
    Tables.Source_Path_Table.Init();
    Tables.Object_Path_Table.Init();
    Walk_Closure(Project, Tables, [&](Project_Ref P) {
      const Project_Record& walked = Tables.Project_Table[P];
      if (include_made && walked.Ada_Sources_Present) {
        for (String_Item_Ref i = walked.Source_Dirs; i != No_String_Item;
             i = Tables.String_Item_Table[i].Next) {
          const Name_Ref dir = Tables.String_Item_Table[i].Value;
          if (dir != Null_Name_Ref) Add_Unique(Tables.Source_Path_Table, dir);
        }
      }
      if (objects_made) {
        const Name_Ref dir = Published_Objects_Dir(walked, Including_Libraries);
        if (dir != Null_Name_Ref) Add_Last(Tables.Object_Path_Table, dir);
      }
    });
    if (include_made) Write_Table(*include_file, Tables.Source_Path_Table);
    if (objects_made) Write_Table(*objects_file, Tables.Object_Path_Table);
  }

  Publish(Include_Published, data.Include_Path_File);
  Publish(Objects_Published, objects_name);
}

void Delete_All_Path_Files(Project_Tables& Tables) {
  for (std::int32_t i = 1; i <= Tables.Temp_File_Table.Last(); ++i) {
    Host::Delete_File(Namet::Text_Of(Tables.Temp_File_Table[i]));
  }
  Tables.Temp_File_Table.Init();
  // The projects' path files are gone; keeping their names would have the next publishing
  // point the tools at files that no longer exist.
  for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
    Project_Record& data = Tables.Project_Table[p];
    data.Include_Path_File = Null_Name_Ref;
    data.Objects_Path_File_Libs = Null_Name_Ref;
    data.Objects_Path_File_No_Libs = Null_Name_Ref;
  }
  Reset_Variable(Include_Published);
  Reset_Variable(Objects_Published);
}

// ---------------------------------------------------------------------------------------
// Files for the Ada tools.

void Write_Config_Pragmas_File(Project_Ref Project, Project_Tables& Tables) {
  if (Tables.Project_Table[Project].Config_Checked) return;
  Config_Writer out;
  Put_Closure_Namings(out, Project, Tables);
  for (Unit_Ref u = 1; u <= Tables.Unit_Table.Last(); ++u) {
    const Unit_Record unit = Tables.Unit_Table[u];
    Put_Unit_Pragma(out, unit, Unit_Part::SPECIFICATION);
    Put_Unit_Pragma(out, unit, Unit_Part::BODY_PART);
  }
  if (!out.Started()) {
    Put_Default_Block(out, "   (Spec_File_Name  =>", "*.ads");
    Put_Default_Block(out, "   (Body_File_Name  =>", "*.adb");
  }
  if (out.Failed()) return;
  const Name_Ref name = out.Close();
  Project_Record& data = Tables.Project_Table[Project];
  data.Config_File_Name = name;
  data.Config_File_Temp = true;
  data.Config_Checked = true;
}

Name_Ref Write_Mapping_File(Project_Ref Project, Project_Tables& Tables) {
  std::vector<bool> in_closure(static_cast<std::size_t>(Tables.Project_Table.Last()) + 1);
  Walk_Closure(Project, Tables,
               [&](Project_Ref P) { in_closure[static_cast<std::size_t>(P)] = true; });
  std::optional<Environment_File> file =
      Create_Temporary("unable to create temporary mapping file");
  if (!file) return Null_Name_Ref;
  if (Options::Verbose_Flag) {
    Console_Out::Put_Text_Line("Creating temp mapping file " +
                               Quoted(Namet::Text_Of(file->Name())));
  }
  if (Mapping_Fill) {
    for (Unit_Ref u = 1; u <= Tables.Unit_Table.Last(); ++u) {
      const Unit_Record& unit = Tables.Unit_Table[u];
      if (unit.Name == Null_Name_Ref) continue;
      for (const Unit_Part part : {Unit_Part::SPECIFICATION, Unit_Part::BODY_PART}) {
        const Unit_File& f = unit.File_Of(part);
        // An entry is three lines; one without its path would shift every later entry.
        if (f.Name == Null_Name_Ref || f.Path == Null_Name_Ref) continue;
        if (f.Project == No_Project || !in_closure[static_cast<std::size_t>(f.Project)]) {
          continue;
        }
        file->Put_Line(Namet::Text_Of(unit.Name) +
                       (part == Unit_Part::SPECIFICATION ? "%s" : "%b"));
        file->Put_Line(Namet::Text_Of(f.Name));
        file->Put_Line(Namet::Text_Of(f.Path));
      }
    }
  }
  file->Close();
  return file->Name();
}

void List_Sources(const Project_Tables& Tables) {
  Console_Out::Put_Text_Line("List of Sources:");
  for (Unit_Ref u = 1; u <= Tables.Unit_Table.Last(); ++u) {
    const Unit_Record& unit = Tables.Unit_Table[u];
    Console_Out::Put_Text_Line("   " + Text_Or_Empty(unit.Name));
    for (const Unit_Part part : {Unit_Part::SPECIFICATION, Unit_Part::BODY_PART}) {
      const Unit_File& f = unit.File_Of(part);
      if (f.Name == Null_Name_Ref) continue;
      if (f.Project == No_Project) {
        Console_Out::Put_Text_Line("   No project");
      } else {
        Console_Out::Put_Text_Line("   Project: " +
                                   Text_Or_Empty(Tables.Project_Table[f.Project].Canonical_Path));
      }
      Console_Out::Put_Text_Line(
          (part == Unit_Part::SPECIFICATION ? "      spec: " : "      body: ") +
          Namet::Text_Of(f.Name));
    }
  }
  Console_Out::Put_Text_Line("end of List of Sources.");
}

// ---------------------------------------------------------------------------------------
// Lookups.

std::optional<Unit_Reference> Reference_Of(std::string_view File_Name,
                                           const Project_Tables& Tables) {
  const bool traced = Current_Trace != Trace_Level::DEFAULT;
  if (traced) Console_Out::Put_Text("Getting Reference_Of (" + Quoted(File_Name) + ") ... ");
  const std::string name = Folded(File_Name);
  for (Unit_Ref u = 1; u <= Tables.Unit_Table.Last(); ++u) {
    const Unit_Record& unit = Tables.Unit_Table[u];
    for (const Unit_Part part : {Unit_Part::SPECIFICATION, Unit_Part::BODY_PART}) {
      const Name_Ref file = unit.File_Of(part).Name;
      if (file == Null_Name_Ref || Namet::Text_Of(file) != name) continue;
      if (traced) {
        Console_Out::Put_Text_Line(part == Unit_Part::SPECIFICATION ? "Done: Specification."
                                                                    : "Done: Body.");
      }
      return Unit_Reference{u, part};
    }
  }
  if (traced) Console_Out::Put_Text_Line("Cannot be found.");
  return std::nullopt;
}

Project_Ref Project_Of(std::string_view Name, Project_Ref Main_Project,
                       const Project_Tables& Tables) {
  const Naming_Scheme naming = Naming_Of(Main_Project, Tables);
  const std::string name = Folded(Name);
  const std::string spec_name = Folded(name + Text_Or_Empty(naming.Ada_Spec_Suffix));
  const std::string body_name = Folded(name + Text_Or_Empty(naming.Ada_Body_Suffix));
  // A unit matches through its name, its file's name, or its file's name with the suffix.
  const auto matches = [&](const Unit_Record& Unit, Unit_Part Part, const std::string& With) {
    const Name_Ref file = Unit.File_Of(Part).Name;
    if (file == Null_Name_Ref) return false;
    const std::string file_name = Namet::Text_Of(file);
    return Text_Or_Empty(Unit.Name) == name || file_name == name || file_name == With;
  };
  for (Unit_Ref u = Tables.Unit_Table.Last(); u >= 1; --u) {
    const Unit_Record& unit = Tables.Unit_Table[u];
    if (matches(unit, Unit_Part::BODY_PART, body_name)) {
      return Ultimate_Extension_Of(unit.File_Of(Unit_Part::BODY_PART).Project, Tables);
    }
    if (matches(unit, Unit_Part::SPECIFICATION, spec_name)) {
      return Ultimate_Extension_Of(unit.File_Of(Unit_Part::SPECIFICATION).Project, Tables);
    }
  }
  return No_Project;
}

std::string Unit_Source_Path(std::string_view Name, Project_Ref Project, Project_Tables& Tables) {
  const std::optional<Unit_Reference> found =
      Unit_Source_Of(Name, Project, Tables, "Looking for path name of");
  if (!found) return {};
  return found->Part == Unit_Part::BODY_PART ? Body_Path_Of(found->Unit, Tables)
                                             : Spec_Path_Of(found->Unit, Tables);
}

std::string Unit_Source_File(std::string_view Name, Project_Ref Project,
                             const Project_Tables& Tables) {
  const std::optional<Unit_Reference> found =
      Unit_Source_Of(Name, Project, Tables, "Looking for file name of");
  if (!found) return {};
  return Namet::Text_Of(Tables.Unit_Table[found->Unit].File_Of(found->Part).Name);
}

std::string Spec_Path_Of(Unit_Ref Unit, Project_Tables& Tables) {
  return Path_Of(Unit, Unit_Part::SPECIFICATION, Tables);
}

std::string Body_Path_Of(Unit_Ref Unit, Project_Tables& Tables) {
  return Path_Of(Unit, Unit_Part::BODY_PART, Tables);
}

Project_Ref Ultimate_Extension_Of(Project_Ref Project, const Project_Tables& Tables) {
  Project_Ref result = Project;
  while (result != No_Project && Tables.Project_Table[result].Extended_By != No_Project) {
    result = Tables.Project_Table[result].Extended_By;
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// For tests.

Scratch_File Make_Temporary_File() { return Temp_Files::Open_Scratch_File(); }

}  // namespace Prj::Environment
