#include "driver/lib_tools.hpp"

#include <algorithm>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/lib_build.hpp"
#include "driver/lib_files.hpp"

namespace Lib_Tools {

std::string Driver_Name;
bool Tools_Located = false;
std::optional<std::string> Driver_Path;
std::string Builder_Name;
std::optional<std::string> Builder_Path;
Argument_List Builder_Options;
std::string Indexer_Name;
std::optional<std::string> Indexer_Path;
Argument_List Indexer_Options;

namespace {

constexpr std::string_view Compiler_Driver_Tool = "kcc";

// Locates Name on the PATH, with its "found " trace under "-v" when Trace is set.
std::optional<std::string> Locate(const std::string& Name, bool Trace = true) {
  std::optional<std::string> path = Host::Locate_Executable(Name);
  if (path && Trace && Options::Verbose_Flag) {
    Console_Out::Put_Text("found ");
    Console_Out::Put_Text_Line(*path);
  }
  return path;
}

// The same, reporting a tool that is not there as the failure of the library build.
std::optional<std::string> Locate_Required(const std::string& Name, bool Trace = true) {
  std::optional<std::string> path = Locate(Name, Trace);
  if (!path) Lib_Build::Fail_Hook(Name, " not found in path", "");
  return path;
}

// Reports the failure of Tool on the archive Name, which is deleted first: a partial
// archive, or one without its index, would pass for a good one in later runs.
void Archive_Tool_Failed(const std::string& Tool, const std::string& Name) {
  (void)Host::Delete_File(Name);
  Lib_Build::Fail_Hook(Tool, " execution error.", "");
}

// The builder's echo: its name, then each argument after a blank, a line that holds
// something being ended before an argument that would take it beyond the options'
// line-length limit.
void Echo_Wrapped(const std::string& Tool, const Argument_List& Arguments) {
  Console_Out::Put_Text(Tool);
  for (const std::string& argument : Arguments) {
    const std::size_t used = static_cast<std::size_t>(Console_Out::Current_Column() - 1);
    if (used > 0 &&
        used + 1 + argument.size() > static_cast<std::size_t>(Options::Max_Line_Length)) {
      Console_Out::End_Line();
    }
    Console_Out::Put_Char(' ');
    Console_Out::Put_Text(argument);
  }
  Console_Out::End_Line();
}

// The indexer's and the driver's echo: the tool, then each argument after a blank, on one
// line.
void Echo_On_One_Line(const std::string& Tool, const Argument_List& Arguments) {
  Console_Out::Put_Text(Tool);
  for (const std::string& argument : Arguments) {
    Console_Out::Put_Char(' ');
    Console_Out::Put_Text(argument);
  }
  Console_Out::End_Line();
}

// Runs Path with Arguments after the console's pending text is out, so that the echo comes
// before what the tool writes; false when it did not end with status 0.
bool Run(const std::string& Path, const Argument_List& Arguments) {
  Console_Out::Flush();
  return Host::Run_Program(Path, Arguments);
}

}  // namespace

void Init_At_Start() {
  Driver_Name = Osint::Prefixed_Tool_Name(Compiler_Driver_Tool);
  Tools_Located = false;
  Driver_Path.reset();
  Builder_Name.clear();
  Builder_Path.reset();
  Builder_Options.clear();
  Indexer_Name.clear();
  Indexer_Path.reset();
  Indexer_Options.clear();
}

void Locate_Tools() {
  if (Tools_Located) return;
  Tools_Located = true;
  Driver_Path = Locate_Required(Driver_Name);
  Builder_Name = Osint::Prefixed_Tool_Name(Lib_Target::Archive_Build_Tool());
  Builder_Path = Locate_Required(Builder_Name);
  Builder_Options = Lib_Target::Archive_Build_Options();
  Indexer_Name = Osint::Prefixed_Tool_Name(Lib_Target::Archive_Index_Tool());
  // The target may name no indexer at all; one that is named but absent is no failure.
  if (!Lib_Target::Archive_Index_Tool().empty()) Indexer_Path = Locate(Indexer_Name);
  Indexer_Options = Lib_Target::Archive_Index_Options();
}

void Remove_File(const std::string& Name) {
  const bool deleted = Host::Delete_File(Name);
  if (!Options::Verbose_Flag) return;
  Console_Out::Put_Text(deleted ? "deleted " : "could not delete ");
  Console_Out::Put_Text_Line(Name);
}

void Run_Archiver(const std::string& Archive, const Argument_List& Objects) {
  const std::string name = Lib_Files::Swap_Extension(Archive, Lib_Target::Archive_Suffix());
  Locate_Tools();
  Remove_File(name);
  if (!Builder_Path) return;
  // The tools know nothing of the target's case-blind names: they get the disk's spelling.
  const std::string on_disk = Host::Spelling_On_Disk(name);
  Argument_List arguments = Builder_Options;
  arguments.push_back(on_disk);
  for (const std::string& object : Objects) arguments.push_back(Host::Spelling_On_Disk(object));
  if (!Options::Quiet_Flag) Echo_Wrapped(Builder_Name, arguments);
  if (!Run(*Builder_Path, arguments)) {
    Archive_Tool_Failed(Builder_Name, on_disk);
    return;
  }
  if (!Indexer_Path) return;
  if (!Options::Quiet_Flag) Echo_On_One_Line(Indexer_Name, {on_disk});
  if (!Run(*Indexer_Path, Concat_Arg_Lists(Indexer_Options, {on_disk}))) {
    Archive_Tool_Failed(Indexer_Name, on_disk);
  }
}

void Link_Library_With_Driver(const std::string& Output, const Argument_List& List_1,
                              const Argument_List& List_2, const Argument_List& List_3,
                              Namet::Name_Ref Driver) {
  Locate_Tools();
  const bool located_driver = Driver == Namet::Null_Name_Ref;
  const std::string name = located_driver ? Driver_Name : Namet::Text_Of(Driver);
  const std::optional<std::string> path =
      located_driver ? Driver_Path : Locate_Required(name, /*Trace=*/false);
  if (!path) return;
  Argument_List arguments;
  if (const std::string shared = Lib_Target::Shared_Object_Switch(); !shared.empty()) {
    arguments.push_back(shared);
  }
  arguments.push_back("-o");
  arguments.push_back(Host::Spelling_On_Disk(Output));
  // Without the run-time archive there is no directory to name; a bare "-L" would take
  // the next argument for one.
  if (const std::string runtime = Runtime_Archive_Dir(); !runtime.empty()) {
    arguments.push_back("-L" + runtime);
  }
  for (const Argument_List* list : {&List_2, &List_1, &List_3}) {
    arguments.insert(arguments.end(), list->begin(), list->end());
  }
  if (!Options::Quiet_Flag) Echo_On_One_Line(*path, arguments);
  if (!Run(*path, arguments)) Lib_Build::Fail_Hook(name, " execution error", "");
}

std::string Runtime_Archive_Dir() {
  const std::string archive = Lib_Target::Runtime_Archive_Name();
  Namet::Name_Work_Buffer.Set(archive);
  const Namet::Name_Ref found =
      Osint::Look_Up_File(Namet::Enter_Unique(), Osint::Search_File_Kind::LIBRARY);
  if (found == Namet::Null_Name_Ref) return "";
  const std::string path = Namet::Text_Of(found);
  return path.substr(0, path.size() - std::min(path.size(), archive.size()));
}

Argument_List Concat_Arg_Lists(const Argument_List& A, const Argument_List& B) {
  Argument_List result = A;
  result.insert(result.end(), B.begin(), B.end());
  return result;
}

}  // namespace Lib_Tools
