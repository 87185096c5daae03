#include "core/temp_files.hpp"

#include <string>

#include "core/host.hpp"

namespace Temp_Files {

void Open_Scratch_File(int& FD, Namet::Name_Ref& Name) {
  FD = -1;
  Name = Namet::Null_Name_Ref;
  const std::string dir = Host::Current_Directory();
  if (dir.empty()) return;
  std::string path;
  FD = Host::Make_Scratch_File(dir, path);
  if (FD >= 0) Name = Namet::Intern(path);
}

}  // namespace Temp_Files
