// Scanner support for the project reader: the load of a project file that remembers the
// root file, the save and restore of the scan state around the scan of an imported file,
// and the test whether an Ada source is a subunit.
#pragma once

#include <string_view>

#include "core/namet.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Scan_Support {

// The whole scan state: the token globals, the text and the file being scanned.
struct Source_Scan_Snapshot {
  Tokens::Scan_Snapshot Globals;
  Sinput::Source_Text Scan_Text;
  Sinput::Source_Index Scan_File;
};

// The result of the first load ever asked for (No_Source when it failed): the root project
// file, whose listing the message report prints.
inline Sinput::Source_Index First_Loaded_Source = Sinput::No_Source;
inline bool First_Load_Pending = true;

// The start-up of the unit: no load asked for yet.
void Initialize();

// Loads Path (Project_Source_Loader::Load_Text_File); the first call also sets
// First_Loaded_Source.
Sinput::Source_Index Load_Project_Source(std::string_view Path);
// The same for a path whose name the caller has entered already.
Sinput::Source_Index Load_Project_Source(Namet::Name_Ref Path);

// Copies the scan state out, and back, so that a scan interrupted by the scan of another
// file continues where it stopped.
Source_Scan_Snapshot Save_Position();
void Restore_Position(const Source_Scan_Snapshot& Snapshot);

// Scans File up to its first unit keyword (function, generic, package, procedure or
// separate) or its end: true when that keyword is separate. False for No_Source without
// scanning. Leaves the scan state at the point where it stopped; it does not save it.
bool Is_Separate_Unit(Sinput::Source_Index File);

}  // namespace Scan_Support
