// Choosing and locating the tools that the driver runs: each language's compiler and the
// archive tools.
#include <string>
#include <string_view>

#include "driver/makevok.hpp"

namespace Makevok {

bool Is_Kcc_Like_Name(std::string_view Name) {
  return Name.ends_with("kcc") || Name.ends_with("k++");
}

void Select_Compiler(Language_Index Language) { (void)Language; }

void Ensure_Cxx_Compiler() {
  if (!Compiler_Names(Prj::Cxx_Language).has_value()) Select_Compiler(Prj::Cxx_Language);
}

void Apply_Include_Path(const Prj::Project_Record& Project, Language_Index Language) {
  (void)Project;
  (void)Language;
}

void Find_Archive_Tools() {}

}  // namespace Makevok
