// Temporary files: scratch files made for the tools that the project environment serves.
#pragma once

#include "core/namet.hpp"

namespace Temp_Files {

// Makes a new scratch file in the current directory and opens it for writing: its
// descriptor and full path, or -1 and Null_Name_Ref when it cannot be made.
void Open_Scratch_File(int& FD, Namet::Name_Ref& Name);

}  // namespace Temp_Files
