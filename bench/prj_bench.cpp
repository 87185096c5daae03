// Hashes one hundred thousand names of the shapes a build meets with the project units'
// name hash, then fills and reads a name-keyed table with them, and prints the rates and
// how evenly the names spread over the 2048 buckets. Names that differ only in their digits
// crowd a few buckets, since each character moves the sum only three bits. A figure to
// watch, never a pass or fail.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"

namespace {

constexpr int Name_Total = 100000;
constexpr int Rounds = 100;

std::vector<Namet::Name_Ref> Make_Names() {
  static const char* const Shapes[] = {"n%d", "unit_%d", "lib_dir_%d_obj", "file_%d.c",
                                       "src/dir%d/main.c"};
  std::vector<Namet::Name_Ref> names;
  names.reserve(Name_Total);
  char text[64];
  for (int k = 0; k < Name_Total; ++k) {
    std::snprintf(text, sizeof text, Shapes[k % 5], k);
    names.push_back(Namet::Intern(text));
  }
  return names;
}

double Seconds_Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void Report(const char* Label, double Value, const char* Unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%-32s %14.1f %s", Label, Value, Unit);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  Start_Up::Start_Units();
  Namet::Setup();
  const std::vector<Namet::Name_Ref> names = Make_Names();

  std::array<int, Prj::Name_Hash_Bucket_Count> counts{};
  auto start = std::chrono::steady_clock::now();
  long sum = 0;
  for (int round = 0; round < Rounds; ++round) {
    for (Namet::Name_Ref n : names) sum += Prj::Name_Hash(n);
  }
  const double hash_seconds = Seconds_Since(start);
  for (Namet::Name_Ref n : names) ++counts[static_cast<std::size_t>(Prj::Name_Hash(n))];
  double probes = 0;
  for (int c : counts) probes += static_cast<double>(c) * (c + 1) / 2;

  Prj::Name_Hash_Table<std::int32_t> table;
  start = std::chrono::steady_clock::now();
  for (int k = 0; k < Name_Total; ++k) table.Set(names[static_cast<std::size_t>(k)], k + 1);
  const double set_seconds = Seconds_Since(start);
  start = std::chrono::steady_clock::now();
  long found = 0;
  for (int k = 0; k < Name_Total; ++k) {
    if (table.Get(names[static_cast<std::size_t>(k)]) == k + 1) ++found;
  }
  const double get_seconds = Seconds_Since(start);
  if (found != Name_Total || sum < 0) Console_Out::Put_Text_Line("lookups returned other values");

  Report("names hashed", static_cast<double>(Name_Total) * Rounds, "hashes");
  Report("hashing", Name_Total * Rounds / hash_seconds, "names/s");
  Report("table sets", Name_Total / set_seconds, "names/s");
  Report("table gets", Name_Total / get_seconds, "names/s");
  Report("largest bucket", *std::max_element(counts.begin(), counts.end()), "names");
  Report("smallest bucket", *std::min_element(counts.begin(), counts.end()), "names");
  Report("ideal bucket", static_cast<double>(Name_Total) / Prj::Name_Hash_Bucket_Count, "names");
  Report("average chain probes", probes / Name_Total, "probes per lookup");
  return 0;
}
