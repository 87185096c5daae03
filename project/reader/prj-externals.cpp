#include "project/reader/prj-externals.hpp"

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/install_dirs.hpp"
#include "core/osint.hpp"

namespace Prj::Externals {

Prj::Name_Hash_Table<Name_Ref> References;

namespace {

constexpr const char* Preferred_Path_Variable = "VOK_PROJECT_PATH";
constexpr const char* Fallback_Path_Variable = "ADA_PROJECT_PATH";
constexpr std::string_view Current_Directory_Entry = ".";
// An entry of the path variable that stands for "no default project directory".
constexpr std::string_view No_Default_Entry = "-";
constexpr std::string_view Parent_Directory = "..";
constexpr std::string_view Project_Directory_Name = "zelk";
// How many levels the default project directory lies above the library root.
constexpr int Levels_Above_Library_Root = 3;

std::string Project_Path;

// The text of Name folded as file names are on the host.
std::string Folded(std::string Text) {
  Osint::Fold_File_Name_Case(Text);
  return Text;
}

// What References gives for a name without a binding.
constexpr Name_Ref Unbound = Name_Ref{};

// ---------------------------------------------------------------------------------------
// The search path

std::string Environment_Value(const char* Variable) {
  bool found = false;
  std::string value = Host::Get_Env(Variable, found);
  return found ? value : std::string();
}

void Warn_Fallback_Ignored() {
  Console_Out::Put_Text_Line("Warning: ADA_PROJECT_PATH is not taken into account");
  Console_Out::Put_Text_Line("         when VOK_PROJECT_PATH is defined");
}

// Walks the entries of Text from Start: drops every "-" entry with the separator before
// it and puts the others in their normal form in place: absolute from the current
// directory, tidied, the links of their existing part resolved, letter case kept (an entry
// whose normal form cannot be had stays as written). True when a "-" entry was met.
bool Normalise_Entries(std::string& Text, std::size_t Start) {
  bool no_default = false;
  std::size_t i = Start;
  while (i < Text.size()) {
    if (Text[i] == Host::Path_Separator) {
      ++i;
      continue;
    }
    std::size_t end = Text.find(Host::Path_Separator, i);
    if (end == std::string::npos) end = Text.size();
    const std::string element = Text.substr(i, end - i);
    if (element == No_Default_Entry) {
      // Entries never begin the text, so a separator always stands before this one.
      Text.erase(i - 1, end - i + 1);
      no_default = true;
      i = i - 1;
      continue;
    }
    const std::string normalised = Host::Normalize_Pathname(element);
    if (!normalised.empty() && normalised != element) {
      Text.replace(i, end - i, normalised);
      end = i + normalised.size();
    }
    i = end;
  }
  return no_default;
}

std::string Built_Search_Path(const std::string& Preferred, const std::string& Fallback) {
  const std::string& entries = Preferred.empty() ? Fallback : Preferred;
  if (!Preferred.empty() && !Fallback.empty()) Warn_Fallback_Ignored();
  std::string path(Current_Directory_Entry);
  if (!entries.empty()) {
    path += Host::Path_Separator;
    const std::size_t first_entry = path.size();
    path += entries;
    if (Normalise_Entries(path, first_entry)) return path;
  }
  path += Host::Path_Separator;
  path += Default_Project_Directory();
  return path;
}

}  // namespace

void Set_Reference(std::string_view Name, std::string_view Value) {
  const Name_Ref value = Namet::Intern(Value);
  const Name_Ref name = Namet::Intern(Folded(std::string(Name)));
  References.Set(name, value);
}

Name_Ref Reference_Value(Name_Ref Name, Name_Ref Default) {
  const std::string text = Folded(Namet::Text_Of(Name));
  const Name_Ref name = Namet::Intern(text);
  const Name_Ref bound = References.Get(name);
  if (bound != Unbound) return bound;
  const std::string environment = Environment_Value(text.c_str());
  if (environment.empty()) return Default;
  const Name_Ref value = Namet::Intern(environment);
  References.Set(name, value);
  return value;
}

bool Take_Assignment(std::string_view Text) {
  const std::size_t equal = Text.find('=');
  if (equal == std::string_view::npos || equal == 0 || equal + 1 == Text.size()) return false;
  Set_Reference(Text.substr(0, equal), Text.substr(equal + 1));
  return true;
}

void Init_At_Start() {
  const std::string preferred = Environment_Value(Preferred_Path_Variable);
  const std::string fallback = Environment_Value(Fallback_Path_Variable);
  References.Reset();
  Project_Path = Built_Search_Path(preferred, fallback);
}

std::string Project_Path_Copy() { return Project_Path; }

std::string_view Search_Path() { return Project_Path; }

void Replace_Project_Path(std::string_view Text) { Project_Path = std::string(Text); }

std::string Default_Project_Directory() {
  std::string directory = Install_Dirs::Library_Root();
  for (int level = 0; level < Levels_Above_Library_Root; ++level) {
    directory += Parent_Directory;
    directory += Host::Directory_Separator;
  }
  directory += Project_Directory_Name;
  return directory;
}

Name_Ref Bound_Value(Name_Ref Name) {
  const Name_Ref bound = References.Get(Name);
  return bound == Unbound ? Namet::Null_Name_Ref : bound;
}

}  // namespace Prj::Externals
