// The cost of the target's case-blind file system on this machine: lookups of files that
// exist as written, of files found case-blind through the kept listing, of names that
// match nothing (whose listing is read again every time), and the creation of new files in
// a directory named in another case. A figure to watch, never a pass or fail.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "driver/start_up.hpp"

namespace {

constexpr int Entry_Total = 5000;  // files in the directory, as in a large object directory
constexpr int Hit_Rounds = 200000;
constexpr int Miss_Rounds = 500;

double Seconds_Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void Report(const char* Label, double Value, const char* Unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%-34s %14.1f %s", Label, Value, Unit);
  Console_Out::Put_Text_Line(line);
}

// Runs Rounds lookups of the names that Name_Of gives and reports their rate.
template <typename Name_Maker>
void Time_Lookups(const char* Label, int Rounds, Name_Maker Name_Of, bool Expected) {
  int unexpected = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < Rounds; ++k) {
    if (Host::Is_Regular_File(Name_Of(k % Entry_Total)) != Expected) ++unexpected;
  }
  Report(Label, Rounds / Seconds_Since(start), "lookups/s");
  if (unexpected > 0) Console_Out::Put_Text_Line("  some lookups gave another answer");
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("zizerav-host-bench-" + std::to_string(::getpid()));
  fs::create_directories(root / "Obj");
  for (int k = 0; k < Entry_Total; ++k) {
    std::ofstream(root / "Obj" / ("Unit_" + std::to_string(k) + ".o"));
  }
  fs::current_path(root);
  Start_Up::Start_Units();

  Time_Lookups("existing as written", Hit_Rounds,
               [](int k) { return "Obj/Unit_" + std::to_string(k) + ".o"; }, true);
  Time_Lookups("found case-blind", Hit_Rounds,
               [](int k) { return "obj/unit_" + std::to_string(k) + ".O"; }, true);
  Time_Lookups("matching nothing", Miss_Rounds,
               [](int k) { return "obj/unit_" + std::to_string(k) + ".d"; }, false);

  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < Miss_Rounds; ++k) {
    const int file = Host::Create_File("obj/new_" + std::to_string(k) + ".o");
    if (file >= 0) Host::Close_File(file);
  }
  Report("new files created case-blind", Miss_Rounds / Seconds_Since(start), "files/s");
  Report("entries in the directory", Entry_Total, "entries");

  fs::current_path(root.parent_path());
  fs::remove_all(root);
  return 0;
}
