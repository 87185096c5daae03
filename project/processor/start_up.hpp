// The start-up of the units of the core, the project-file reader and the project processor:
// each unit resets its own tables and defaults, in the order in which every unit comes after
// the units it uses. The main procedure calls it once before the driver runs; a test or a
// benchmark that stands in for a run calls it to start afresh.
#pragma once

namespace Start_Up {

void Start_Units();

}  // namespace Start_Up
