// Loads a file whole into a new slice of the position space (see Sinput).
#pragma once

#include <string_view>

#include "core/namet.hpp"
#include "project/reader/sinput.hpp"

namespace Project_Source_Loader {

// Loads the file at Path, appends End_Of_File_Char to its text and records its first line;
// No_Source when Path is empty or the file cannot be opened. The path is kept as given; the
// simple name is what follows its last directory separator.
Sinput::Source_Index Load_Text_File(std::string_view Path);
// The same for a path whose name the caller has entered already.
Sinput::Source_Index Load_Text_File(Namet::Name_Ref Path);

}  // namespace Project_Source_Loader
