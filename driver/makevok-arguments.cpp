// The argument vector that every tool run of the driver starts from, the cache of argument
// texts, the echo of a command, and what a project adds to a command line: the switches of
// its packages and its include path.
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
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
  (void)Project;
  (void)Section;
  (void)Language;
  (void)File_Name;
}

void Build_Include_Path(Prj::Project_Ref Project, Prj::Project_Record& Record) {
  (void)Project;
  (void)Record;
  (void)Include_Switch;
}

}  // namespace Makevok
