// Appending to a growable table: the time per Push and the number of reallocations, for a
// doubling table and a +50 % one. Growth by a percentage keeps appends amortised constant.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "core/table.hpp"

namespace {

void Measure(const char* Label, std::int32_t Growth, std::int32_t Count) {
  Table::Instance<std::int32_t> table("Bench", 1, 10, Growth);
  table.Reset();
  int reallocations = 0;
  std::int32_t length = table.Length();
  const auto start = std::chrono::steady_clock::now();
  for (std::int32_t i = 0; i < Count; ++i) {
    table.Push(i);
    if (table.Length() != length) {
      ++reallocations;
      length = table.Length();
    }
  }
  const auto stop = std::chrono::steady_clock::now();
  const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
  std::printf("%-10s %10d pushes  %6.2f ns/push  %3d reallocations  final length %d\n", Label,
              Count, ns / Count, reallocations, table.Length());
  table.Dispose();
}

}  // namespace

int main() {
  Measure("+100 %", 100, 10000000);
  Measure("+50 %", 50, 10000000);
  Measure("+1000 %", 1000, 10000000);
  return 0;
}
