// The run of the Ada make tool and the link inputs that the project tree gives every link.
#include <algorithm>
#include <string>
#include <utility>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "driver/lib_build.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj.hpp"

namespace Makevok {

namespace {

// Pushes a switch for each mode that is set, in table order, then one for the project trace. Trace
// levels other than MEDIUM and HIGH send nothing.
void Push_Mode_Switches() {
  const std::pair<bool, const char*> modes[] = {
      {Options::Stop_After_Compile, "-c"}, {Options::Show_Progress, "-d"},
      {Options::Continue_On_Error, "-k"},  {Options::Rebuild_All, "-f"},
      {Options::Verbose_Flag, "-v"},       {Options::Quiet_Flag, "-q"},
  };
  for (const auto& [set, image] : modes) {
    if (set) Push_Argument(image, true);
  }
  if (Prj::Current_Trace == Prj::Trace_Level::MEDIUM) {
    Push_Argument("-vP1", true);
  } else if (Prj::Current_Trace == Prj::Trace_Level::HIGH) {
    Push_Argument("-vP2", true);
  }
}

// The "-largs" section of the Ada make tool: shown when options follow it or under "-v".
void Push_Linker_Section() {
  const bool options_given = Linker_Options.Last_Index() >= Linker_Options.First();
  // The switch is pushed in either case; the condition decides only whether it is shown.
  Push_Argument("-largs", options_given || Options::Verbose_Flag);
  Push_Link_Inputs(true);
  for (std::int32_t i = Linker_Options.First(); i <= Linker_Options.Last_Index(); ++i) {
    Push_Argument(Namet::Text_Of(Linker_Options[i]), true);
  }
}

// Puts Directory, the path separator and what Lib_Path held before in Lib_Path.
void Prepend_Library_Directory(const std::string& Directory) {
  // The new text is put together apart from Lib_Path, because the table is emptied before it is
  // refilled. With "/b" held and "/a" given, a host whose separator is ':' ends up with "/a:/b".
  std::string text;
  if (Lib_Path.Last_Index() >= Lib_Path.First()) {
    text = Directory + Host::Path_Separator;
    for (std::int32_t i = Lib_Path.First(); i <= Lib_Path.Last_Index(); ++i) text += Lib_Path[i];
  } else {
    text = Directory;
  }
  Lib_Path.Set_Last_Index(Lib_Path.First() - 1);
  for (const char c : text) Lib_Path.Push(c);
}

// The archive of the name Base in Directory, spelt as on disk.
std::string Archive_In(Name_Ref Directory, Name_Ref Base) {
  return Host::Spelling_On_Disk(Namet::Text_Of(Directory) + '/' + Archive_File_Name(Base));
}

}  // namespace

// Builds the command line in sections: the project, its mains and the general switches come first,
// since what follows "-cargs" is for the compiler and what follows "-largs" for the linker.
void Run_Ada_Builder(bool Include_Mains) {
  Select_Compiler(Prj::Ada_Language);
  const Prj::Project_Record& root = Project_Store->Project_Table[Top_Project];
  Push_Argument("-P", true);
  Push_Argument(Host::Spelling_On_Disk(Namet::Text_Of(root.Canonical_Path)), true);
  for (std::int32_t i = X_Switches.First(); i <= X_Switches.Last_Index(); ++i) {
    Push_Argument(Namet::Text_Of(X_Switches[i]), true);
  }
  if (Include_Mains) {
    for (const std::string& main : Listed_Mains()) Push_Argument(main, true);
  }
  if (Output_File_Name) {
    Push_Argument("-o", true);
    Push_Argument(*Output_File_Name, true);
  }
  Push_Mode_Switches();
  const std::vector<std::string>& ada_switches = Compiler_Switches(Prj::Ada_Language);
  if (!ada_switches.empty()) {
    Push_Argument("-cargs", true);
    Push_Argument_List(ada_switches, true);
  }
  // Under "-c" nothing is linked, so the link inputs are not even collected.
  if (!Options::Stop_After_Compile) Push_Linker_Section();
  const std::string name = *Compiler_Names(Prj::Ada_Language);
  if (!Run_Tool(name, *Compiler_Paths(Prj::Ada_Language))) {
    Note_Error("invocation of ", name, " failed");
  }
}

// Collect_Link_Inputs pushes a project after those it depends on, while a linker wants an archive
// before the ones that resolve its symbols. Hence the reversal of just the arguments added here,
// from first on. If the top project imports A and A imports B, both static libraries, B, A, top
// becomes top, A, B.
void Push_Link_Inputs(bool For_Ada_Builder) {
  const std::int32_t first = Last_Command_Arg;
  Prj::Store_Array<Prj::Project_Record>& projects = Project_Store->Project_Table;
  // Marks left by an earlier walk would make this one skip those projects.
  for (std::int32_t p = 1; p <= projects.Last(); ++p) projects[p].Seen = false;
  if (!Run_Path_Option) Run_Path_Option = Lib_Build::Run_Path_Switch();
  Lib_Path.Set_Last_Index(Lib_Path.First() - 1);
  Collect_Link_Inputs(Top_Project, For_Ada_Builder);
  std::reverse(Command_Args.begin() + first, Command_Args.begin() + Last_Command_Arg);
}

// Walks depth first: the extended project, the imports, then Project itself. Seen is set before
// the recursion, so a project reached by two paths gives its inputs once.
void Collect_Link_Inputs(Prj::Project_Ref Project, bool For_Ada_Builder) {
  Prj::Store_Array<Prj::Project_Record>& projects = Project_Store->Project_Table;
  if (Project == Prj::No_Project || projects[Project].Seen) return;
  projects[Project].Seen = true;
  Collect_Link_Inputs(projects[Project].Extends, For_Ada_Builder);
  for (Prj::Project_Link_Ref link = projects[Project].Imported_Projects;
       link != Prj::No_Project_Link; link = Project_Store->Project_Link_Table[link].Next) {
    Prj::Project_Ref imported = Project_Store->Project_Link_Table[link].Project;
    if (imported == Prj::No_Project) continue;
    // An extended project is replaced by the last one extending it; the walk still reaches the
    // original through Extends.
    while (projects[imported].Extended_By != Prj::No_Project) {
      imported = projects[imported].Extended_By;
    }
    Collect_Link_Inputs(imported, For_Ada_Builder);
  }
  const Prj::Project_Record& project = projects[Project];
  // The imports have been walked by now, so this return drops only the project's own input.
  if (Project != Top_Project && !project.Other_Sources_Present) return;
  const bool shown = Options::Verbose_Flag;
  if (!project.Library) {
    // One global archive holds the objects of the non-library projects, so the top project alone
    // names it.
    if (Project == Top_Project && Global_Archive_Exists) {
      Push_Argument(Archive_In(project.Object_Dir, project.Name), shown);
    }
    return;
  }
  if (For_Ada_Builder) return;
  if (project.Library_Kind == Prj::Library_Build_Kind::STATIC) {
    Push_Argument(Archive_In(project.Library_Dir, project.Library_Name), shown);
    return;
  }
  const std::string directory = Host::Spelling_On_Disk(Namet::Text_Of(project.Library_Dir));
  // Pushed in the opposite of the wanted order: after the reversal "-L" comes before its "-l".
  Push_Argument("-l" + Namet::Text_Of(project.Library_Name), shown);
  Push_Argument("-L" + directory, shown);
  // Prepending puts a project's directory before those of its imports, the same order the reversal
  // gives the arguments.
  if (Run_Path_Option) Prepend_Library_Directory(directory);
}

}  // namespace Makevok
