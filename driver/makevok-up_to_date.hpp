// The up-to-date test of the build driver: whether a non-Ada source must be compiled again,
// judged by the stamps recorded for it and by the make rule that its compiler wrote.
#pragma once

#include "project/processor/prj.hpp"

namespace Makevok {

// True when Source must be compiled: its object or dependency file is missing or older
// than the source, the dependency file cannot be read as a make rule for the object, a
// file it names is missing or newer than the object, or the source itself is not among
// those files. Relative names in the dependency file are taken from the current
// directory (the project's object directory). Under "-v" writes "   Checking " and one
// line with the reason. The dependency file is closed again before it returns.
bool Source_Needs_Compiling(const Prj::Foreign_Source& Source);

// Forgets the normal forms and stamps that the test keeps for the file names it has met.
// Part of the driver's start; called again after every tool run, since a tool may write
// any file and so change what a name stands for.
void Reset_Dependency_Cache();

}  // namespace Makevok
