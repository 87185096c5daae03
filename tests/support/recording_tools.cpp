/*
 * Writes small shell scripts that log how they were called, swaps PATH for the life of an object,
 * and collects failure messages and console output. The scripts append to one log below the
 * scratch tree, which Runs reads back and splits into lines. The tree is held by reference, so it
 * must outlive the tools object.
 */
#include "support/recording_tools.hpp"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/console_out.hpp"
#include "support/descriptor_capture.hpp"

namespace Test_Support {

Recording_Tools::Recording_Tools(const Temp_Tree& Tree)
    : tree_(Tree), directory_(Tree.Make_Dir("tools")), log_(Tree.Path("tools.log")) {}

void Recording_Tools::Add(const std::string& Name, int Status, int Writes) const {
  // The script names no other program, so that it works under any PATH.
  std::string script =
      "#!/bin/sh\n"
      "{ printf '%s' \"${0##*/}\"\n"
      "  for a in \"$@\"; do printf ' [%s]' \"$a\"; done\n"
      "  printf '\\n'; } >> '" +
      log_ + "'\n";
  // With Writes 10 the script redirects to "${10}"; without the braces the shell would read $1
  // followed by a 0.
  if (Writes != 0) script += "printf 'output' > \"${" + std::to_string(Writes) + "}\"\n";
  script += "exit " + std::to_string(Status) + "\n";
  const std::string path = tree_.Write_File("tools/" + Name, script);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

std::vector<std::string> Recording_Tools::Runs() const {
  std::istringstream text(Read_Whole_File(log_));
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

Tool_Path::Tool_Path(const std::string& Path) {
  // An unset PATH differs from an empty one, so had_ records which to restore.
  if (const char* old = std::getenv("PATH")) {
    had_ = true;
    saved_ = old;
  }
  ::setenv("PATH", Path.c_str(), 1);
}

Tool_Path::~Tool_Path() {
  if (had_) {
    ::setenv("PATH", saved_.c_str(), 1);
  } else {
    ::unsetenv("PATH");
  }
}

std::vector<std::string> Recorded_Failures;

void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3) {
  Recorded_Failures.push_back(std::string(S1) + std::string(S2) + std::string(S3));
}

std::string Console_Output_Of(const std::function<void()>& Body) {
  Descriptor_Capture out(1);
  Body();
  // Buffered text must reach descriptor 1 before the capture finishes.
  Console_Out::Flush();
  return out.Finish();
}

}  // namespace Test_Support
