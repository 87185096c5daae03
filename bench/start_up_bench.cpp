// The start of a run as a test, a benchmark or a fuzz target repeats it for each reading:
// the time per Start_Units, per Start_Run (the units and the set-up before the arguments),
// and per Start_Run after a reading that filled the tables (many names, a grown names index,
// mapping entries), so that a start costs what the last reading used and not what the tables
// can hold. Each figure is the mean of many starts in one process.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/fmap.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"

namespace {

// The mean time of Start over Count starts, each after Before (not timed).
template <typename B, typename S>
void Measure(const char* Label, int Count, B&& Before, S&& Start) {
  Start();  // the first start of a process does its one-time work
  std::chrono::steady_clock::duration total{};
  for (int i = 0; i < Count; ++i) {
    Before();
    const auto start = std::chrono::steady_clock::now();
    Start();
    total += std::chrono::steady_clock::now() - start;
  }
  const double us = std::chrono::duration<double, std::micro>(total).count();
  std::printf("%-32s %8d starts  %9.2f us/start\n", Label, Count, us / Count);
}

// What a large reading leaves: names enough to grow the index, and mapping entries.
void Fill_Tables() {
  for (int i = 0; i < 6000; ++i) {
    const std::string text = "name_" + std::to_string(i);
    const Namet::Name_Ref name = Namet::Intern(text);
    if (i % 10 == 0) Fmap::Add_Entry(name, name, name);
  }
}

}  // namespace

int main() {
  const auto nothing = [] {};
  Measure("Start_Units", 2000, nothing, [] { Start_Up::Start_Units(); });
  Measure("Start_Run", 2000, nothing, [] { Start_Up::Start_Run(); });
  Measure("Start_Run after a large reading", 500, Fill_Tables, [] { Start_Up::Start_Run(); });
  return 0;
}
