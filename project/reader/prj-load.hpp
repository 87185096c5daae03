// Reading a project: the one door through which the driver reaches the project-file reader
// and the project processor. The root project file and its closure are parsed into a fresh
// syntax tree, evaluated into the project store for the current external values and
// checked; the positioned messages of all of it are written once.
#pragma once

#include <string_view>

#include "core/types.hpp"
#include "project/processor/prj-store.hpp"
#include "project/processor/prj-trace.hpp"
#include "project/reader/prj-decls.hpp"

namespace Prj::Load {

// Reads the root project file File_Name and every project that it imports or extends into
// Tables: the root's record, or none after any failure (the file not found, a message that
// is an error, or an exception, whose two lines are then written after the messages
// gathered so far). Packages are the packages whose unknown attributes are errors.
Project_Ref Parse_And_Process(Project_Tables& Tables, std::string_view File_Name,
                              Prj::Decls::Packages_To_Check Packages);

// Sets the project trace level.
void Set_Trace_Level(Trace_Level Level);

// Writes the two lines that report an exception caught while a project was read: its
// information (name and message), then "Exception " & name & " raised, while processing
// project file".
void Write_Exception_Lines(const Types::Named_Exception& Exception);

// The unit's start-up: forgets the syntax trees of earlier readings.
void Initialize();

}  // namespace Prj::Load
