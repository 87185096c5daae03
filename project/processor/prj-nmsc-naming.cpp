// The naming scheme of a project.
#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

void Check_Suffixes(Project_Ref, Project_Tables&, Project_Record&) {}

void Check_Ada_Naming(Project_Ref, Project_Tables&, Project_Record&) {}

void Load_Naming_Exceptions(Array_Item_Ref, const Project_Tables&, Unit_Part) {}

Name_Ref Validate_Unit_Name(std::string_view) { return Null_Name_Ref; }

bool Is_Illegal_Suffix(std::string_view, bool) { return false; }

}  // namespace Prj::Nmsc
