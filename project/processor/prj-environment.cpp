#include "project/processor/prj-environment.hpp"

namespace Prj::Environment {

namespace {

bool Mapping_Fill = true;

}  // namespace

void Initialize() { Mapping_Fill = true; }

bool Mapping_Fill_Enabled() { return Mapping_Fill; }

void Enable_Mapping_Fill() { Mapping_Fill = true; }

void Disable_Mapping_Fill() { Mapping_Fill = false; }

}  // namespace Prj::Environment
