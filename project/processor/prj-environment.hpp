// The environment that the project units derive for other tools from the processed
// projects. What a build reaches of it is the mapping-fill flag: whether a mapping file
// written from the unit table may list the units' files.
#pragma once

namespace Prj::Environment {

// True at start; the store's reset and the set-up turn it on, the Ada source search turns
// it off when it meets a predefined unit.
// The start-up of the unit: the mapping fill on.
void Initialize();
bool Mapping_Fill_Enabled();
void Enable_Mapping_Fill();
void Disable_Mapping_Fill();

}  // namespace Prj::Environment
