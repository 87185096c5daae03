// Reads generated project trees the way a run reads its project and prints how long the
// reading takes at 100, 1,000 and 10,000 projects: milliseconds per reading and per project.
// Every project has its own directory with a source directory of ten C sources and the
// languages ("c"); project i imports projects 2i+1 and 2i+2, and a project without those
// imports the two base projects, which import nothing. Then one project of 10,000 and of
// 100,000 declarations (variables, array elements and references to both), whose
// evaluation looks every name up. Figures to watch, never a pass or fail; the target is
// 1,000 projects in 50 ms and growth no worse than linear.
//
// Beside each reading the benchmark times the floor of this machine: the file-system
// calls alone that no reading of the tree can do without, with nothing done with their
// answers. Per project: list its directory (a missing candidate name and the absent
// object and dependency files are answered from it, on a file system that ignores case),
// open and read its project file, list its source directory, and take the status of each
// source (its time stamp goes into the store). A reading cannot be faster than its floor.
//
//   prj_load_bench [N ...]     (default: 100 1000 10000, then the declarations)
//   prj_load_bench decls       (the declarations alone)
//   prj_load_bench --keep DIR [--reading-only] N ...
//                              (the trees go to DIR/N and stay there, written only when
//                              missing, so that a profiler may watch the readings alone)
//
// The readings are timed in the benchmark's own process, the best of a few after each
// other, so that the tables, the heap and the caches of the process are warm. A run of
// the program reads its tree once, in a process of its own: its memory is fresh and each
// page it touches first costs a fault. So the same readings are also timed, with their
// best, each in a new process of the benchmark started for that reading alone.
//
// Without --keep the trees are written in a directory of the benchmark's own below
// $TMPDIR, removed at the end.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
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

// One project of Count declarations: variables, elements of an array in a package, and
// references to earlier ones of each.
void Generate_Declarations(const fs::path& Root, int Count) {
  fs::remove_all(Root);
  fs::create_directories(Root / "p0");
  std::string text = "project P0 is\n   for Source_Dirs use ();\n   package Compiler is\n";
  for (int i = 0; i < Count / 4; ++i) {
    const std::string n = std::to_string(i);
    text += "      for Switches (\"f" + n + ".c\") use (\"-" + n + "\");\n";
    text += "      for Default_Switches (\"l" + n + "\") use Compiler'Switches (\"f" + n + ".c\");\n";
  }
  text += "   end Compiler;\n";
  for (int i = 0; i < Count / 4; ++i) {
    const std::string n = std::to_string(i);
    text += "   V" + n + " := \"" + n + "\";\n   W" + n + " := V" + n + " & \"!\";\n";
  }
  text += "end P0;\n";
  Write(Root / "p0" / "p0.vok", text);
}

// Lists Directory to its end, as a case-blind look-up in it does.
void List_Directory(const std::string& Directory) {
  DIR* handle = ::opendir(Directory.c_str());
  if (handle == nullptr) return;
  while (::readdir(handle) != nullptr) {
  }
  ::closedir(handle);
}

// The floor of one reading of the tree of N projects below Root, in milliseconds.
double Floor_Once(const fs::path& Root, int N) {
  std::vector<std::string> names;
  for (int i = 0; i < N; ++i) names.push_back(Project_Name(i));
  names.push_back("base0");
  names.push_back("base1");
  const std::string root = Root.string() + "/";
  char text[4096];
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    const std::string directory = root + name + "/";
    List_Directory(directory);
    const int file = ::open((directory + name + ".vok").c_str(), O_RDONLY);
    if (file >= 0) {
      struct stat info;
      ::fstat(file, &info);
      while (::read(file, text, sizeof text) > 0) {
      }
      ::close(file);
    }
    List_Directory(directory + "src/");
    for (int s = 0; s < Sources_Per_Project; ++s) {
      struct stat info;
      ::stat((directory + "src/" + name + "_" + std::to_string(s) + ".c").c_str(), &info);
    }
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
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

// One reading of the tree below Root in a new process of this benchmark, started for it
// alone; its time in milliseconds, or a negative number when it failed.
double Read_In_Fresh_Process(const fs::path& Root) {
  int output[2];
  if (::pipe(output) != 0) return -1;
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_addclose(&actions, output[0]);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string root = Root.string();
  char* const argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>("--one-reading"),
                        const_cast<char*>(root.c_str()), nullptr};
  pid_t child = 0;
  const int spawned = ::posix_spawn(&child, self.c_str(), &actions, nullptr, argv, environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(output[1]);
  std::string text;
  char chunk[64];
  for (ssize_t got; spawned == 0 && (got = ::read(output[0], chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(output[0]);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
  return std::atof(text.c_str());
}

// A fresh directory of the benchmark's own below the temporary one, its name in lower case
// as the names of a tree on a case-blind host are (mkdtemp's would mix the cases): a path
// spelt otherwise on the disk than its folded form costs every look-up below it a
// case-blind search, which is not what the benchmark measures.
fs::path Make_Work_Directory() {
  constexpr std::string_view Letters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = "zizerav_prj_load_bench.";
    for (int k = 0; k < 8; ++k) name += Letters[random() % Letters.size()];
    const fs::path directory = fs::temp_directory_path() / name;
    if (::mkdir(directory.c_str(), 0700) == 0) return directory;
    if (errno != EEXIST) break;
  }
  std::perror("prj_load_bench: cannot make a temporary directory");
  std::exit(1);
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  std::vector<std::string_view> arguments(Arguments + 1, Arguments + Argument_Count);
  if (arguments.size() == 2 && arguments[0] == "--one-reading") {
    bool ok = false;
    const double ms = Read_Once(fs::path(arguments[1]), ok);
    std::printf("%.3f\n", ms);
    return ok ? 0 : 1;
  }
  fs::path kept;
  bool reading_only = false;
  while (!arguments.empty() && arguments.front().starts_with("--")) {
    if (arguments.front() == "--keep" && arguments.size() > 1) {
      kept = arguments[1];
      arguments.erase(arguments.begin(), arguments.begin() + 2);
    } else if (arguments.front() == "--reading-only") {
      reading_only = true;
      arguments.erase(arguments.begin());
    } else {
      std::fprintf(stderr, "usage: prj_load_bench [--keep DIR [--reading-only]] [N ...|decls]\n");
      return 2;
    }
  }
  const bool declarations_only = arguments.size() == 1 && arguments[0] == "decls";
  std::vector<int> sizes;
  for (std::size_t a = 0; a < arguments.size() && !declarations_only; ++a) {
    sizes.push_back(std::atoi(std::string(arguments[a]).c_str()));
  }
  if (sizes.empty() && !declarations_only) sizes = {100, 1000, 10000};
  const fs::path work = kept.empty() ? Make_Work_Directory() : kept;
  double previous = 0;
  int previous_n = 0;
  for (const int n : sizes) {
    const fs::path root = kept.empty() ? work / "tree" : work / std::to_string(n);
    if (kept.empty() || !fs::exists(root / "p0" / "p0.vok")) {
      Generate(root, n);
      // The tree just written goes to the disk before the timing, so that the readings do
      // not share the machine with its write-back.
      ::sync();
    }
    const int runs = n <= 100 ? 20 : n <= 1000 ? 5 : 2;
    double best = 0;
    bool ok = true;
    for (int r = 0; r < runs; ++r) {
      bool run_ok = false;
      const double ms = Read_Once(root, run_ok);
      ok = ok && run_ok;
      if (r == 0 || ms < best) best = ms;
    }
    double fresh = 0;
    for (int r = 0; r < runs && !reading_only; ++r) {
      const double ms = Read_In_Fresh_Process(root);
      ok = ok && ms >= 0;
      if (r == 0 || ms < fresh) fresh = ms;
    }
    double floor = 0;
    for (int r = 0; r < runs && !reading_only; ++r) {
      const double ms = Floor_Once(root, n);
      if (r == 0 || ms < floor) floor = ms;
    }
    char line[160];
    std::snprintf(line, sizeof line, "%6d projects: %9.2f ms per reading, %7.4f ms per project%s",
                  n + 2, best, best / (n + 2), ok ? "" : "  (the reading failed)");
    Console_Out::Use_Standard_Output();
    Console_Out::Put_Text_Line(line);
    if (!reading_only) {
      std::snprintf(line, sizeof line,
                  "        the machine's floor: %9.2f ms of file-system calls; reading / floor: %.1fx",
                  floor, best / floor);
      Console_Out::Put_Text_Line(line);
      std::snprintf(line, sizeof line,
                    "        each in a fresh process: %9.2f ms per reading; reading / floor: %.1fx",
                    fresh, fresh / floor);
      Console_Out::Put_Text_Line(line);
    }
    if (previous_n > 0) {
      std::snprintf(line, sizeof line, "        %d / %d: %.1fx", n, previous_n, best / previous);
      Console_Out::Put_Text_Line(line);
    }
    Console_Out::Flush();
    previous = best;
    previous_n = n;
  }
  if (arguments.empty() || declarations_only) {
    const fs::path root = work / "declarations";
    for (const int count : {10000, 100000}) {
      Generate_Declarations(root, count);
      bool ok = false;
      const double ms = Read_Once(root, ok);
      char line[160];
      std::snprintf(line, sizeof line, "%6d declarations: %9.2f ms per reading, %7.4f ms per 1,000%s",
                    count, ms, ms * 1000 / count, ok ? "" : "  (the reading failed)");
      Console_Out::Put_Text_Line(line);
      Console_Out::Flush();
    }
  }
  if (kept.empty()) fs::remove_all(work);
  return 0;
}
