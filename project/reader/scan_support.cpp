#include "project/reader/scan_support.hpp"

#include "project/reader/project_source_loader.hpp"

namespace Scan_Support {

Sinput::Source_Index Load_Project_Source(std::string_view Path) {
  const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(Path);
  if (First_Load_Pending) {
    First_Loaded_Source = file;
    First_Load_Pending = false;
  }
  return file;
}

Source_Scan_Snapshot Save_Position() {
  return Source_Scan_Snapshot{Tokens::Capture_Scan_Globals(), Sinput::Current_Text,
                              Sinput::Current_File};
}

void Restore_Position(const Source_Scan_Snapshot& Snapshot) {
  Tokens::Reload_Scan_Globals(Snapshot.Globals);
  Sinput::Current_Text = Snapshot.Scan_Text;
  Sinput::Current_File = Snapshot.Scan_File;
}

}  // namespace Scan_Support
