#include "core/temp_files.hpp"

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"

namespace Temp_Files {

namespace {

std::string Directory;
bool Trace_Pending = true;

// The directory that the next scratch file goes to, in normal form; empty when it is the
// current directory and that cannot be read.
std::string Directory_In_Use() {
  if (Directory.empty()) return Host::Normalize_Pathname("");
  if (Options::Verbose_Flag && Trace_Pending) {
    Console_Out::Put_Text_Line("TMPDIR = \"" + Directory + "\"");
    Trace_Pending = false;
  }
  return Directory;
}

}  // namespace

const std::string& Temp_Dir() { return Directory; }

void Find_Temp_Dir() {
  Directory.clear();
  bool found = false;
  const std::string value = Host::Get_Env("TMPDIR", found);
  if (!found || value.empty()) return;
  if (!Host::Is_Absolute_Path(value) || !Host::Is_Directory(value)) return;
  Directory = Host::Normalize_Pathname(value);
}

void Initialize() {
  Trace_Pending = true;
  Find_Temp_Dir();
}

Scratch_File Open_Scratch_File() {
  // The file is made by its full path rather than from inside the directory, so that no
  // failure can leave the program in another current directory.
  const std::string directory = Directory_In_Use();
  if (directory.empty()) return {};
  std::string simple_name;
  const int descriptor = Host::Create_Scratch_File(directory, simple_name);
  if (descriptor < 0) return {};
  std::string path = directory;
  if (path.back() != Host::Directory_Separator) path += Host::Directory_Separator;
  path += simple_name;
  return {descriptor, Namet::Intern(path)};
}

}  // namespace Temp_Files
