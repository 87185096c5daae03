// Times the up-to-date test of a no-op run: 2,000 C sources, each with its object and a
// dependency file that names the source and 20 of 200 headers, all up to date. Prints
// milliseconds for the whole pass and microseconds per source, for a first pass (every
// header met for the first time in the run) and a second one. A header that many
// dependency files name is looked at once per run, so the time per source stays near the
// cost of reading its one dependency file. A figure to watch, never a pass or fail.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/generated_tree.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"

namespace {

using Bench_Tree::Source_Count;

// The records of the sources as the project check fills them.
std::vector<Prj::Foreign_Source> Records(const std::filesystem::path& Root) {
  std::vector<Prj::Foreign_Source> records;
  for (int k = 0; k < Source_Count; ++k) {
    const std::string base = Bench_Tree::Base_Name(k);
    Prj::Foreign_Source source;
    source.File = Namet::Intern(base + ".c");
    source.Path = Namet::Intern(
        Host::Normalize_Pathname((Root / "src" / (base + ".c")).string(), {}, false, true));
    source.Source_Stamp = Osint::Stamp_Of_File_Name(source.Path);
    source.Object_Name = Namet::Intern(base + ".o");
    source.Object_Stamp = Osint::Stamp_Of_File_Name(Namet::Intern(base + ".o"));
    source.Dep_Name = Namet::Intern(base + ".d");
    source.Dep_Stamp = Osint::Stamp_Of_File_Name(source.Dep_Name);
    records.push_back(source);
  }
  return records;
}

void Report(const char* Pass, int Stale, double Seconds) {
  char line[128];
  std::snprintf(line, sizeof line, "%s: %8.1f ms, %6.2f us per source (%d judged stale)",
                Pass, Seconds * 1e3, Seconds * 1e6 / Source_Count, Stale);
  Console_Out::Put_Text_Line(line);
}

void Time_Pass(const char* Pass, const std::vector<Prj::Foreign_Source>& Sources) {
  int stale = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const Prj::Foreign_Source& source : Sources) {
    if (Makevok::Source_Needs_Compiling(source)) ++stale;
  }
  Report(Pass, stale,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

int main() {
  const std::filesystem::path root = Bench_Tree::Make_Tree("zizerav-up-to-date-bench");
  const std::filesystem::path saved = std::filesystem::current_path();
  Start_Up::Start_Run();
  std::filesystem::current_path(root / "obj");
  const std::vector<Prj::Foreign_Source> sources = Records(root);
  Time_Pass("first pass ", sources);
  Time_Pass("second pass", sources);
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(root);
  Console_Out::Flush();
  return 0;
}
