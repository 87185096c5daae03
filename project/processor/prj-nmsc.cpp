#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

void Check_Project(Project_Ref, Project_Tables&, Error_Procedure, bool) {}

}  // namespace Prj::Nmsc
