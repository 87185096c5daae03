// The sources of the languages other than Ada, with their object and dependency files.
#include "project/processor/prj-nmsc.hpp"

namespace Prj::Nmsc {

void Collect_Other_Sources(Project_Ref, Project_Tables&, Project_Record&) {}

}  // namespace Prj::Nmsc
