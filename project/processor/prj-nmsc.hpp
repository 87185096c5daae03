// The project check: turns the evaluated attributes of one project into its directories,
// languages, naming scheme and sources, reporting every inconsistency as a positioned
// message.
//
// Stand-in until the check itself lands: it keeps the entry point that evaluation calls.
#pragma once

#include <string_view>

#include "project/processor/prj.hpp"

namespace Prj::Nmsc {

// The error procedure: a message text, the project being checked, the store.
using Error_Procedure = void (*)(std::string_view Text, Project_Ref Project,
                                 Project_Tables& Tables);

// Checks Project in the store; Report, when given, receives every message instead of the
// positioned posting. Follow_Links decides whether links in source paths are resolved.
void Check_Project(Project_Ref Project, Project_Tables& Tables, Error_Procedure Report,
                   bool Follow_Links);

}  // namespace Prj::Nmsc
