#include "core/open_table.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// A key, its bits and a value; key 0 marks a free slot, value 0 a key forgotten.
struct Slot {
  std::uint32_t Key = 0;
  std::uint64_t Bits = 0;
  std::int32_t Value = 0;
};
struct Traits {
  static bool Is_Free(const Slot& S) { return S.Key == 0; }
  static bool Is_Live(const Slot& S) { return S.Value != 0; }
  static std::uint64_t Bits_Of(const Slot& S) { return S.Bits; }
};
using Table = Open_Table::Table<Slot, Traits>;

constexpr std::size_t Fewest = 8;

// Keys of three kinds of bits, so that most share a first slot with others and are found
// only past them, and many runs wrap from the last slot to the first.
std::uint64_t Crowded_Bits(std::uint32_t Key) {
  return Key % 3 == 0 ? ~std::uint64_t{0} : Key % 3 == 1 ? 0 : std::uint64_t{1} << 63;
}

auto Holds(std::uint32_t Key) {
  return [Key](const Slot& S) { return S.Key == Key; };
}

template <typename Any_Table>
void Set(Any_Table& T, std::uint32_t Key, std::int32_t Value) {
  Slot& slot = T.Slot_For(Crowded_Bits(Key), Holds(Key));
  const bool is_new = Traits::Is_Free(slot);
  slot = {Key, Crowded_Bits(Key), Value};
  if (is_new) T.Filled(slot);
}

template <typename Any_Table>
std::int32_t Get(const Any_Table& T, std::uint32_t Key) {
  const Slot* slot = T.Find(Crowded_Bits(Key), Holds(Key));
  return slot == nullptr ? 0 : slot->Value;
}

TEST(OpenTable, CrowdedKeysAreFoundPastEachOtherThroughGrowthAndStayAtMostHalfFull) {
  Table table(Fewest);
  EXPECT_EQ(Get(table, 5), 0);
  EXPECT_EQ(table.Slot_Count(), 0u);  // nothing made before the first key
  for (std::uint32_t k = 1; k <= 200; ++k) {
    Set(table, k, static_cast<std::int32_t>(k) * 10);
    EXPECT_LE(2 * table.Used(), table.Slot_Count()) << k;
  }
  Set(table, 7, 77);  // the same key replaced, not entered twice
  EXPECT_EQ(table.Used(), 200u);
  for (std::uint32_t k = 1; k <= 200; ++k) {
    EXPECT_EQ(Get(table, k), k == 7 ? 77 : static_cast<std::int32_t>(k) * 10) << k;
  }
  EXPECT_EQ(Get(table, 201), 0);
}

// A table that may be three quarters full doubles only past that, keys crowded as above
// are found through its longer probes, and room reserved counts its fuller slots.
struct Fuller_Traits : Traits {
  static constexpr std::size_t Fullest_Eighths = 6;
};

TEST(OpenTable, AFullerTableGrowsOnlyPastItsShareAndFindsItsKeys) {
  Open_Table::Table<Slot, Fuller_Traits> table(Fewest);
  for (std::uint32_t k = 1; k <= 6; ++k) Set(table, k, static_cast<std::int32_t>(k));
  EXPECT_EQ(table.Slot_Count(), Fewest);  // six of eight
  Set(table, 7, 7);
  EXPECT_EQ(table.Slot_Count(), 2 * Fewest);
  for (std::uint32_t k = 8; k <= 300; ++k) {
    Set(table, k, static_cast<std::int32_t>(k));
    EXPECT_LE(8 * table.Used(), 6 * table.Slot_Count()) << k;
  }
  for (std::uint32_t k = 1; k <= 300; ++k) EXPECT_EQ(Get(table, k), static_cast<std::int32_t>(k));
  EXPECT_EQ(Get(table, 301), 0);
  Open_Table::Table<Slot, Fuller_Traits> reserved(Fewest);
  reserved.Reserve(96);
  EXPECT_EQ(reserved.Slot_Count(), 128u);  // 96 is three quarters of 128
}

TEST(OpenTable, GrowthDropsTheSlotsNoLongerLiveAndKeepsTheKeysBeyondThem) {
  Table table(Fewest);
  for (std::uint32_t k = 1; k <= 3; ++k) Set(table, k, 1);
  Set(table, 3, 0);  // forgotten: its slot keeps the probe going to what lies past it
  Set(table, 6, 6);
  EXPECT_EQ(Get(table, 6), 6);
  table.Reserve(100);
  EXPECT_GE(table.Slot_Count(), 200u);
  EXPECT_EQ(table.Used(), 3u);  // 1, 2, 6
  EXPECT_EQ(table.Find(Crowded_Bits(3), Holds(3)), nullptr);
  EXPECT_EQ(Get(table, 6), 6);
  const std::size_t reserved = table.Slot_Count();
  for (std::uint32_t k = 10; k < 100; ++k) Set(table, k, 1);
  EXPECT_EQ(table.Slot_Count(), reserved);  // what was reserved for took no growth
}

TEST(OpenTable, ClearingKeepsBusySlotsAndGivesSparseOnesBack) {
  Table table(Fewest);
  for (std::uint32_t k = 1; k <= 40; ++k) Set(table, k, 1);
  const std::size_t grown = table.Slot_Count();
  table.Clear();
  EXPECT_EQ(table.Slot_Count(), grown);
  EXPECT_EQ(table.Used(), 0u);
  for (std::uint32_t k = 1; k <= 40; ++k) EXPECT_EQ(Get(table, k), 0) << k;
  for (std::uint32_t k = 1; k <= 20; ++k) Set(table, k, 5);  // the emptied slots take keys
  EXPECT_EQ(table.Slot_Count(), grown);
  for (std::uint32_t k = 1; k <= 40; ++k) EXPECT_EQ(Get(table, k), k <= 20 ? 5 : 0) << k;
  table.Clear();
  EXPECT_EQ(Get(table, 1), 0);
  Set(table, 1, 2);  // a few keys in many slots
  table.Clear();
  EXPECT_EQ(table.Slot_Count(), 0u);
  EXPECT_EQ(Get(table, 1), 0);
  Set(table, 1, 3);
  EXPECT_EQ(Get(table, 1), 3);
  table.Release();
  EXPECT_EQ(table.Slot_Count(), 0u);
  EXPECT_EQ(Get(table, 1), 0);
}

TEST(OpenTable, AResetComesBackToTheFewestSlotsAndKeysPutBackAtTheirPlacesAreFound) {
  Table table(Fewest);
  for (std::uint32_t k = 1; k <= 3; ++k) Set(table, k, static_cast<std::int32_t>(k));
  std::vector<std::pair<std::uint32_t, Slot>> saved;
  for (const std::uint32_t place : table.Used_Places()) saved.emplace_back(place, table.At(place));
  ASSERT_EQ(saved.size(), 3u);
  table.Reset();
  EXPECT_EQ(table.Slot_Count(), Fewest);
  EXPECT_EQ(Get(table, 1), 0);
  for (const auto& [place, slot] : saved) EXPECT_TRUE(table.Put_At(place, slot));
  EXPECT_FALSE(table.Put_At(saved[0].first, saved[0].second));  // taken
  EXPECT_FALSE(table.Put_At(static_cast<std::uint32_t>(Fewest), saved[0].second));  // beyond
  for (std::uint32_t k = 1; k <= 3; ++k) EXPECT_EQ(Get(table, k), static_cast<std::int32_t>(k));
  Set(table, 4, 4);
  EXPECT_EQ(table.Slot_Count(), Fewest);
  Set(table, 5, 5);  // more than half full: the table grows, the keys put back moving too
  EXPECT_EQ(table.Slot_Count(), 2 * Fewest);
  for (std::uint32_t k = 1; k <= 3; ++k) EXPECT_EQ(Get(table, k), static_cast<std::int32_t>(k));
  for (std::uint32_t k = 6; k <= 40; ++k) Set(table, k, 1);
  table.Reset();  // from many slots, back to the fewest
  EXPECT_EQ(table.Slot_Count(), Fewest);
  EXPECT_EQ(table.Used(), 0u);
  EXPECT_EQ(Get(table, 4), 0);
}

}  // namespace
