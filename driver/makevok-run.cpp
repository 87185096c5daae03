// The life of a run after start-up: the command line, the reading of the project tree, and
// then the compilation of the files named (unique-compile mode) or of every stale non-Ada
// source followed by the archives and the links.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host-lock.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/prj-load.hpp"

namespace Makevok {

namespace {

// The packages whose unknown attributes are errors in the projects of a run.
constexpr std::array<std::string_view, 5> Known_Packages = {"naming", "builder", "compiler",
                                                            "binder", "linker"};

Prj::Project_Record& Record_Of(Prj::Project_Ref Project) {
  return Project_Store->Project_Table[Project];
}

bool Has_Language(const Prj::Project_Record& Project, Language_Index Language) {
  return Prj::Language_Flag(Language, Project, *Project_Store);
}

void Write_Verbose_Line(std::string_view Before, std::string_view File, std::string_view After) {
  if (!Options::Verbose_Flag) return;
  Console_Out::End_Line();
  Console_Out::Put_Text(Before);
  Console_Out::Put_Text(File);
  Console_Out::Put_Text(After);
  Console_Out::End_Line();
}

// The project's name as messages show it: the first letter and each letter after an
// underscore in upper case, every other letter in lower case.
std::string Mixed_Case_Name(const Prj::Project_Record& Project) {
  std::string name = Namet::Text_Of(Project.Name);
  bool word_start = true;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z' && word_start) c = static_cast<char>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z' && !word_start) c = static_cast<char>(c - 'A' + 'a');
    word_start = c == '_';
  }
  return name;
}

// Computes the include path of Project and keeps it in the store, once per project, so
// that every compile of its sources (and the compiler's CPATH or "-I" switches) sees it.
void Set_Include_Path(Prj::Project_Ref Project) {
  Prj::Project_Record copy = Record_Of(Project);
  if (copy.Include_Path_Set) return;
  Build_Include_Path(Project, copy);
  copy.Include_Path_Set = true;
  Record_Of(Project) = copy;
}

void Enter_Object_Directory(const Prj::Project_Record& Project) {
  Host::Change_Directory(Namet::Text_Of(Project.Display_Object_Dir != Namet::Null_Name_Ref
                                            ? Project.Display_Object_Dir
                                            : Project.Object_Dir));
}

// Takes the locks that make runs on one tree take turns: every object directory that the
// run may write, the root's among them, held from the compilation to the end of the run, so
// that a second run started meanwhile waits instead of rebuilding the same archive and
// objects at the same time. A run that had to wait reads the stamps of the sources, objects
// and dependency files again, since the run it waited for may have written any of them
// after the project check took them.
void Lock_Object_Directories() {
  std::vector<std::string> directories;
  for (Prj::Project_Ref p = 1; p <= Project_Store->Project_Table.Last(); ++p) {
    const Prj::Project_Record& project = Record_Of(p);
    if (project.Object_Dir != Namet::Null_Name_Ref) {
      directories.push_back(Namet::Text_Of(project.Object_Dir));
    }
  }
  if (!Host::Lock_Directories(directories)) return;
  Reset_Dependency_Cache();
  auto& sources = Project_Store->Foreign_Source_Table;
  for (Prj::Foreign_Source_Ref s = 1; s <= sources.Last(); ++s) {
    Prj::Foreign_Source& source = sources[s];
    source.Source_Stamp = Osint::Stamp_Of_File_Name(source.Path);
    source.Object_Stamp = Osint::Stamp_Of_File_Name(source.Object_Path);
    source.Dep_Stamp = Osint::Stamp_Of_File_Name(source.Dep_Path);
  }
}

// The first source of Project's own chain whose file is File, none when there is none.
Prj::Foreign_Source_Ref Own_Source_Named(const Prj::Project_Record& Project, Name_Ref File) {
  for (Prj::Foreign_Source_Ref source = Project.First_Foreign_Source;
       source != Prj::No_Foreign_Source; source = Project_Store->Foreign_Source_Table[source].Next) {
    if (Project_Store->Foreign_Source_Table[source].File == File) return source;
  }
  return Prj::No_Foreign_Source;
}

// ---------------------------------------------------------------------------------------
// Unique-compile mode

// Compiles each name of the mains list that is a non-Ada source of the root itself, once
// however often (and in whatever letter case) it is named; the other names go to the Ada
// make tool when the root has Ada, else each is an error.
void Compile_Named_Sources(const Prj::Project_Record& Root, const std::string& Display_Name,
                           bool Ada_Present) {
  bool error = false;
  Veriroz::Rewind_Mains();
  for (std::string main = Veriroz::Take_Next_Main(); !main.empty();
       main = Veriroz::Take_Next_Main()) {
    std::string folded = main;
    Osint::Fold_File_Name_Case(folded);
    const Name_Ref file = Namet::Intern(folded);
    if (Sources_By_Name.Get(file)) continue;
    Sources_By_Name.Set(file, true);
    const Prj::Foreign_Source_Ref source = Own_Source_Named(Root, file);
    if (source != Prj::No_Foreign_Source) {
      error = Compile_Foreign_Source(source, Root, error);
    } else if (Ada_Present) {
      Ada_Mains.Push(Namet::Intern(main));
    } else {
      Note_Error(main, " is not a valid source of project ", Display_Name);
    }
  }
}

void Hand_Ada_Mains_On() {
  if (Ada_Mains.Last_Index() < Ada_Mains.First()) return;
  Empty_Arguments();
  Push_Argument("-u", true);
  for (std::int32_t n = Ada_Mains.First(); n <= Ada_Mains.Last_Index(); ++n) {
    Push_Argument(Namet::Text_Of(Ada_Mains[n]), true);
  }
  Run_Ada_Builder(false);
}

void Run_Unique_Compile() {
  if (Veriroz::Mains_Count() == 0) {
    Osint::Fatal_Stop("No source specified to compile in 'unique compile' mode");
  }
  Lock_Object_Directories();
  const std::string display_name = Mixed_Case_Name(Record_Of(Top_Project));
  const bool ada_present = Has_Language(Record_Of(Top_Project), Prj::Ada_Language);
  Ada_Mains.Reset();
  Options::Stop_After_Compile = true;
  Set_Include_Path(Top_Project);
  const Prj::Project_Record root = Record_Of(Top_Project);
  Enter_Object_Directory(root);
  if (root.Other_Sources_Present) {
    Compile_Named_Sources(root, display_name, ada_present);
  } else if (!ada_present) {
    Osint::Fatal_Stop("project ", display_name, " contains no source");
  } else {
    Veriroz::Rewind_Mains();
    for (std::string main = Veriroz::Take_Next_Main(); !main.empty();
         main = Veriroz::Take_Next_Main()) {
      Ada_Mains.Push(Namet::Intern(main));
    }
  }
  Hand_Ada_Mains_On();
  Conclude_Phase("compilation");
}

// ---------------------------------------------------------------------------------------
// Normal mode

// The projects whose non-Ada sources are built: not virtual, with such sources.
bool Has_Own_Foreign_Sources(const Prj::Project_Record& Project) {
  return !Project.Virtual && Project.Other_Sources_Present;
}

std::int32_t Source_Chain_Length(const Prj::Project_Record& Project) {
  std::int32_t length = 0;
  for (Prj::Foreign_Source_Ref source = Project.First_Foreign_Source;
       source != Prj::No_Foreign_Source; source = Project_Store->Foreign_Source_Table[source].Next) {
    ++length;
  }
  return length;
}

// The number of non-Ada sources that the compile phase examines.
std::int32_t Count_Sources() {
  std::int32_t total = 0;
  for (Prj::Project_Ref p = 1; p <= Project_Store->Project_Table.Last(); ++p) {
    const Prj::Project_Record& project = Record_Of(p);
    if (Has_Own_Foreign_Sources(project)) total += Source_Chain_Length(project);
  }
  return total;
}

bool Any_Project_Uses_Cxx() {
  for (Prj::Project_Ref p = 1; p <= Project_Store->Project_Table.Last(); ++p) {
    if (Has_Language(Record_Of(p), Prj::Cxx_Language)) return true;
  }
  return false;
}

// "completed N out of T (P%)...", P being the whole percentage.
void Show_Progress(std::int32_t Examined, std::int32_t Total) {
  const std::int64_t percent = Total == 0 ? 0 : std::int64_t{100} * Examined / Total;
  Console_Out::Put_Text("completed ");
  Console_Out::Put_Integer(Examined);
  Console_Out::Put_Text(" out of ");
  Console_Out::Put_Integer(Total);
  Console_Out::Put_Text(" (");
  Console_Out::Put_Integer(static_cast<std::int32_t>(percent));
  Console_Out::Put_Text("%)...");
  Console_Out::End_Line();
}

// Brings the non-Ada sources of Project up to date, then its library when it is one.
// Examined counts the sources looked at in the run so far.
void Compile_Project(Prj::Project_Ref Project, std::int32_t& Examined, std::int32_t Total) {
  Set_Include_Path(Project);
  const Prj::Project_Record project = Record_Of(Project);
  bool compiled = Options::Rebuild_All;
  bool error = false;
  Enter_Object_Directory(project);
  for (Prj::Foreign_Source_Ref source = project.First_Foreign_Source;
       source != Prj::No_Foreign_Source; source = Project_Store->Foreign_Source_Table[source].Next) {
    ++Examined;
    const Prj::Foreign_Source copy = Project_Store->Foreign_Source_Table[source];
    if (Options::Rebuild_All || Source_Needs_Compiling(copy)) {
      error = Compile_Foreign_Source(source, project, error);
      compiled = true;
    }
    if (Options::Show_Progress) Show_Progress(Examined, Total);
  }
  if (compiled && !project.Library) Global_Archive_Stale = true;
  if (!error && project.Library && !Has_Language(project, Prj::Ada_Language) &&
      !Options::Stop_After_Compile) {
    Make_Project_Library(Project, compiled);
  }
}

void Run_Normal_Build() {
  const Prj::Project_Record root = Record_Of(Top_Project);
  if (root.Library && Veriroz::Mains_Count() > 0) {
    Osint::Fatal_Stop("Cannot specify mains on the command line for a Library Project");
  }
  Lock_Object_Directories();
  Cxx_Used = Any_Project_Uses_Cxx();
  const std::int32_t total = Count_Sources();
  std::int32_t examined = 0;
  for (Prj::Project_Ref p = 1; p <= Project_Store->Project_Table.Last(); ++p) {
    if (Has_Own_Foreign_Sources(Record_Of(p))) Compile_Project(p, examined, total);
  }
  Conclude_Phase("compilation");
  if (!Options::Stop_After_Compile && !root.Library && root.Object_Dir != Namet::Null_Name_Ref) {
    Make_Global_Archive();
    Link_Mains();
  }
  Conclude_Phase("linking");
}

}  // namespace

void Run_Driver() {
  // The locks that the compilation takes are held until the run ends, however it ends.
  const Host::Directory_Locks_Scope locks;
  Read_Command_Line();
  const std::string project_file = *Top_Project_File;
  Write_Verbose_Line("Parsing Project File \"", project_file, "\".");
  Top_Project = Prj::Load::Parse_And_Process(*Project_Store, project_file, Known_Packages);
  if (Top_Project == Prj::No_Project) {
    // Without a current directory that can be named no relative path leads anywhere, and
    // the reading fails without a message of its own; the user is told why.
    if (const std::optional<std::string> failure = Host::Current_Directory_Failure()) {
      Osint::Fatal_Stop("cannot read the current directory: ", *failure);
    }
    Osint::Fatal_Stop("\"", project_file, "\" processing failed");
  }
  Write_Verbose_Line("Parsing of Project File \"", project_file, "\" is finished.");
  Relink_Needed = Options::Rebuild_All;
  if (Unique_Mode) {
    Run_Unique_Compile();
  } else {
    Run_Normal_Build();
  }
}

}  // namespace Makevok
