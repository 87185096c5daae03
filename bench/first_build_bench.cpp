// Times a first compile-only build ("zizerav -Proot.vok -c -q") of N C sources in one
// source directory into one object directory, at 2,000 and 20,000 sources by default, with
// a stand-in compiler that only writes the object and the dependency file it is asked for.
// Prints, per compile, the wall time and the processor time of the program itself: that of
// the whole run less what the stand-ins report of their own (which leaves the end of each
// stand-in process to the program's share, the same amount per compile). The program's
// own time per compile should not grow with the size of the folder. A figure to watch,
// never a pass or fail.
//
//   first_build_bench [N ...]
//
// The benchmark is its own stand-in: started under the name "kcc" it writes the file that
// follows "-o" and the one that "-Wp,-MD," names, as a kcc-like compiler would, and adds
// its own processor time to the log that the environment names.
#include <sys/resource.h>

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

namespace {

namespace fs = std::filesystem;

constexpr std::string_view Stand_In_Name = "kcc";
constexpr std::string_view Dependency_Switch = "-Wp,-MD,";
// The environment variable naming the file where each stand-in run adds its processor time
// in microseconds, one line each.
constexpr const char* Stand_In_Log_Variable = "ZIZERAV_FIRST_BUILD_STAND_IN_LOG";

// The processor time, user and system, of Who (RUSAGE_SELF or RUSAGE_CHILDREN), in seconds.
double Processor_Seconds(int Who) {
  struct rusage usage {};
  ::getrusage(Who, &usage);
  const auto seconds = [](const timeval& T) { return T.tv_sec + T.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The stand-in compiler: writes the object and the dependency file (a rule for the object
// on the source) that its arguments name. Status 1 when one cannot be written.
int Stand_In(int Count, char** Vector) {
  std::string object;
  std::string dependency;
  std::string source;
  for (int k = 1; k < Count; ++k) {
    const std::string_view argument(Vector[k]);
    if (argument == "-o" && k + 1 < Count) {
      object = Vector[++k];
    } else if (argument.starts_with(Dependency_Switch)) {
      dependency = argument.substr(Dependency_Switch.size());
    } else if (argument.ends_with(".c")) {
      source = argument;
    }
  }
  if (!object.empty() && !(std::ofstream(object) << "object\n")) return 1;
  if (!dependency.empty() && !(std::ofstream(dependency) << object << ": " << source << "\n")) {
    return 1;
  }
  if (const char* log = std::getenv(Stand_In_Log_Variable)) {
    std::ofstream(log, std::ios::app) << static_cast<long>(Processor_Seconds(RUSAGE_SELF) * 1e6)
                                      << "\n";
  }
  return 0;
}

// The processor seconds that the stand-ins wrote to Log, which then goes.
double Stand_In_Seconds(const fs::path& Log) {
  std::ifstream in(Log);
  double total = 0;
  for (long micro = 0; in >> micro;) total += micro / 1e6;
  in.close();
  fs::remove(Log);
  return total;
}

// Writes a tree of N sources in src/ and an empty obj/ below Root, with bin/kcc standing
// for the stand-in.
void Make_Tree(const fs::path& Root, int N, const fs::path& Self) {
  fs::remove_all(Root);
  fs::create_directories(Root / "src");
  fs::create_directories(Root / "obj");
  fs::create_directories(Root / "bin");
  fs::create_symlink(Self, Root / "bin" / std::string(Stand_In_Name));
  std::ofstream(Root / "root.vok") << "project Root is\n"
                                      "   for Languages use (\"c\");\n"
                                      "   for Source_Dirs use (\"src\");\n"
                                      "   for Object_Dir use \"obj\";\n"
                                      "end Root;\n";
  for (int k = 0; k < N; ++k) {
    std::ofstream(Root / "src" / ("file_" + std::to_string(k) + ".c")) << "int x_" << k << ";\n";
  }
}

template <typename... Values>
void Put_Line(const char* Format, Values... Figures) {
  char line[160];
  std::snprintf(line, sizeof line, Format, Figures...);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (fs::path(argv[0]).filename() == Stand_In_Name) return Stand_In(argc, argv);
  Console_Out::Initialize();
  std::vector<int> sizes;
  for (int k = 1; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
  if (sizes.empty()) sizes = {2000, 20000};
  const fs::path self = fs::canonical("/proc/self/exe");
  const fs::path root = fs::temp_directory_path() / "zizerav_first_build_bench";
  const fs::path saved = fs::current_path();
  const char* path = std::getenv("PATH");
  Host::Set_Env("PATH", (root / "bin").string() + ":" + (path ? path : ""));
  std::vector<double> own_per_compile;
  for (const int n : sizes) {
    Make_Tree(root, n, self);
    fs::current_path(root);
    const fs::path log = root / "stand_in.log";
    Host::Set_Env(Stand_In_Log_Variable, log.string());
    Console_Out::Flush();
    const double before = Processor_Seconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    const bool ended_well = Host::Run_Program(ZIZERAV_BINARY, {"-Proot.vok", "-c", "-q"});
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double own = (Processor_Seconds(RUSAGE_CHILDREN) - before - Stand_In_Seconds(log)) / n;
    own_per_compile.push_back(own);
    Put_Line("%6d sources: %8.1f us per compile, the program's own processor time %6.1f us", n,
             wall / n * 1e6, own * 1e6);
    if (!ended_well) Console_Out::Put_Text_Line("        (the run did not end with status 0)");
    fs::current_path(saved);
  }
  if (own_per_compile.size() > 1 && own_per_compile.front() > 0) {
    Put_Line("        own time per compile, last / first: %.2fx",
             own_per_compile.back() / own_per_compile.front());
  }
  fs::remove_all(root);
  Console_Out::Flush();
  return 0;
}
