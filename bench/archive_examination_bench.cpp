// Times the examination of the global archive's dependency file on a no-op run: a root
// project of 1,000, 10,000 and 40,000 non-Ada sources, the archive present and its dependency
// file naming every object with its current stamp, so that every line is read and matched.
// Each line finds its object through an index of the objects by name, so the time per
// object stays flat as the archive grows. Prints milliseconds per examination and
// microseconds per object; a figure to watch, never a pass or fail.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/types.hpp"
#include "driver/makevok-testing.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"

namespace {

constexpr int Repetitions = 5;
constexpr int Sizes[] = {1000, 10000, 40000};

// The store of a run whose root project has Objects sources, and the archive and its
// dependency file in Directory, the current directory.
void Make_Archive(const std::filesystem::path& Directory, int Objects) {
  Start_Up::Start_Run(Makevok::Project_Store);
  Prj::Project_Tables& store = *Makevok::Project_Store;
  Prj::Project_Record root;
  root.Name = Namet::Intern("bench");
  store.Project_Table.Append(root);
  const Types::File_Stamp stamp = Types::Compose_Stamp(2026, 6, 15, 12, 0, 0);
  std::ofstream deps(Directory / "libbench.deps");
  for (int k = 0; k < Objects; ++k) {
    Prj::Foreign_Source source;
    source.Object_Name = Namet::Intern("file_" + std::to_string(k) + ".o");
    const std::string path = (Directory / ("file_" + std::to_string(k) + ".o")).string();
    source.Object_Path = Namet::Intern(path);
    source.Object_Stamp = stamp;
    source.Next = k + 1 < Objects ? store.Foreign_Source_Table.Last() + 2 : Prj::No_Foreign_Source;
    store.Foreign_Source_Table.Append(source);
    deps << path << "\n" << std::string(stamp.begin(), stamp.end()) << "\n";
  }
  store.Project_Table[1].First_Foreign_Source = 1;
  std::ofstream(Directory / "libbench.") << "archive";
}

void Time_Examination(int Objects) {
  double total = 0;
  bool up_to_date = true;
  for (int r = 0; r < Repetitions; ++r) {
    const auto start = std::chrono::steady_clock::now();
    up_to_date = Makevok::Global_Archive_Up_To_Date("libbench.", "libbench.deps") && up_to_date;
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double seconds = total / Repetitions;
  char line[160];
  std::snprintf(line, sizeof line, "%6d objects: %8.2f ms per examination, %6.3f us per object%s",
                Objects, seconds * 1e3, seconds * 1e6 / Objects,
                up_to_date ? "" : " (judged stale!)");
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / "zizerav-archive-examination-bench";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(root);
  for (const int objects : Sizes) {
    Make_Archive(root, objects);
    Time_Examination(objects);
  }
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(root);
  Console_Out::Flush();
  return 0;
}
