// Times a no-op compile-only run of the built program ("zizerav -Proot.vok -c") over a
// generated tree of 2,000 C sources, each including 20 of 200 headers, whose objects and
// dependency files are all up to date: the reading of the project tree, the up-to-date
// test of every source and nothing else. Prints milliseconds per run, for the first run
// and the mean of the next ones, and what the runs wrote. A figure to watch, never a pass
// or fail.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/generated_tree.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"

namespace {

constexpr int Timed_Runs = 5;

// Runs the program once in the current directory; the seconds it took.
double Time_Run(bool& Ended_Well) {
  const auto start = std::chrono::steady_clock::now();
  Ended_Well = Host::Run_Program(ZIZERAV_BINARY, {"-Proot.vok", "-c"});
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(const char* What, double Seconds) {
  char line[128];
  std::snprintf(line, sizeof line, "%s: %8.1f ms per run", What, Seconds * 1e3);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  Console_Out::Initialize();
  const std::filesystem::path root = Bench_Tree::Make_Tree("zizerav-noop-compile-bench");
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(root);
  // A source judged stale would be compiled with the built adapters.
  const char* path = std::getenv("PATH");
  Host::Set_Env("PATH", std::string(ZIZERAV_ADAPTERS_DIR) + ":" + (path ? path : ""));
  bool ended_well = true;
  bool all_ended_well = true;
  Console_Out::Flush();
  Report("first run     ", Time_Run(ended_well));
  all_ended_well = ended_well;
  double total = 0;
  for (int run = 0; run < Timed_Runs; ++run) {
    total += Time_Run(ended_well);
    all_ended_well = all_ended_well && ended_well;
  }
  Report("following runs", total / Timed_Runs);
  if (!all_ended_well) Console_Out::Put_Text_Line("(a run did not end with status 0)");
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(root);
  Console_Out::Flush();
  return 0;
}
