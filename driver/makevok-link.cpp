// The links of the mains: through the Ada make tool when the root project has Ada among
// its languages, otherwise with the C or C++ compiler driver, each executable compared with
// the archives of the project tree first.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj-util.hpp"
#include "project/processor/prj.hpp"

namespace Makevok {

namespace {

// The linker of a root project without Ada, whether any main was linked with it, and
// whether a main was refused (only under "-k" does the step go on after that).
struct Foreign_Linker {
  std::string Name;
  std::string Path;
  bool Linked = false;
  bool Refused = false;
};

const Prj::Project_Record& Root() { return Project_Store->Project_Table[Top_Project]; }

bool Root_Has(Prj::Language_Index Language) {
  return Prj::Language_Flag(Language, Root(), *Project_Store);
}

// The first of the root's own non-Ada sources whose file is File; imported projects'
// sources are not looked at.
Prj::Foreign_Source_Ref Root_Source_Named(Name_Ref File) {
  for (Prj::Foreign_Source_Ref s = Root().First_Foreign_Source; s != Prj::No_Foreign_Source;
       s = Project_Store->Foreign_Source_Table[s].Next) {
    if (Project_Store->Foreign_Source_Table[s].File == File) return s;
  }
  return Prj::No_Foreign_Source;
}

// Main folded to the host's file-name case, entered in the names table.
Name_Ref Folded_Name(std::string Main) {
  Osint::Fold_File_Name_Case(Main);
  return Namet::Intern(Main);
}

// The root's attribute Main, its items with text only, when the command line named none.
void Take_Mains_Of_Root() {
  for (Prj::String_Item_Ref i = Root().Mains; i != Prj::No_String_Item;
       i = Project_Store->String_Item_Table[i].Next) {
    const Name_Ref value = Project_Store->String_Item_Table[i].Value;
    if (value != Namet::Null_Name_Ref && Namet::Name_Length(value) > 0) {
      Veriroz::Append_Main(Namet::Text_Of(value));
    }
  }
}

// "-largs", the C++ link driver and "-margs": how the Ada make tool is told to link with
// the C++ compiler.
void Push_Cxx_Link_Section() {
  Push_Argument("-largs", Options::Verbose_Flag);
  Push_Link_Driver();
  Push_Argument("-margs", Options::Verbose_Flag);
}

// A root without non-Ada sources: one run of the Ada make tool links every main.
void Link_Ada_Root(bool Mains_Given) {
  if (!Root_Has(Prj::Ada_Language)) {
    Osint::Fatal_Stop("project \"", Namet::Text_Of(Root().Name),
                      "\" has no sources, so no main can be linked");
  }
  Empty_Arguments();
  if (Cxx_Used) {
    Ensure_Cxx_Compiler();
    Push_Cxx_Link_Section();
  }
  Run_Ada_Builder(Mains_Given);
}

// A root with Ada and non-Ada sources: each main that is one of the root's non-Ada sources
// is linked by a run of the Ada make tool of its own, the other mains by one further run.
void Link_Mixed_Root(const std::vector<std::string>& Mains) {
  Ada_Mains.Reset();
  Other_Mains.Reset();
  for (const std::string& main : Mains) {
    const Prj::Foreign_Source_Ref source = Root_Source_Named(Folded_Name(main));
    if (source != Prj::No_Foreign_Source) {
      Other_Mains.Push(Project_Store->Foreign_Source_Table[source]);
    } else {
      Ada_Mains.Push(Namet::Intern(main));
    }
  }
  if (Cxx_Used) Ensure_Cxx_Compiler();
  for (std::int32_t i = Other_Mains.First(); i <= Other_Mains.Last_Index(); ++i) {
    const Prj::Foreign_Source source = Other_Mains[i];
    Empty_Arguments();
    if (!Output_File_Name) {
      Push_Argument("-o", true);
      Push_Argument(Namet::Text_Of(Prj::Util::Main_Executable_Name(source.File, Top_Project,
                                                                   false, *Project_Store)),
                    true);
    }
    Push_Argument("-B", true);
    Push_Argument("-largs", Options::Verbose_Flag);
    // Relative to the root's object directory, which the archive step made current.
    Push_Argument(Host::Spelling_On_Disk(Namet::Text_Of(source.Object_Name)),
                  Options::Verbose_Flag);
    if (Cxx_Used) Push_Link_Driver();
    Push_Argument("-margs", Options::Verbose_Flag);
    Run_Ada_Builder(false);
  }
  if (Ada_Mains.Last_Index() < Ada_Mains.First()) return;
  Empty_Arguments();
  for (std::int32_t i = Ada_Mains.First(); i <= Ada_Mains.Last_Index(); ++i) {
    Push_Argument(Namet::Text_Of(Ada_Mains[i]), true);
  }
  if (Root_Has(Prj::Cxx_Language)) Push_Cxx_Link_Section();
  Run_Ada_Builder(false);
}

// The executable of a non-Ada main: its name as the traces and the "up to date" line show
// it, and its path. The "-o" name is taken as given, below the exec directory when it is
// relative; otherwise the name comes from the root's package builder, or the main's base
// name with the executable suffix.
struct Executable {
  std::string Name;
  std::string Path;
};

Executable Executable_Of(Name_Ref Main) {
  Executable exe;
  exe.Name = Output_File_Name ? *Output_File_Name
                              : Namet::Text_Of(Prj::Util::Main_Executable_Name(
                                    Main, Top_Project, false, *Project_Store));
  exe.Path = Output_File_Name && Host::Is_Absolute_Path(exe.Name)
                 ? exe.Name
                 : Namet::Text_Of(Root().Exec_Dir) + '/' + exe.Name;
  return exe;
}

// Whether Exe must be linked; the reason under "-v". Once one main needs linking every
// later one is linked without a look.
bool Needs_Link(const Executable& Exe) {
  if (Relink_Needed) return true;
  if (Options::Verbose_Flag) Console_Out::Put_Text_Line("   Checking executable " + Exe.Name);
  const Types::File_Stamp stamp = Osint::Stamp_Of_File_Name(Namet::Intern(Exe.Path));
  if (stamp == Types::Blank_Stamp) {
    Relink_Needed = true;
    Write_Reason("not found");
  } else {
    Executable_Is_Stale(stamp);
  }
  if (!Relink_Needed) Write_Reason("up to date");
  return Relink_Needed;
}

void Push_Imported_Linker_Switches() {
  if (!Imported_Linker_Switches) {
    Imported_Linker_Switches = Veriroz::Imported_Linker_Options(Top_Project, *Project_Store);
  }
  Push_Argument_List(*Imported_Linker_Switches, true);
}

void Push_Run_Path() {
  if (Lib_Path.Last_Index() < Lib_Path.First()) return;
  std::string text = Run_Path_Option.value_or("");
  for (std::int32_t i = Lib_Path.First(); i <= Lib_Path.Last_Index(); ++i) text += Lib_Path[i];
  Push_Argument(text, Options::Verbose_Flag);
}

// Deletes the old executable whatever it is, a link itself rather than what it names, so
// that the linker makes a new file instead of writing through a link (one to nothing
// among them) into a file elsewhere.
void Delete_Executable(const std::string& Path) { (void)Host::Delete_File(Path); }

// The file of the build that Path names, as the store holds it: a non-Ada source, its
// object or dependency file, an Ada source, a project file, or the global archive or its
// dependency file; none when Path names none of them. The executable's own name stays as written (a
// link named so is the link, which the link would delete), its directory is the one that
// the disk holds, and both are folded as the store's paths are.
std::optional<std::string> Build_File_At(const std::string& Path) {
  const std::string tidied = Host::Normalize_Pathname(Path, {}, false, false);
  const std::size_t slash = tidied.rfind('/');
  if (slash == std::string::npos || slash + 1 == tidied.size()) return std::nullopt;
  std::string folded = Host::Normalize_Pathname(tidied.substr(0, slash), {}, true, true);
  if (folded.empty() || folded.back() != '/') folded += '/';
  std::string base = tidied.substr(slash + 1);
  Osint::Fold_File_Name_Case(base);
  const std::string target_text = folded + base;
  const Name_Ref target = Namet::Intern(target_text);
  const Prj::Store_Array<Prj::Foreign_Source>& sources = Project_Store->Foreign_Source_Table;
  for (Prj::Foreign_Source_Ref s = 1; s <= sources.Last(); ++s) {
    for (const Name_Ref file : {sources[s].Path, sources[s].Object_Path, sources[s].Dep_Path}) {
      if (file == target) return target_text;
    }
  }
  const Prj::Store_Array<Prj::Unit_Record>& units = Project_Store->Unit_Table;
  for (Prj::Unit_Ref u = 1; u <= units.Last(); ++u) {
    for (const Prj::Unit_File& file : units[u].File_Names) {
      if (file.Path == target) return target_text;
    }
  }
  const Prj::Store_Array<Prj::Project_Record>& projects = Project_Store->Project_Table;
  for (Prj::Project_Ref p = 1; p <= projects.Last(); ++p) {
    if (projects[p].Canonical_Path == target) return target_text;
  }
  const std::string archive_dir = Namet::Text_Of(Root().Object_Dir) + '/';
  for (const std::string& archive_file :
       {Archive_File_Name(Root().Name), Archive_Dependency_File_Name(Root().Name)}) {
    std::string file = Host::Normalize_Pathname(archive_dir + archive_file, {}, false, true);
    if (file == target_text) return file;
  }
  return std::nullopt;
}

void Link_Foreign_Main(const std::string& Main, Name_Ref Main_Id,
                       const Prj::Foreign_Source& Source, Foreign_Linker& Linker) {
  const Executable exe = Executable_Of(Main_Id);
  // An executable named like a file of the build ("-o main.c", or a builder Executable
  // naming one) would be deleted and overwritten by the link, and, being newer than the
  // archives, would even pass as up to date.
  const std::optional<std::string> clash = Build_File_At(exe.Path);
  if (clash) {
    Note_Error("cannot link " + Main + " into ", Host::Spelling_On_Disk(*clash),
               ", a file of the project tree");
    Linker.Refused = true;
    return;
  }
  if (!Needs_Link(exe)) return;
  Linker.Linked = true;
  // An executable left from an earlier link, or written in part by a link that failed,
  // would be newer than every archive, and the next run would take it as up to date.
  const std::string exe_path = Host::Spelling_On_Disk(exe.Path);
  Delete_Executable(exe_path);
  Empty_Arguments();
  Push_Argument("-o", true);
  Push_Argument(exe_path, true);
  Push_Argument(Host::Spelling_On_Disk(Namet::Text_Of(Root().Object_Dir) + '/' +
                                       Namet::Text_Of(Source.Object_Name)),
                true);
  Push_Link_Inputs(false);
  Push_Package_Switches(Root(), Switch_Section::LINKER_SWITCHES, Source.Language, Main_Id);
  Push_Imported_Linker_Switches();
  for (std::int32_t i = Linker_Options.First(); i <= Linker_Options.Last_Index(); ++i) {
    Push_Argument(Namet::Text_Of(Linker_Options[i]), true);
  }
  Push_Run_Path();
  if (!Run_Tool(Linker.Name, Linker.Path)) {
    Delete_Executable(exe_path);
    Note_Error("could not link ", Main, "");
  }
}

void Report_Up_To_Date(const std::vector<std::string>& Mains) {
  Osint::Put_Program_Name();
  if (Mains.size() == 1) {
    Console_Out::Put_Text(": \"" + Executable_Of(Namet::Intern(Mains.front())).Name);
    Console_Out::Put_Text_Line("\" up to date");
  } else {
    Console_Out::Put_Text_Line(": all executables up to date");
  }
}

// A root with non-Ada sources and without Ada: each main with the C driver, or the C++
// driver when C++ is among the root's languages, unless its executable is up to date.
// C++ objects of an imported project reach the link through the global archive as well,
// and only the C++ driver brings in their run-time library, so the C++ driver also links
// when any project of the tree uses C++, as the Ada make tool's links are told to.
void Link_Foreign_Root(const std::vector<std::string>& Mains) {
  const Prj::Language_Index language =
      Root_Has(Prj::Cxx_Language) || Cxx_Used ? Prj::Cxx_Language : Prj::C_Language;
  Select_Compiler(language);
  Foreign_Linker linker{*Compiler_Names(language), *Compiler_Paths(language)};
  for (const std::string& main : Mains) {
    const Name_Ref main_id = Folded_Name(main);
    const Prj::Foreign_Source_Ref source = Root_Source_Named(main_id);
    if (source == Prj::No_Foreign_Source) {
      Note_Error(main + " ", "is not a source of project ", Namet::Text_Of(Root().Name));
      linker.Refused = true;
      continue;
    }
    Link_Foreign_Main(main, main_id, Project_Store->Foreign_Source_Table[source], linker);
  }
  // A main refused above has no executable that could be up to date.
  if ((Options::Verbose_Flag || !Options::Quiet_Flag) && !linker.Linked && !linker.Refused) {
    Report_Up_To_Date(Mains);
  }
}

}  // namespace

std::vector<std::string> Listed_Mains() {
  std::vector<std::string> mains;
  Veriroz::Rewind_Mains();
  for (std::int32_t i = 0; i < Veriroz::Mains_Count(); ++i) {
    std::string main = Veriroz::Take_Next_Main();
    if (!main.empty()) mains.push_back(std::move(main));
  }
  Veriroz::Rewind_Mains();
  return mains;
}

void Link_Mains() {
  const bool mains_given = !Listed_Mains().empty();
  if (!mains_given) Take_Mains_Of_Root();
  const std::vector<std::string> mains = Listed_Mains();
  if (mains.empty()) {
    if (Options::Verbose_Flag) Console_Out::Put_Text_Line("No main to link");
    return;
  }
  if (Output_File_Name && mains.size() > 1) {
    Osint::Fatal_Stop("cannot specify an executable name for several mains");
  }
  if (!Root().Other_Sources_Present) {
    Link_Ada_Root(mains_given);
  } else if (Root_Has(Prj::Ada_Language)) {
    Link_Mixed_Root(mains);
  } else {
    Link_Foreign_Root(mains);
  }
}

void Executable_Is_Stale(const Types::File_Stamp& Executable_Stamp) {
  const Prj::Store_Array<Prj::Project_Record>& projects = Project_Store->Project_Table;
  for (Prj::Project_Ref p = 1; p <= projects.Last(); ++p) {
    if (projects[p].Object_Dir == Namet::Null_Name_Ref) continue;
    const std::string archive =
        Namet::Text_Of(projects[p].Object_Dir) + '/' + Archive_File_Name(projects[p].Name);
    const Types::File_Stamp stamp = Osint::Stamp_Of_File_Name(Namet::Intern(archive));
    if (stamp != Types::Blank_Stamp && Types::Stamp_Earlier(Executable_Stamp, stamp)) {
      Relink_Needed = true;
      Write_Reason(archive, " has time stamp later than executable");
      return;
    }
  }
}

}  // namespace Makevok
