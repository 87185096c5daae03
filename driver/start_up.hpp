// The start-up of a run. Start_Units puts every unit that holds state back to its initial
// value, in the order in which each unit comes after the units it uses; Command_Line_Set_Up
// is the set-up that the command-line phase does before it looks at any argument. The main
// procedure calls both once; a test, a benchmark or a fuzz target that stands in for a run
// calls them to start afresh, so that two readings in one process behave as two processes.
#pragma once

#include "project/processor/prj.hpp"

namespace Start_Up {

// Starts every unit of the core, the project-file reader, the project processor and the
// driver.
void Start_Units();

// The first steps of that set-up: selects the identifier character set, resets the names
// table and enters the predefined names. Tests of the project units call it alone, to see
// the units before their own set-up.
void Set_Up_Names();

// Set_Up_Names, then the set-up of the project units (the attribute registry, the reserved
// words, the languages ada, c and c++), resetting Store when one is given. Call after
// Start_Units.
void Command_Line_Set_Up(Prj::Project_Tables* Store = nullptr);

// Both, in that order: a fresh run up to the reading of its arguments.
void Start_Run(Prj::Project_Tables* Store = nullptr);

}  // namespace Start_Up
