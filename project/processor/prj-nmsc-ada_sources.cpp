// The Ada sources of a project and their units.
#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

void Collect_Ada_Sources(Project_Ref, Project_Tables&, Project_Record&, bool) {}

void Check_Exception_Units(Project_Ref, Project_Tables&, const Project_Record&, Array_Item_Ref,
                           bool, bool) {}

}  // namespace Prj::Nmsc
