// The phases that follow the compilation, one function per block until each is built: for
// now each does nothing, so that a run compiles and stops there.
#include "driver/makevok.hpp"

namespace Makevok {

void Make_Project_Library(Prj::Project_Ref /*Project*/, bool /*Force*/) {}

void Make_Global_Archive() {}

void Run_Ada_Builder(bool /*Include_Mains*/) {}

void Link_Mains() {}

}  // namespace Makevok
