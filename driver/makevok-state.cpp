// The driver's state, its start and its error accounting.
#include <string>

#include "core/console_out.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"

namespace Makevok {

// Null until Elaborate_Driver points it at The_Store. Run_Driver dereferences it while loading the
// project tree, so Elaborate_Driver has to run first.
Prj::Project_Tables* Project_Store = nullptr;
std::unique_ptr<std::regex> Line_Pattern;
Host::Captured_Process Expect_Process;
std::vector<std::optional<std::string>> Command_Args;
std::vector<bool> Arg_Shown;
std::vector<Archive_Member> Archive_Objects;

// The text tables double when full; the argument cache and the library path grow by half.
Table::Instance<Name_Ref> Linker_Options("Makevok.Linker_Options", 1, 20, 100);
Table::Instance<Name_Ref> Library_Opts("Makevok.Library_Opts", 1, 20, 100);
Table::Instance<Name_Ref> Ada_Mains("Makevok.Ada_Mains", 1, 20, 100);
Table::Instance<Prj::Foreign_Source> Other_Mains("Makevok.Other_Mains", 1, 20, 100);
Table::Instance<Name_Ref> X_Switches("Makevok.X_Switches", 1, 2, 100);
Table::Instance<Name_Ref> Cache_Args("Makevok.Cache_Args", 1, 200, 50);
Table::Instance<char> Lib_Path("Makevok.Lib_Path", 1, 200, 50);
// Serves the unique-compile loop as a set of case-folded names: a name already present is skipped,
// so naming a source twice compiles it once.
Prj::Name_Hash_Table<bool> Sources_By_Name;

namespace {

// The per-language state of one language.
struct Language_State {
  // Doubles as the mark that the compiler is chosen: Select_Compiler returns at once when it holds
  // a value, and fills it only after the executable has been located.
  std::optional<std::string> Compiler_Name;
  std::optional<std::string> Compiler_Path;
  // Decides how include directories reach the compiler: through CPATH when true, through switches
  // on the command line when false.
  bool Kcc_Like = false;
  std::vector<std::string> Compiler_Switches;
};

// Element Language - 1 holds the state of Language.
std::vector<Language_State> Languages;

// The store of the run. A new start gives it its default contents in place, so that the
// store keeps its address from one run in a process to the next.
Prj::Project_Tables The_Store;

// Grows the list on demand, so merely asking about a language creates its empty state: with an
// empty list, language 3 makes three elements and yields the one at index 2. Growth may move the
// elements, so a reference obtained earlier must not be kept across a call for a higher language
// number.
Language_State& State_Of(Language_Index Language) {
  Types::Internal_Check(Language >= 1, "driver state asked for a language number below 1");
  if (static_cast<std::size_t>(Language) > Languages.size()) {
    Languages.resize(static_cast<std::size_t>(Language));
  }
  return Languages[static_cast<std::size_t>(Language - 1)];
}

// The matcher's '.' stops at line ends (a line feed or a carriage return); under the
// single-line option it matches any character, which '.' or either line end gives. A class
// of every character would say the same, but its compilation builds a table of all the
// characters, which costs more than the rest of the start of a run.
std::unique_ptr<std::regex> Compile_Single_Line(std::string_view Pattern) {
  std::string translated;
  bool in_class = false;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = Pattern[i];
    if (c == '\\' && i + 1 < Pattern.size()) {
      translated += c;
      translated += Pattern[++i];
      continue;
    }
    if (c == '[') in_class = true;
    if (c == ']') in_class = false;
    if (c == '.' && !in_class) {
      translated += "(?:.|\\n|\\r)";
    } else {
      translated += c;
    }
  }
  return std::make_unique<std::regex>(translated, std::regex::ECMAScript);
}

void Reset_Scalars() {
  Top_Project = Prj::No_Project;
  Top_Project_File.reset();
  Output_File_Name.reset();
  Unique_Mode = false;
  Relink_Needed = false;
  Cxx_Used = false;
  Global_Archive_Stale = false;
  Global_Archive_Exists = false;
  Error_Count = 0;
  Current_Section = Switch_Section::OWN_SWITCHES;
  Current_Language = Prj::Ada_Language;
  Project_File_Expected = false;
  Output_File_Expected = false;
  Banner_Shown = false;
  Usage_Shown = false;
  Name_Ide = Namet::Null_Name_Ref;
  Name_Compiler_Command = Namet::Null_Name_Ref;
  // Apply_Include_Path skips setting CPATH when the text equals this one, so a value left from an
  // earlier run could suppress a needed change.
  Last_Cpath.reset();
  Run_Path_Option.reset();
  Imported_Linker_Switches.reset();
  Capture_Timeout_Ms = Default_Capture_Timeout_Ms;
}

void Reset_Tables() {
  Linker_Options.Reset();
  Library_Opts.Reset();
  Ada_Mains.Reset();
  Other_Mains.Reset();
  Sources_By_Name.Reset();
  X_Switches.Reset();
  // Both lists get the same length, so one index fits an argument and its shown flag.
  Command_Args.assign(Command_Args_Growth, std::nullopt);
  Arg_Shown.assign(Command_Args_Growth, false);
  Last_Command_Arg = 0;
  Reset_Argument_Cache();
  Lib_Path.Reset();
  Archive_Builder_Path.reset();
  // Find_Archive_Tools assigns this only when the target names an indexer, so an old path would
  // otherwise survive into the new run.
  Archive_Indexer_Path.reset();
}

}  // namespace

std::optional<std::string>& Compiler_Names(Language_Index Language) {
  return State_Of(Language).Compiler_Name;
}

std::optional<std::string>& Compiler_Paths(Language_Index Language) {
  return State_Of(Language).Compiler_Path;
}

bool& Kcc_Like(Language_Index Language) { return State_Of(Language).Kcc_Like; }

std::vector<std::string>& Compiler_Switches(Language_Index Language) {
  return State_Of(Language).Compiler_Switches;
}

// Gives none for a number outside the table, on which Select_Compiler stops the run.
std::optional<std::string> Default_Compiler_Name(Language_Index Language) {
  if (Language < 1 || static_cast<std::size_t>(Language) > Default_Compiler_Names.size()) {
    return std::nullopt;
  }
  return std::string(Default_Compiler_Names[static_cast<std::size_t>(Language - 1)]);
}

void Empty_Sources_By_Name() { Sources_By_Name.Reset(); }

void Elaborate_Driver() {
  // The pattern is a constant, and a compiled regex holds no state of a match: one
  // compilation serves every run of the process.
  if (Line_Pattern == nullptr) Line_Pattern = Compile_Single_Line(Line_Pattern_Text);
  if (Expect_Process.Is_Open()) Expect_Process.Close();
  Archive_Objects.assign(Archive_Objects_Growth, Archive_Member{});
  Last_Archive_Object = 0;
  Languages.clear();
  The_Store = Prj::Project_Tables{};
  Project_Store = &The_Store;
  Reset_Scalars();
  Reset_Tables();
  Reset_Dependency_Cache();
  Veriroz::Fail_Hook = Note_Error;
  Command_Line_Stop_Hook = Stop_Command_Line;
}

// Returns only in continue-on-error mode; otherwise the first error ends the run before anything
// is counted.
void Note_Error(std::string_view S1, std::string_view S2, std::string_view S3) {
  if (!Options::Continue_On_Error) Osint::Fatal_Stop(S1, S2, S3);
  ++Error_Count;
  Console_Out::Put_Text("*** ERROR: ");
  Console_Out::Put_Text(S1);
  Console_Out::Put_Text(S2);
  Console_Out::Put_Text(S3);
  Console_Out::End_Line();
}

// Ends the run if any error was counted, so linking starts only after a compilation without
// errors. Three errors in "compilation" give "Total of 3 compilation errors".
void Conclude_Phase(std::string_view Kind) {
  if (Error_Count == 0) return;
  if (Error_Count == 1) Osint::Fatal_Stop("One ", Kind, " error");
  Osint::Fatal_Stop("Total of " + std::to_string(Error_Count), " " + std::string(Kind) + " errors",
                    "");
}

}  // namespace Makevok
