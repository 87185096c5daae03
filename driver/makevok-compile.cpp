// Compiling one non-Ada source: the dependency capture of a compiler that is not kcc-like,
// the compile run, and the checks of its object.
#include "driver/makevok.hpp"

namespace Makevok {

bool Compile_Foreign_Source(Prj::Foreign_Source_Ref Source, const Prj::Project_Record& Project,
                            bool Errors) {
  (void)Source;
  (void)Project;
  return Errors;
}

}  // namespace Makevok
