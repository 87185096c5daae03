// Times the source steps of the project check on one source directory of N C sources and
// N Ada sources, for N = 1,000 and 10,000, and prints milliseconds per run and
// microseconds per source. Each new source is tested against the project's sources so far,
// so the time per source must stay flat as N grows. A figure to watch, never a pass or
// fail.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj.hpp"

namespace {

constexpr int Sizes[] = {1000, 10000};

// A scratch directory holding src/ with Count sources of each language.
std::filesystem::path Make_Tree(int Count) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("zizerav-sources-bench-" + std::to_string(Count));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "src");
  for (int k = 0; k < Count; ++k) {
    std::ofstream(root / "src" / ("file_" + std::to_string(k) + ".c"));
    std::ofstream(root / "src" / ("unit_" + std::to_string(k) + ".adb"));
  }
  return root;
}

// A project of the store whose one source directory is Root/src and that uses Ada and C.
Prj::Project_Ref Add_Project(Prj::Project_Tables& Tables, const std::string& Root) {
  Prj::Project_Record record = Prj::Blank_Project_For(Tables);
  record.Name = Namet::Intern("bench");
  record.Directory = record.Display_Directory = Namet::Intern(Root);
  record.Object_Dir = record.Display_Object_Dir = record.Directory;
  record.Naming.Ada_Spec_Suffix = Prj::Ads_Suffix_Name();
  record.Naming.Ada_Body_Suffix = record.Naming.Separate_Suffix = Prj::Adb_Suffix_Name();
  Prj::String_Item dir;
  dir.Value = dir.Display_Value = Namet::Intern(Root + "/src");
  Tables.String_Item_Table.Append(dir);
  record.Source_Dirs = Tables.String_Item_Table.Last();
  Prj::Set_Language_Flag(Prj::Ada_Language, true, record, Tables);
  Prj::Set_Language_Flag(Prj::C_Language, true, record, Tables);
  Tables.Project_Table.Append(record);
  return Tables.Project_Table.Last();
}

void Report(int Count, double Seconds) {
  char line[128];
  std::snprintf(line, sizeof line, "%6d sources of each language: %9.1f ms, %7.2f us per source",
                Count, Seconds * 1e3, Seconds * 1e6 / (2.0 * Count));
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  for (const int count : Sizes) {
    const std::filesystem::path root = Make_Tree(count);
    Prj::Project_Tables tables;
    Start_Up::Start_Run(&tables);
    const Prj::Project_Ref project = Add_Project(tables, root.string());
    Prj::Project_Record data = tables.Project_Table[project];
    const auto start = std::chrono::steady_clock::now();
    Prj::Nmsc::Collect_Sources(project, tables, data, false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Report(count, seconds);
    std::filesystem::remove_all(root);
  }
  Console_Out::Flush();
  return 0;
}
