#include "driver/veriroz.hpp"

#include <cstdint>
#include <utility>

#include "core/host.hpp"
#include "core/snames.hpp"
#include "driver/veriroz-testing.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/prj-externals.hpp"

namespace Veriroz {

// Both tables double when full.
Table::Instance<Namet::Name_Ref> Mains_Names("Veriroz.Mains.Names", 1, 10, 100);
Table::Instance<Project_Options_Pair> Linker_Opts("Make.Linker_Opts", 1, 10, 100);
std::vector<std::string> Linker_Option_Buffer;
std::int32_t Last_Linker_Option = 0;

namespace {

// How many mains Take_Next_Main has handed out.
std::int32_t Mains_Taken = 0;

// The shortest "-X" argument that can hold a name, '=' and a value; with quotes, two more.
constexpr std::size_t Shortest_External_Switch = 5;
constexpr std::size_t Shortest_Quoted_External_Switch = 7;
// Where the name begins in a "-X" argument (0-based), without and with a quote.
constexpr std::size_t External_Name_Start = 2;

void Clear_Option_Buffer() {
  Linker_Option_Buffer.assign(Linker_Option_Growth, std::string());
  Last_Linker_Option = 0;
}

void Append_Option(std::string Option) {
  if (Last_Linker_Option >= static_cast<std::int32_t>(Linker_Option_Buffer.size())) {
    Linker_Option_Buffer.resize(Linker_Option_Buffer.size() + Linker_Option_Growth);
  }
  Linker_Option_Buffer[static_cast<std::size_t>(Last_Linker_Option)] = std::move(Option);
  ++Last_Linker_Option;
}

// The Linker_Options list of Project, none when it gives none.
Prj::String_Item_Ref Linker_Options_Of(const Prj::Project_Record& Project,
                                       const Prj::Project_Tables& Store) {
  const Prj::Package_Ref linker =
      Prj::Util::Find_Package(Snames::Name_Linker, Project.Decl.Packages, Store);
  const Prj::Project_Value value = Prj::Util::Find_Package_Value(
      Snames::Name_Linker_Options, Snames::Name_Ada, 0, linker, Store);
  return value.Kind == Prj::Value_Kind::LIST ? value.Values : Prj::No_String_Item;
}

// Enters every project that Root imports, directly or indirectly, each once and after the
// projects it imports, with the Linker_Options it gives. The walk keeps its own stack: an
// import chain is as long as the project files make it.
void Collect_Imported_Options(Prj::Project_Ref Root, Prj::Project_Tables& Store) {
  struct Visit {
    Prj::Project_Ref Project;
    Prj::Project_Link_Ref Next_Import;
  };
  std::vector<Visit> stack;
  Store.Project_Table[Root].Seen = true;
  stack.push_back({Root, Store.Project_Table[Root].Imported_Projects});
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.Next_Import != Prj::No_Project_Link) {
      const Prj::Project_Link link = Store.Project_Link_Table[top.Next_Import];
      top.Next_Import = link.Next;
      Prj::Project_Record& imported = Store.Project_Table[link.Project];
      if (!imported.Seen) {
        imported.Seen = true;
        stack.push_back({link.Project, imported.Imported_Projects});
      }
      continue;
    }
    const Prj::Project_Ref done = top.Project;
    stack.pop_back();
    if (done == Root) continue;
    const Prj::String_Item_Ref options = Linker_Options_Of(Store.Project_Table[done], Store);
    if (options != Prj::No_String_Item) Linker_Opts.Push({done, options});
  }
}

// The directory that relative options of Project are taken below, copied into the record
// on first use. It is the directory as written on the disk, since the options go to a tool.
const std::string& Directory_Text_Of(Prj::Project_Record& Project) {
  if (!Project.Directory_Text) Project.Directory_Text = Namet::Text_Of(Project.Display_Directory);
  return *Project.Directory_Text;
}

// Where the path begins in Switch, none when the switch holds no path to convert.
std::optional<std::size_t> Path_Start(std::string_view Switch, bool Including_L) {
  if (Switch.empty() || Switch[0] != '-') return 0;
  if (Switch.size() >= 3) {
    const std::string_view head = Switch.substr(0, 2);
    if (Switch == "-I-") return std::nullopt;
    if (head == "-A" || head == "-I" || (Including_L && head == "-L")) return 2;
  }
  if (Switch.size() >= 4) {
    const std::string_view head = Switch.substr(1, 2);
    if (head == "aL" || head == "aO" || head == "aI") return 3;
  }
  return std::nullopt;
}

}  // namespace

void Init_At_Start() {
  Mains_Names.Reset();
  Mains_Taken = 0;
  Linker_Opts.Reset();
  Clear_Option_Buffer();
  Fail_Hook = Osint::Fatal_Stop;
}

void Append_Main(std::string_view File_Name) { Mains_Names.Push(Namet::Intern(File_Name)); }

std::int32_t Mains_Count() { return Mains_Names.Last_Index() - Mains_Names.First() + 1; }

void Rewind_Mains() { Mains_Taken = 0; }

std::string Take_Next_Main() {
  if (Mains_Taken >= Mains_Count()) return "";
  ++Mains_Taken;
  return Namet::Text_Of(Mains_Names[Mains_Names.First() + Mains_Taken - 1]);
}

void Clear_Mains() {
  Mains_Names.Set_Last_Index(Mains_Names.First() - 1);
  Rewind_Mains();
}

bool Take_External_Switch(std::string_view Argument) {
  if (Argument.size() < Shortest_External_Switch) return false;
  std::size_t start = External_Name_Start;
  std::size_t end = Argument.size();  // one past the last character considered
  if (Argument[start] == '"') {
    if (Argument.back() != '"' || Argument.size() < Shortest_Quoted_External_Switch) return false;
    ++start;
    --end;
  }
  const std::string_view text = Argument.substr(start, end - start);
  const std::size_t equal = text.find('=');
  if (equal == std::string_view::npos || equal == 0 || equal + 1 == text.size()) return false;
  Prj::Externals::Set_Reference(text.substr(0, equal), text.substr(equal + 1));
  return true;
}

std::vector<std::string> Imported_Linker_Options(Prj::Project_Ref Root, Prj::Project_Tables& Store) {
  Linker_Opts.Set_Last_Index(Linker_Opts.First() - 1);
  for (Prj::Project_Ref p = 1; p <= Store.Project_Table.Last(); ++p) {
    Store.Project_Table[p].Seen = false;
  }
  if (Root != Prj::No_Project) Collect_Imported_Options(Root, Store);
  Clear_Option_Buffer();
  for (std::int32_t i = Linker_Opts.Last_Index(); i >= Linker_Opts.First(); --i) {
    const Project_Options_Pair pair = Linker_Opts[i];
    const std::string directory = Directory_Text_Of(Store.Project_Table[pair.Project]);
    for (Prj::String_Item_Ref s = pair.Options; s != Prj::No_String_Item;
         s = Store.String_Item_Table[s].Next) {
      std::string option = Namet::Text_Of(Store.String_Item_Table[s].Value);
      if (option.empty()) continue;
      Append_Option(*Absolutize_Switch_Path(option, directory, true));
    }
  }
  return std::vector<std::string>(Linker_Option_Buffer.begin(),
                                  Linker_Option_Buffer.begin() + Last_Linker_Option);
}

std::optional<std::string> Absolutize_Switch_Path(const std::optional<std::string>& Switch,
                                                  const std::optional<std::string>& Parent,
                                                  bool Including_L) {
  if (!Switch) return std::nullopt;
  const std::string& s = *Switch;
  const std::optional<std::size_t> start = Path_Start(s, Including_L);
  if (!start) return s;
  const std::string_view path = std::string_view(s).substr(*start);
  if (Host::Is_Absolute_Path(path)) return s;
  if (!Parent || Parent->empty()) {
    if (*start == 0) {
      Fail_Hook("relative paths (\"", s, "\") are not allowed");
    } else {
      Fail_Hook("relative search path switches (\"", s, "\") are not allowed");
    }
    return s;
  }
  std::string result = s.substr(0, *start) + *Parent;
  if (!Osint::Is_Dir_Break_Char(Parent->back())) result += Host::Directory_Separator;
  result += path;
  return result;
}

std::int32_t Index_Suffix_Of() {
  const std::string_view name = Namet::Name_Work_Buffer.Text();
  std::size_t end = name.rfind('.');
  if (end == std::string_view::npos) end = name.size();
  std::size_t digits = end;
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  if (digits == end || digits == 0 || name[digits - 1] != Osint::Multi_Unit_Index_Character) {
    return 0;
  }
  std::int64_t value = 0;
  for (std::size_t i = digits; i < end; ++i) {
    value = value * 10 + (name[i] - '0');
    if (value > INT32_MAX) return 0;
  }
  return static_cast<std::int32_t>(value);
}

}  // namespace Veriroz
