// Parses project files of many variable declarations, at project level and in a package,
// and prints the time per reading and per declaration for growing counts. Each declaration
// looks its name up in its scope first, so the time per declaration should stay flat as
// the count grows. A figure to watch, never a pass or fail.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/console_out.hpp"
#include "driver/start_up.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-tree.hpp"

namespace {

constexpr int Counts[] = {10000, 20000, 40000, 80000};

// Count declarations: three quarters at project level, the rest in a package, each
// referring to the one declared before it.
std::string Make_Text(int Count) {
  std::string text = "project Big is\n   V0 := \"v\";\n";
  const int in_project = Count / 4 * 3;
  char line[128];
  for (int k = 1; k < in_project; ++k) {
    std::snprintf(line, sizeof line, "   V%d := V%d & \"-%d\";\n", k, k - 1, k);
    text += line;
  }
  text += "   package Compiler is\n      P0 := \"p\";\n";
  for (int k = 1; k < Count - in_project; ++k) {
    std::snprintf(line, sizeof line, "      P%d := P%d & V%d;\n", k, k - 1, k % in_project);
    text += line;
  }
  text += "   end Compiler;\nend Big;\n";
  return text;
}

void Report(int Count, double Seconds) {
  char line[128];
  std::snprintf(line, sizeof line, "%6d declarations %10.3f s %10.2f us per declaration", Count,
                Seconds, Seconds * 1e6 / Count);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() / ("zizerav_decls_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  int status = 0;
  for (const int count : Counts) {
    {
      std::ofstream out("big.vok", std::ios::binary);
      out << Make_Text(count);
    }
    Start_Up::Start_Run();
    Prj::Externals::Replace_Project_Path(".");
    Prj::Tree::Syntax_Tree tree;
    Prj::Tree::Init_Tree(tree);
    const auto start = std::chrono::steady_clock::now();
    const Prj::Tree::Tree_Node_Ref project =
        Prj::Part::Parse_Root_Project(tree, "big.vok", false, {}, false);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (project == Prj::Tree::No_Tree_Node) status = 1;
    Report(count, seconds);
  }
  Console_Out::Flush();
  fs::current_path(previous);
  fs::remove_all(dir);
  return status;
}
