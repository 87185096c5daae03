// The steps of Makevok that only tests and benchmarks call from outside the unit: the
// up-to-date checks of the archives by their dependency files, and the split of an
// archive's objects into runs of the archive builder. The unit's own sources include this
// header for their declarations; the rest of the program does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/processor/prj-store.hpp"

namespace Makevok {

// Whether the global archive Archive in the current directory is up to date by its
// archive dependency file Dependency_File: every object that the archive should hold is
// named there once with the stamp it has now, and the file names nothing else. Under "-v"
// writes "   Checking " and the reason. Sets Global_Archive_Exists when up to date.
bool Global_Archive_Up_To_Date(const std::string& Archive, const std::string& Dependency_File);

// The same for the library of Project, whose dependency file names each of the project's
// objects by its simple name.
bool Project_Library_Up_To_Date(Prj::Project_Ref Project, const std::string& Archive,
                                const std::string& Dependency_File);

// One run of the archive builder: its option ("cr" for the first run, which makes the
// archive, "r" for the later ones that add to it, "q" for a later one that names a member
// an earlier run put in, so that it appends instead of replacing that member) and the
// objects it gets, First (from 0) and Count of them.
struct Builder_Run {
  std::string Option;
  std::int32_t First;
  std::int32_t Count;
  friend bool operator==(const Builder_Run&, const Builder_Run&) = default;
};
// The runs that put the object files Objects into an archive, in order; none for no object.
std::vector<Builder_Run> Builder_Runs(const std::vector<std::string>& Objects);

}  // namespace Makevok
