#include "core/table.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "core/debug_switches.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "support/descriptor_capture.hpp"
#include "support/local_table.hpp"

// The allocation-failure tests need malloc to answer "no" rather than the sanitizer to stop
// the program when a build uses one.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using Test_Support::Descriptor_Capture;

struct String_Entry {
  std::int32_t First_Code;
  std::int32_t Length;
};

using Test_Support::Local_Table;

// Text written to standard error, without the notes that a sanitizer adds when an
// allocation fails (lines that begin "==" and a process number).
std::string Without_Sanitizer_Notes(const std::string& Text) {
  std::string kept;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find('\n', start);
    end = end == std::string::npos ? Text.size() : end + 1;
    const std::string line = Text.substr(start, end - start);
    const bool note = line.size() > 2 && line.compare(0, 2, "==") == 0 &&
                      line.find("==", 2) != std::string::npos && std::isdigit(static_cast<unsigned char>(line[2]));
    if (!note) kept += line;
    start = end;
  }
  return kept;
}

// The lengths an instance passes through while it is advanced one element at a time up to
// Last, the initial length included.
template <typename T>
std::vector<std::int32_t> Lengths_Up_To(Table::Instance<T>& Instance, std::int32_t Last) {
  std::vector<std::int32_t> lengths{Instance.Length()};
  while (Instance.Last_Index() < Last) {
    Instance.Advance();
    if (Instance.Length() != lengths.back()) lengths.push_back(Instance.Length());
    EXPECT_EQ(Instance.Max(), Instance.First() + Instance.Length() - 1);
  }
  return lengths;
}

TEST(Table, EmptyInstanceEndsBeforeItsFirstIndex) {
  Local_Table<String_Entry> strings("Strings", 400000001, 500, 150);
  EXPECT_EQ(strings.Last_Index(), 400000000);
  EXPECT_EQ(strings.Length(), 0);
  EXPECT_EQ(strings.Storage(), nullptr);
  strings.Reset();
  EXPECT_EQ(strings.Last_Index(), 400000000);
  EXPECT_EQ(strings.Length(), 500);
  EXPECT_EQ(strings.Max(), 400000500);
  EXPECT_NE(strings.Storage(), nullptr);
}

TEST(Table, DoublingTableGrowsWhenTheFirstIndexBeyondItIsUsed) {
  Local_Table<char> chars("Name_Chars", 0, 50000, 100);
  chars.Reset();
  chars.Set_Last_Index(49999);
  EXPECT_EQ(chars.Length(), 50000);
  chars.Advance();
  EXPECT_EQ(chars.Last_Index(), 50000);
  EXPECT_EQ(chars.Length(), 100000);
  chars.Set_Last_Index(99999);
  EXPECT_EQ(chars.Length(), 100000);
  chars.Push('x');
  EXPECT_EQ(chars.Length(), 200000);
  EXPECT_EQ(chars[100000], 'x');
}

TEST(Table, GrowthSequences) {
  Local_Table<String_Entry> strings("Strings", 400000001, 500, 150);
  strings.Reset();
  EXPECT_EQ(Lengths_Up_To(strings, 400000001 + 1250), (std::vector<std::int32_t>{500, 1250, 3125}));

  Local_Table<int> half("Half", 1, 10, 50);
  half.Reset();
  EXPECT_EQ(Lengths_Up_To(half, 40), (std::vector<std::int32_t>{10, 15, 22, 33, 49}));

  Local_Table<int> doubling("Doubling", 0, 2, 100);
  doubling.Reset();
  EXPECT_EQ(Lengths_Up_To(doubling, 8), (std::vector<std::int32_t>{2, 4, 8, 16}));

  Local_Table<int> elevenfold("Elevenfold", 0, 1000, 1000);
  elevenfold.Reset();
  EXPECT_EQ(Lengths_Up_To(elevenfold, 11000), (std::vector<std::int32_t>{1000, 11000, 121000}));
}

TEST(Table, OneJumpCoversAFarIndexInWholeSteps) {
  Local_Table<int> half("Half", 1, 10, 50);
  half.Reset();
  half.Set_Last_Index(40);  // 15, 22, 33 are passed through without storage of their own
  EXPECT_EQ(half.Length(), 49);
  EXPECT_EQ(half.Max(), 49);
}

// A length that a percentage step leaves unchanged (1 x 150 / 100 = 1) still grows, by one
// element a step, instead of looping for ever.
TEST(Table, SmallTablesWithSmallPercentagesStillGrow) {
  Local_Table<int> tiny("Tiny", 1, 1, 50);
  tiny.Reset();
  EXPECT_EQ(Lengths_Up_To(tiny, 5), (std::vector<std::int32_t>{1, 2, 3, 4, 6}));

  Local_Table<int> none("None", 0, 0, 100);
  none.Reset();
  EXPECT_EQ(none.Length(), 0);
  none.Push(7);
  EXPECT_EQ(none.Length(), 1);
  EXPECT_EQ(none[0], 7);
}

// Growth starts from the unscaled initial length when the table is shorter, and always
// takes at least one step from there.
TEST(Table, GrowthAfterTrimStartsFromTheInitialLength) {
  Local_Table<int> half("Half", 1, 10, 50);
  half.Reset();
  for (int i = 1; i <= 3; ++i) half.Push(i);
  half.Trim();
  EXPECT_EQ(half.Length(), 3);
  EXPECT_EQ(half.Max(), 3);
  half.Push(4);
  EXPECT_EQ(half.Length(), 15);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(half[i], i);
}

TEST(Table, SmallerLastIndexKeepsTheStorage) {
  Local_Table<int> table("Kept", 1, 10, 100);
  table.Reset();
  table.Set_Last_Index(20);
  int* const storage = table.Storage();
  const std::int32_t length = table.Length();
  table.Set_Last_Index(2);
  EXPECT_EQ(table.Last_Index(), 2);
  EXPECT_EQ(table.Length(), length);
  for (int i = 0; i < 18; ++i) table.Advance();
  EXPECT_EQ(table.Last_Index(), 20);
  EXPECT_EQ(table.Length(), length);
  EXPECT_EQ(table.Storage(), storage);
}

TEST(Table, PutAtMovesLastOnlyBeyondMax) {
  Local_Table<int> table("Put", 1, 10, 100);
  table.Reset();
  table.Push(1);
  table.Put_At(5, 55);  // between Last and Max
  EXPECT_EQ(table.Last_Index(), 1);
  EXPECT_EQ(table[5], 55);
  table.Put_At(10, 100);  // Max itself
  EXPECT_EQ(table.Last_Index(), 1);
  table.Put_At(11, 111);  // beyond Max
  EXPECT_EQ(table.Last_Index(), 11);
  EXPECT_EQ(table.Length(), 20);
  EXPECT_EQ(table[11], 111);
  EXPECT_EQ(table[5], 55);
  EXPECT_EQ(table[1], 1);
}

TEST(Table, ResetKeepsStorageAndContentsWhenTheLengthIsRight) {
  Local_Table<int> table("Again", 0, 10, 100);
  table.Reset();
  for (int i = 0; i < 5; ++i) table.Push(i * 11);
  int* const storage = table.Storage();
  table.Reset();
  EXPECT_EQ(table.Last_Index(), -1);
  EXPECT_EQ(table.Storage(), storage);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(storage[i], i * 11);

  table.Set_Last_Index(30);
  table.Reset();  // back to its initial length
  EXPECT_EQ(table.Length(), 10);
  EXPECT_EQ(table.Max(), 9);
}

TEST(Table, PushOfAnElementOfTheTableItselfSurvivesGrowth) {
  Local_Table<int> table("Self", 1, 2, 100);
  table.Reset();
  table.Push(42);
  table.Push(43);
  table.Push(table[1]);  // the reference dies when the storage moves
  EXPECT_EQ(table[3], 42);
}

TEST(Table, ScaleMultipliesTheInitialLength) {
  Options::Table_Scale = 3;
  Local_Table<int> table("Scaled", 1, 10, 50);
  table.Reset();
  EXPECT_EQ(table.Length(), 30);
  EXPECT_EQ(table.Max(), 30);
  table.Set_Last_Index(31);
  EXPECT_EQ(table.Length(), 45);  // from the current length, the larger one
  Options::Table_Scale = 1;
}

TEST(Table, AllocationTraceUnderDebugFlagD) {
  Local_Table<int> table("Traced", 1, 10, 50);
  table.Reset();
  Descriptor_Capture out(Host::Standard_Output);
  table.Set_Last_Index(11);  // no trace without the flag
  Debug_Switches::Set_Flag('d', true);
  table.Set_Last_Index(16);
  table.Set_Last_Index(40);  // one trace for one growth, however many steps it takes
  EXPECT_EQ(out.Finish(),
            "--> Allocating new Traced table, size = 22\n"
            "--> Allocating new Traced table, size = 49\n");
}

// An element so large that a few million of them exceed any address space.
struct Huge_Element {
  char bytes[1 << 20];
};

TEST(Table, ExhaustedMemoryIsReportedAndRaised) {
  Local_Table<Huge_Element> table("Huge", 1, 1, 100);
  table.Reset();
  Descriptor_Capture out(Host::Standard_Output);
  Descriptor_Capture err(Host::Standard_Error);
  Console_Out::Put_Text("before ");
  try {
    table.Set_Last_Index(1 << 30);
    ADD_FAILURE() << "no exception";
  } catch (const Types::Unrecoverable_Error& e) {
    EXPECT_EQ(e.Name(), "TYPES.UNRECOVERABLE_ERROR");
    EXPECT_NE(e.Message().find("Huge"), std::string::npos);
  }
  Console_Out::Put_Text_Line("after");
  EXPECT_EQ(Without_Sanitizer_Notes(err.Finish()), "available memory exhausted\n");
  EXPECT_EQ(out.Finish(), "before after\n");
  // The instance is as it was before the failed growth.
  EXPECT_EQ(table.Last_Index(), 0);
  EXPECT_EQ(table.Length(), 1);
  EXPECT_EQ(table.Max(), 1);
}

TEST(Table, ExhaustedMemoryOnFirstAllocation) {
  Local_Table<Huge_Element> table("Huge_Start", 0, 1 << 30, 100);
  Descriptor_Capture err(Host::Standard_Error);
  EXPECT_THROW(table.Reset(), Types::Unrecoverable_Error);
  EXPECT_EQ(Without_Sanitizer_Notes(err.Finish()), "available memory exhausted\n");
  EXPECT_EQ(table.Length(), 0);
}

// A 32-bit product of length and percentage overflows long before the table is large; the
// growth of a +1000 % table to tens of millions of entries shows it. At the top of the
// index range the length stops at the largest index, and one more element is exhausted
// memory rather than a wrapped index.
TEST(Table, LargeGrowthIsComputedWithoutOverflow) {
  Local_Table<char> large("Large", 1, 10, 1000);
  large.Reset();
  large.Set_Last_Index(20000000);  // 10, 110, ... 17715610, then 17715610 x 1100 / 100
  EXPECT_EQ(large.Length(), 194871710);
  EXPECT_EQ(large.Max(), 194871710);
  large.Dispose();

  Local_Table<char> high("High", 2000000000, 10, 1000);
  high.Reset();
  high.Set_Last_Index(INT32_MAX);
  EXPECT_EQ(high.Max(), INT32_MAX);
  EXPECT_EQ(high.Length(), INT32_MAX - 2000000000 + 1);
  Descriptor_Capture err(Host::Standard_Error);
  EXPECT_THROW(high.Advance(), Types::Unrecoverable_Error);
  EXPECT_EQ(Without_Sanitizer_Notes(err.Finish()), "available memory exhausted\n");
  EXPECT_EQ(high.Last_Index(), INT32_MAX);
}

TEST(Table, LockedTableMustNotGrow) {
  Local_Table<int> table("Locked", 1, 4, 100);
  table.Reset();
  table.Set_Locked(true);
  for (int i = 1; i <= 4; ++i) table.Push(i);  // within its storage a locked table is usable
  EXPECT_THROW(table.Push(5), Types::Assert_Failure);
  EXPECT_EQ(table.Last_Index(), 4);
  EXPECT_THROW(table.Set_Last_Index(5), Types::Assert_Failure);
  table.Reset();
  EXPECT_FALSE(table.Locked());
  table.Set_Last_Index(5);
  EXPECT_EQ(table.Length(), 8);
}

TEST(Table, DetachReattachAndDispose) {
  Local_Table<int> table("Moved", 1, 4, 100);
  table.Reset();
  for (int i = 1; i <= 6; ++i) table.Push(i * 10);
  const Table::Saved_Table<int> saved = table.Detach();
  EXPECT_EQ(saved.Last, 6);
  EXPECT_EQ(saved.Max, 8);
  EXPECT_EQ(table.Last_Index(), 0);
  EXPECT_EQ(table.Length(), 4);
  EXPECT_NE(table.Storage(), saved.Storage);
  table.Push(99);
  table.Reattach(saved);
  EXPECT_EQ(table.Last_Index(), 6);
  EXPECT_EQ(table.Length(), 8);
  EXPECT_EQ(table[6], 60);

  table.Dispose();
  EXPECT_EQ(table.Length(), 0);
  EXPECT_EQ(table.Storage(), nullptr);
  EXPECT_EQ(table.Last_Index(), 0);
  table.Push(5);  // allocates afresh rather than writing through the freed block
  EXPECT_EQ(table[1], 5);
  EXPECT_GE(table.Length(), 1);
}

TEST(Table, LoadCountMakesRoomForExactlyThatMany) {
  Local_Table<int> table("Loaded", 1, 4, 100);
  table.Reset();
  table.Load_Count(7);
  EXPECT_EQ(table.Last_Index(), 7);
  EXPECT_EQ(table.Max(), 7);
  EXPECT_EQ(table.Length(), 7);
}

}  // namespace
