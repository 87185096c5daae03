// Times the directory step of the project check on a "src/**" source directory holding N
// subdirectories, for two sizes, and prints the time per run and per directory and the
// ratio of the two runs: with each walked directory looked up among those already listed by
// hash, the ratio stays near the ratio of the sizes. A figure to watch, never a pass or
// fail.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj.hpp"
#include "driver/start_up.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int Small = 1000;
constexpr int Large = 8000;

// Seconds for one check of a project whose only source directory entry is "src/**" over a
// tree of Count directories below src.
double Time_Walk(const fs::path& Root, int Count) {
  const fs::path top = Root / std::to_string(Count);
  for (int k = 0; k < Count; ++k) fs::create_directories(top / "src" / ("d" + std::to_string(k)));

  Start_Up::Start_Run();
  Prj::Project_Tables tables;
  Prj::Set_Up(&tables);
  Prj::Project_Record record = Prj::Blank_Project_For(tables);
  record.Name = Namet::Intern("bench");
  record.Directory = Prj::Nmsc::Folded_Name(top.string());
  record.Display_Directory = Namet::Intern(top.string());
  Prj::String_Item entry;
  entry.Value = Namet::Intern("src/**");
  tables.String_Item_Table.Append(entry);
  Prj::Project_Value dirs;
  dirs.Kind = Prj::Value_Kind::LIST;
  dirs.Values = tables.String_Item_Table.Last();
  tables.Variable_Table.Append({Prj::No_Variable, Snames::Name_Source_Dirs, dirs});
  record.Decl.Attributes = tables.Variable_Table.Last();
  tables.Project_Table.Append(record);

  Prj::Project_Record data = tables.Project_Table[1];
  const auto start = std::chrono::steady_clock::now();
  Prj::Nmsc::Find_Directories(1, tables, data);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* Label, double Value, const char* Unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%-36s %12.3f %s", Label, Value, Unit);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("zizerav-walk-bench-" + std::to_string(::getpid()));
  const double small = Time_Walk(root, Small);
  const double large = Time_Walk(root, Large);
  fs::remove_all(root);

  Report("walk of 1000 directories", small * 1000, "ms");
  Report("walk of 8000 directories", large * 1000, "ms");
  Report("per directory (8000)", large * 1e6 / Large, "us");
  Report("time ratio (sizes 8x)", large / small, "x");
  return 0;
}
