// Reads generated project trees the way a run reads its project and prints how long the
// reading takes at 100, 1,000 and 10,000 projects: milliseconds per reading and per project.
// Every project has its own directory with a source directory of ten C sources and the
// languages ("c"); project i imports projects 2i+1 and 2i+2, and a project without those
// imports the two base projects, which import nothing. A figure to watch, never a pass or
// fail; the target is 1,000 projects in 50 ms and growth no worse than linear.
//
//   prj_load_bench [N ...]     (default: 100 1000 10000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-load.hpp"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                               "linker"};
constexpr int Sources_Per_Project = 10;

std::string Project_Name(int I) { return "p" + std::to_string(I); }

void Write(const fs::path& Path, const std::string& Text) {
  std::ofstream(Path, std::ios::binary) << Text;
}

void Write_Project(const fs::path& Root, const std::string& Name,
                   const std::vector<std::string>& Imports) {
  const fs::path directory = Root / Name;
  fs::create_directories(directory / "src");
  std::string text;
  for (const std::string& imported : Imports) {
    text += "with \"../" + imported + "/" + imported + ".vok\";\n";
  }
  text += "project " + Name + " is\n   for Languages use (\"c\");\n"
          "   for Source_Dirs use (\"src\");\nend " + Name + ";\n";
  Write(directory / (Name + ".vok"), text);
  for (int s = 0; s < Sources_Per_Project; ++s) {
    Write(directory / "src" / (Name + "_" + std::to_string(s) + ".c"),
          "int f" + std::to_string(s) + "(void) { return " + std::to_string(s) + "; }\n");
  }
}

// The tree of N projects below Root; the root project is p0.
void Generate(const fs::path& Root, int N) {
  fs::remove_all(Root);
  for (int i = 0; i < N; ++i) {
    std::vector<std::string> imports;
    for (int child = 2 * i + 1; child <= 2 * i + 2; ++child) {
      imports.push_back(child < N ? Project_Name(child) : "base" + std::to_string(child % 2));
    }
    Write_Project(Root, Project_Name(i), imports);
  }
  Write_Project(Root, "base0", {});
  Write_Project(Root, "base1", {});
}

// One reading as a run does it, from the start-up on; its time in milliseconds.
double Read_Once(const fs::path& Root, bool& Ok) {
  Prj::Project_Tables tables;
  Start_Up::Start_Run(&tables);
  const std::string root_file = (Root / "p0" / "p0.vok").string();
  const auto start = std::chrono::steady_clock::now();
  const Prj::Project_Ref project = Prj::Load::Parse_And_Process(tables, root_file, Build_Packages);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  Ok = project != Prj::No_Project;
  return ms;
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  std::vector<int> sizes;
  for (int a = 1; a < Argument_Count; ++a) sizes.push_back(std::atoi(Arguments[a]));
  if (sizes.empty()) sizes = {100, 1000, 10000};
  const fs::path root = fs::temp_directory_path() / "zizerav_prj_load_bench";
  double previous = 0;
  int previous_n = 0;
  for (const int n : sizes) {
    Generate(root, n);
    const int runs = n <= 100 ? 20 : n <= 1000 ? 5 : 2;
    double best = 0;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
      bool run_ok = false;
      const double ms = Read_Once(root, run_ok);
      ok = ok && run_ok;
      if (r == 0 || ms < best) best = ms;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%6d projects: %9.2f ms per reading, %7.4f ms per project%s",
                  n + 2, best, best / (n + 2), ok ? "" : "  (the reading failed)");
    Console_Out::Use_Standard_Output();
    Console_Out::Put_Text_Line(line);
    if (previous_n > 0) {
      std::snprintf(line, sizeof line, "        %d / %d: %.1fx", n, previous_n, best / previous);
      Console_Out::Put_Text_Line(line);
    }
    Console_Out::Flush();
    previous = best;
    previous_n = n;
  }
  fs::remove_all(root);
  return 0;
}
