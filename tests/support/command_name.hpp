// Gives a test run the command name that the main procedure would receive as argv[0].
#pragma once

#include <string>

namespace Test_Support {

// Makes Name the only argument of the run (its command name).
void Set_Command_Name(const std::string& Name);

}  // namespace Test_Support
