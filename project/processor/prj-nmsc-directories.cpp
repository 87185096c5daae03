// The object, exec and source directories of a project.
#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

Directory_Names Locate_Directory(Name_Ref, Name_Ref) { return {}; }

void Find_Directories(Project_Ref, Project_Tables&, Project_Record&) {}

}  // namespace Prj::Nmsc
