// Gives a test run the command line that the main procedure would receive.
#pragma once

#include <string>
#include <vector>

namespace Test_Support {

// Makes Name the only argument of the run (its command name).
void Set_Command_Name(const std::string& Name);

// Makes Name the command name and Arguments the arguments after it.
void Set_Command_Line(const std::string& Name, const std::vector<std::string>& Arguments);

}  // namespace Test_Support
