// Choosing and locating the tools that the driver runs: each language's compiler and the
// archive tools. Every tool is looked up on the PATH once per run.
#include <optional>
#include <string>
#include <string_view>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/lib_target.hpp"
#include "driver/makevok.hpp"
#include "project/processor/prj-util.hpp"

namespace Makevok {

namespace {

constexpr std::string_view Quote = "\"";
constexpr std::string_view Kcc_Suffixes[] = {"kcc", "k++"};

Name_Ref Name_Or_Interned(Name_Ref Name, std::string_view Text) {
  return Name != Namet::Null_Name_Ref ? Name : Namet::Intern(Text);
}

// The compiler command that the root project's package ide names for Language; none when
// there is no root, no such language, no such package or no such value.
std::optional<std::string> Compiler_Command_Of_Root(Language_Index Language) {
  if (Top_Project == Prj::No_Project || Language > Prj::Language_Names.Last_Index()) {
    return std::nullopt;
  }
  const Prj::Project_Tables& tables = *Project_Store;
  const Prj::Package_Ref ide =
      Prj::Util::Find_Package(Name_Or_Interned(Name_Ide, "ide"),
                              tables.Project_Table[Top_Project].Decl.Packages, tables);
  if (ide == Prj::No_Package) return std::nullopt;
  const Prj::Project_Value value = Prj::Util::Find_Package_Value(
      Name_Or_Interned(Name_Compiler_Command, "compiler_command"), Prj::Language_Names[Language],
      0, ide, tables);
  if (value.Kind != Prj::Value_Kind::SINGLE) return std::nullopt;
  return Namet::Text_Of(value.Value);
}

}  // namespace

std::string Language_Name(Language_Index Language) {
  if (Language < 1 || Language > Prj::Language_Names.Last_Index()) return {};
  return Namet::Text_Of(Prj::Language_Names[Language]);
}

bool Is_Kcc_Like_Name(std::string_view Name) {
  for (const std::string_view suffix : Kcc_Suffixes) {
    if (Name.ends_with(suffix)) return true;
  }
  return false;
}

void Select_Compiler(Language_Index Language) {
  if (Compiler_Names(Language).has_value()) return;
  std::optional<std::string> name = Compiler_Command_Of_Root(Language);
  if (!name.has_value()) name = Default_Compiler_Name(Language);
  if (!name.has_value()) {
    Osint::Fatal_Stop("unknow compiler name for language \"", Language_Name(Language), Quote);
  }
  Kcc_Like(Language) = Is_Kcc_Like_Name(*name);
  std::optional<std::string> path = Host::Locate_Executable(*name);
  if (!path.has_value()) {
    if (Language == Prj::Ada_Language) {
      Osint::Fatal_Stop("unable to locate \"", *name, Quote);
    }
    Osint::Fatal_Stop("unable to locate " + Language_Name(Language) + " compiler \"", *name,
                      Quote);
  }
  Compiler_Names(Language) = std::move(name);
  Compiler_Paths(Language) = std::move(path);
}

void Ensure_Cxx_Compiler() {
  if (!Compiler_Names(Prj::Cxx_Language).has_value()) Select_Compiler(Prj::Cxx_Language);
}

void Apply_Include_Path(const Prj::Project_Record& Project, Language_Index Language) {
  if (!Kcc_Like(Language)) {
    for (const std::string& include_switch : Project.Include_Switches) {
      Push_Argument(include_switch, Options::Verbose_Flag);
    }
    return;
  }
  // There is one CPATH whatever the language, so the text last set is what a compile of
  // any kcc-like compiler sees.
  if (Project.Include_Path == Last_Cpath) return;
  Last_Cpath = Project.Include_Path;
  Host::Set_Env("CPATH", Last_Cpath.value_or(""));
}

void Find_Archive_Tools() {
  if (Archive_Builder_Path.has_value()) return;
  const std::string builder = Lib_Target::Archive_Build_Tool();
  Archive_Builder_Path = Host::Locate_Executable(builder);
  if (!Archive_Builder_Path.has_value()) {
    Osint::Fatal_Stop("unable to locate archive builder \"", builder, Quote);
  }
  const std::string indexer = Lib_Target::Archive_Index_Tool();
  if (!indexer.empty()) Archive_Indexer_Path = Host::Locate_Executable(indexer);
}

}  // namespace Makevok
