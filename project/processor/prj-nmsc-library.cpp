// The library attributes of a project.
#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

void Check_Library_Attributes(Project_Ref, Project_Tables&, Project_Record&) {}

void Check_Library_Interface(Project_Ref, Project_Tables&, Project_Record&, bool) {}

std::string Ali_File_Name(std::string_view File) { return std::string(File); }

}  // namespace Prj::Nmsc
