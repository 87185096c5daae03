// The argument vector that every tool run of the driver starts from, the cache of argument
// texts, the echo of a command, and what a project adds to a command line: the switches of
// its packages and its include path.
#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/types.hpp"
#include "driver/makevok.hpp"
#include "project/processor/prj-util.hpp"

namespace Makevok {

namespace {

constexpr char Blank = ' ';
constexpr std::string_view Include_Switch = "-I";

// The names of the texts already in Cache_Args. The names table stores each text once;
// this set answers in constant time whether the cache holds it already.
std::unordered_set<Name_Ref> Cached_Names;

// Enters Text in the names table without disturbing the text that a caller may be
// building in the shared buffer.
Name_Ref Name_Of_Text(std::string_view Text) {
  const std::string saved(Namet::Name_Work_Buffer.Text());
  const Name_Ref name = Namet::Intern(Text);
  Namet::Name_Work_Buffer.Set(saved);
  return name;
}

// The texts of a switch list, in order, without the items that hold no text.
std::vector<std::string> Texts_Of(const Prj::Project_Value& Value,
                                  const Prj::Project_Tables& Tables) {
  std::vector<std::string> texts;
  if (Value.Kind == Prj::Value_Kind::SINGLE) {
    if (Value.Value != Namet::Null_Name_Ref) texts.push_back(Namet::Text_Of(Value.Value));
  } else if (Value.Kind == Prj::Value_Kind::LIST) {
    for (Prj::String_Item_Ref item = Value.Values; item != Prj::No_String_Item;
         item = Tables.String_Item_Table[item].Next) {
      const Name_Ref text = Tables.String_Item_Table[item].Value;
      if (text != Namet::Null_Name_Ref) texts.push_back(Namet::Text_Of(text));
    }
  }
  std::erase_if(texts, [](const std::string& Text) { return Text.empty(); });
  return texts;
}

// A switch that holds, after its first character and before its last, a blank followed
// by '-' was probably meant as several switches.
bool Is_Suspicious(std::string_view Switch) {
  for (std::size_t i = 1; i + 1 < Switch.size(); ++i) {
    if (Switch[i] == Blank && Switch[i + 1] == '-') return true;
  }
  return false;
}

void Warn_Suspicious(std::string_view Switch) {
  Console_Out::Put_Text("warning: switch \"");
  Console_Out::Put_Text(Switch);
  Console_Out::Put_Text("\" is suspicious; consider using ");
  bool first = true;
  std::size_t start = 0;
  while (start < Switch.size()) {
    const std::size_t blank = std::min(Switch.find(Blank, start), Switch.size());
    if (blank > start) {
      if (!first) Console_Out::Put_Text(", ");
      first = false;
      Console_Out::Put_Char('"');
      Console_Out::Put_Text(Switch.substr(start, blank - start));
      Console_Out::Put_Char('"');
    }
    start = blank + 1;
  }
  Console_Out::Put_Text_Line(" instead");
}

// The "-I" switches of an include path while it is built, each directory once: the set
// holds the switches in the projects' own spelling, the argument vector their spelling on
// disk, which is what the compiler is given.
struct Include_List {
  std::unordered_set<std::string> Seen;

  void Collect(Prj::String_Item_Ref First, const Prj::Project_Tables& Tables) {
    for (Prj::String_Item_Ref item = First; item != Prj::No_String_Item;
         item = Tables.String_Item_Table[item].Next) {
      const Name_Ref directory = Tables.String_Item_Table[item].Value;
      if (directory == Namet::Null_Name_Ref) continue;
      std::string text = Namet::Text_Of(directory);
      if (text.size() > 1 && text.back() == '/') text.pop_back();
      if (text.empty()) continue;
      if (!Seen.insert(std::string(Include_Switch) + text).second) continue;
      Push_Cached_Argument(std::string(Include_Switch) + Host::Spelling_On_Disk(text), true);
    }
  }
};

// Queues what Record extends and imports so that the extended project comes off first,
// then the imports in with-clause order.
void Push_Related(const Prj::Project_Record& Record, const Prj::Project_Tables& Tables,
                  std::vector<Prj::Project_Ref>& Pending) {
  const std::size_t first = Pending.size();
  for (Prj::Project_Link_Ref link = Record.Imported_Projects; link != Prj::No_Project_Link;
       link = Tables.Project_Link_Table[link].Next) {
    Pending.push_back(Tables.Project_Link_Table[link].Project);
  }
  std::reverse(Pending.begin() + static_cast<std::ptrdiff_t>(first), Pending.end());
  Pending.push_back(Record.Extends);
}

void Grow_If_Full() {
  if (static_cast<std::size_t>(Last_Command_Arg) < Command_Args.size()) return;
  Command_Args.resize(Command_Args.size() + Command_Args_Growth);
  Arg_Shown.resize(Arg_Shown.size() + Command_Args_Growth, false);
}

}  // namespace

void Reset_Argument_Cache() {
  Cache_Args.Reset();
  Cached_Names.clear();
}

void Empty_Arguments() { Last_Command_Arg = 0; }

void Push_Argument(std::string_view Text, bool Shown) {
  Grow_If_Full();
  Command_Args[static_cast<std::size_t>(Last_Command_Arg)] = std::string(Text);
  Arg_Shown[static_cast<std::size_t>(Last_Command_Arg)] = Shown;
  ++Last_Command_Arg;
}

void Push_Cached_Argument(std::string_view Text, bool Shown) {
  if (Text.empty()) return;
  // A text longer than the names buffer cannot be a name; it is handed on uncached.
  if (Text.size() <= static_cast<std::size_t>(Namet::Max_Buffer_Length)) {
    const Name_Ref name = Name_Of_Text(Text);
    if (Cached_Names.insert(name).second) Cache_Args.Push(name);
  }
  Push_Argument(Text, Shown);
}

void Push_Argument_List(const std::vector<std::string>& List, bool Shown) {
  for (const std::string& text : List) Push_Argument(text, Shown);
}

std::vector<std::string> Current_Arguments() {
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(Last_Command_Arg));
  for (std::int32_t i = 0; i < Last_Command_Arg; ++i) {
    arguments.push_back(Command_Args[static_cast<std::size_t>(i)].value_or(""));
  }
  return arguments;
}

void Echo_Command(std::string_view Tool_Name, std::string_view Tool_Path,
                  const std::optional<std::string>& Cpath) {
  if (Options::Verbose_Flag) {
    if (Cpath.has_value()) {
      Console_Out::Put_Text("CPATH = ");
      Console_Out::Put_Text_Line(*Cpath);
    }
    Console_Out::Put_Text(Tool_Path);
  } else if (Options::Quiet_Flag) {
    return;
  } else {
    Console_Out::Put_Text(Tool_Name);
  }
  for (std::int32_t i = 0; i < Last_Command_Arg; ++i) {
    if (!Arg_Shown[static_cast<std::size_t>(i)]) continue;
    Console_Out::Put_Char(Blank);
    Console_Out::Put_Text(Command_Args[static_cast<std::size_t>(i)].value_or(""));
  }
  Console_Out::End_Line();
}

void Push_Link_Driver() {
  Push_Cached_Argument("--LINK=" + Compiler_Names(Prj::Cxx_Language).value_or(""),
                       Options::Verbose_Flag);
}

void Add_Archive_Object(Prj::Project_Ref Project, Prj::Foreign_Source_Ref Source) {
  if (static_cast<std::size_t>(Last_Archive_Object) >= Archive_Objects.size()) {
    Archive_Objects.resize(Archive_Objects.size() + Archive_Objects_Growth);
  }
  Archive_Objects[static_cast<std::size_t>(Last_Archive_Object)] =
      Archive_Member{Project, Source, false};
  ++Last_Archive_Object;
}

void Push_Package_Switches(const Prj::Project_Record& Project, Switch_Section Section,
                           Language_Index Language, Name_Ref File_Name) {
  Types::Internal_Check(Section != Switch_Section::OWN_SWITCHES,
                        "package switches asked for the driver's own section");
  const Prj::Project_Tables& tables = *Project_Store;
  const Name_Ref package_name =
      Section == Switch_Section::LINKER_SWITCHES ? Snames::Name_Linker : Snames::Name_Compiler;
  const Prj::Package_Ref package =
      Prj::Util::Find_Package(package_name, Project.Decl.Packages, tables);
  if (package == Prj::No_Package) return;
  const Prj::Array_Ref arrays = tables.Package_Table[package].Decl.Arrays;
  Prj::Project_Value value = Prj::Util::Find_Item_Value(
      File_Name, 0, Prj::Util::Find_Array_Items(Snames::Name_Switches, arrays, tables), tables);
  if (value.Kind == Prj::Value_Kind::UNDEFINED &&
      Language <= Prj::Language_Names.Last_Index()) {
    value = Prj::Util::Find_Item_Value(
        Prj::Language_Names[Language], 0,
        Prj::Util::Find_Array_Items(Snames::Name_Default_Switches, arrays, tables), tables);
  }
  for (const std::string& text : Texts_Of(value, tables)) {
    if (!Options::Quiet_Flag && Is_Suspicious(text)) Warn_Suspicious(text);
    Push_Cached_Argument(text, true);
  }
}

void Build_Include_Path(Prj::Project_Ref Project, Prj::Project_Record& Record) {
  Prj::Project_Tables& tables = *Project_Store;
  for (Prj::Project_Ref p = 1; p <= tables.Project_Table.Last(); ++p) {
    tables.Project_Table[p].Seen = false;
  }
  if (Project != Prj::No_Project) tables.Project_Table[Project].Seen = true;
  Empty_Arguments();
  Include_List list;
  list.Collect(Record.Source_Dirs, tables);
  // Depth first, a project before what it extends and then what it imports in with-clause
  // order. The walk keeps its own stack, so a long chain of imports cannot exhaust the
  // program's.
  std::vector<Prj::Project_Ref> pending;
  Push_Related(Record, tables, pending);
  while (!pending.empty()) {
    const Prj::Project_Ref next = pending.back();
    pending.pop_back();
    if (next == Prj::No_Project || tables.Project_Table[next].Seen) continue;
    tables.Project_Table[next].Seen = true;
    const Prj::Project_Record& visited = tables.Project_Table[next];
    if (!visited.Virtual) list.Collect(visited.Source_Dirs, tables);
    Push_Related(visited, tables, pending);
  }
  Record.Include_Switches = Current_Arguments();
  std::string path;
  for (const std::string& include_switch : Record.Include_Switches) {
    if (!path.empty()) path += Host::Path_Separator;
    path.append(include_switch, Include_Switch.size());
  }
  Record.Include_Path = std::move(path);
  Empty_Arguments();
}

bool Run_Tool(std::string_view Name, const std::string& Path) {
  Echo_Command(Name, Path, std::nullopt);
  Console_Out::Flush();
  const bool ran = Host::Run_Program(Path, Current_Arguments());
  Reset_Dependency_Cache();
  return ran;
}

}  // namespace Makevok
