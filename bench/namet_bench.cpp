// Interns one million distinct names, then looks each up again, and prints the rates and the
// table memory per name. A figure to watch, never a pass or fail.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"

namespace {

constexpr int Name_Total = 1000000;

// Names shaped like those of a build: identifiers, unit names and short paths of varied
// lengths. The hash reads at most twelve positions, so long paths that differ only in
// their middle share a bucket; they are left out here, as they would measure one chain.
std::vector<std::string> Make_Names() {
  static const char* const Shapes[] = {"n%d", "unit_%d", "Lib_Dir_%d_obj", "file_%d.c",
                                       "src/dir%d/main.c"};
  std::vector<std::string> names;
  names.reserve(Name_Total);
  char text[64];
  for (int k = 0; k < Name_Total; ++k) {
    std::snprintf(text, sizeof text, Shapes[k % 5], k);
    names.emplace_back(text);
  }
  return names;
}

double Seconds_Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void Report(const char* Label, double Value, const char* Unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%-28s %14.1f %s", Label, Value, Unit);
  Console_Out::Put_Text_Line(line);
}

// Finding the k-th entry of a chain takes k probes.
double Average_Probes() {
  Namet::Link_Chains();
  double probes = 0;
  double entries = 0;
  for (Namet::Name_Ref head : Namet::Name_Hash_Buckets) {
    double n = 0;
    for (Namet::Name_Ref k = head; k != Namet::Null_Name_Ref;
         k = Namet::Name_Entries[k].Chain_Next) {
      ++n;
    }
    probes += n * (n + 1) / 2;
    entries += n;
  }
  return entries == 0 ? 0 : probes / entries;
}

}  // namespace

int main() {
  const std::vector<std::string> names = Make_Names();
  Start_Up::Start_Units();
  Namet::Setup();

  auto start = std::chrono::steady_clock::now();
  for (const std::string& n : names) Namet::Intern(n);
  const double intern_seconds = Seconds_Since(start);

  start = std::chrono::steady_clock::now();
  long found = 0;
  for (int k = 0; k < Name_Total; ++k) {
    if (Namet::Intern(names[k]) == Namet::First_Predefined_Name_Ref + k) ++found;
  }
  const double lookup_seconds = Seconds_Since(start);
  if (found != Name_Total) Console_Out::Put_Text_Line("lookups returned other references");

  const double bytes =
      static_cast<double>(Namet::Name_Entries.Length()) * sizeof(Namet::Name_Table_Entry) +
      static_cast<double>(Namet::Name_Chars.Length()) + sizeof(Namet::Name_Hash_Buckets);
  std::size_t text_bytes = 0;
  for (const std::string& n : names) text_bytes += n.size();

  Report("names interned", Name_Total, "names");
  Report("interning", Name_Total / intern_seconds, "names/s");
  Report("lookup of interned names", Name_Total / lookup_seconds, "names/s");
  Report("table memory per name", bytes / Namet::Name_Count(), "bytes");
  Report("average text length", static_cast<double>(text_bytes) / Name_Total, "bytes");
  Report("average chain probes", Average_Probes(), "probes per lookup");
  return 0;
}
