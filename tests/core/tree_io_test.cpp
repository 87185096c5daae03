/*
 * Pins the byte form of the tree stream from both sides. Written_Tree runs a writing callback and
 * hands back the bytes, and Read_Tree feeds bytes to a reading callback, so the writer is held to
 * exact bytes, the reader to hand-made streams, and both to each other by round trips. Further
 * tests cover the trace lines, a full disk (in a child process, since the writer ends the program)
 * and tables stored through the same stream. Trace lines gather in the shared Hooked, which a test
 * must clear before it compares.
 */
#include "core/tree_io.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/host.hpp"
#include "core/table.hpp"
#include "support/descriptor_capture.hpp"
#include "support/local_table.hpp"
#include "support/tree_stream.hpp"

namespace {

using Test_Support::Read_Tree;
using Test_Support::Written_Tree;

using Bytes = std::vector<std::uint8_t>;

std::string As_Text(const Bytes& B) { return std::string(B.begin(), B.end()); }

Bytes Repeated(std::size_t N, std::uint8_t B) { return Bytes(N, B); }

// A is taken by value, so the caller's vector stays as it was and calls can be nested.
Bytes Joined(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// The four bytes of a word, least significant first.
Bytes Word(std::uint32_t N) {
  return {static_cast<std::uint8_t>(N), static_cast<std::uint8_t>(N >> 8),
          static_cast<std::uint8_t>(N >> 16), static_cast<std::uint8_t>(N >> 24)};
}

// The result includes the length word that Put_Block writes ahead of the codes.
std::string Compressed(const Bytes& Block) {
  return Written_Tree(
      [&] { Tree_IO::Put_Block(Block.data(), static_cast<std::int32_t>(Block.size())); });
}

std::vector<std::string> Hooked;
void Record(std::string_view Line) { Hooked.emplace_back(Line); }

// ---- The run-length code as a writer makes it ----

struct Compression_Case {
  const char* Name;
  Bytes Block;
  Bytes Codes;  // after the length word
};

// The top two bits of a code give its kind (00 literal bytes, 01 zeros, 10 blanks, 11 another
// repeated byte) and the low six bits a count, so one code covers at most 63 bytes. 100 zeros
// become 0x7F for 63, 0x64 for 36 and 0x01 0x00 for the last: 63 + 36 + 1 = 100. Three equal bytes
// are the shortest repeat, and three zeros alone are taken whole, while a longer run at the end
// leaves its last byte to a literal.
TEST(TreeIOBlocks, CompressesEveryRunAsTheCodeTableSays) {
  const Bytes literal64 = [] {
    // The values 100 to 163 differ from each other, so no repeat can form and the split at 63 is
    // due to the count alone; 163 is the byte left for the second run.
    Bytes b;
    for (int k = 0; k < 64; ++k) b.push_back(static_cast<std::uint8_t>(k + 100));
    return b;
  }();
  const std::vector<Compression_Case> cases = {
      {"100 zeros: two repeats, the last byte a literal",
       Repeated(100, 0),
       {0x7F, 0x64, 0x01, 0x00}},
      {"three zeros", Repeated(3, 0), {0x43}},
      {"four zeros: the last byte never joins a repeat", Repeated(4, 0), {0x43, 0x01, 0x00}},
      {"ten sevens and a one", Joined(Repeated(10, 7), {1}), {0xCA, 0x07, 0x01, 0x01}},
      {"five distinct bytes", {'A', 'B', 'C', 'D', 'E'}, {0x05, 'A', 'B', 'C', 'D', 'E'}},
      {"five blanks", Repeated(5, ' '), {0x84, 0x01, ' '}},
      {"two equal bytes stay literal", {9, 9}, {0x02, 9, 9}},
      {"an empty block", {}, {}},
      {"a literal run flushed before a repeat",
       Joined({'a', 'b'}, Repeated(5, 0)),
       {0x02, 'a', 'b', 0x44, 0x01, 0x00}},
      {"130 equal bytes: repeats of 63, 63 and 3, then the last byte",
       Repeated(130, 'x'),
       {0xFF, 'x', 0xFF, 'x', 0xC3, 'x', 0x01, 'x'}},
      {"64 distinct bytes: a literal run of 63, then one of 1", literal64,
       Joined(Joined({0x3F}, Bytes(literal64.begin(), literal64.begin() + 63)), {0x01, 163})},
  };
  for (const Compression_Case& c : cases) {
    // Each stream opens with the uncompressed size as a word, so the empty block is four zero
    // bytes and nothing more.
    EXPECT_EQ(Compressed(c.Block),
              As_Text(Joined(Word(static_cast<std::uint32_t>(c.Block.size())), c.Codes)))
        << c.Name;
  }
}

// ---- The run-length code as a reader takes it ----

struct Decoding_Case {
  const char* Name;
  Bytes Stream;
  // The size the caller asks for, which the reader compares with the length word in the stream.
  std::int32_t Length;
  Bytes Expected;  // empty with Fails
  bool Fails;
};

// The reader must also take codes that the writer's cases never show: counts of zero, and repeats
// of only two bytes such as 0x42 and 0x82. In the mixed case 1 + 2 + 2 + 3 bytes fill the block of
// 8 exactly. A code that would pass the end of the block, or a stream that stops early, is a
// format error.
TEST(TreeIOBlocks, DecodesEveryCodeAndRefusesWhatRunsPastTheBlock) {
  const std::vector<Decoding_Case> cases = {
      {"codes of n = 0 stand for nothing, 0xC0 still takes its byte",
       Joined(Word(3), {0x00, 0x40, 0x80, 0xC0, 'q', 0x43}),
       3,
       {0, 0, 0},
       false},
      {"literal, zeros, blanks and another byte",
       Joined(Word(8), {0x01, 'z', 0x42, 0x82, 0xC3, 'k'}),
       8,
       {'z', 0, 0, ' ', ' ', 'k', 'k', 'k'},
       false},
      {"a repeat longer than the block", Joined(Word(2), {0x43}), 2, {}, true},
      {"a literal run longer than the block", Joined(Word(1), {0x02, 'a', 'b'}), 1, {}, true},
      {"the stream ends inside a literal run", Joined(Word(3), {0x03, 'a'}), 3, {}, true},
      {"the stream ends before the repeated byte", Joined(Word(3), {0xC3}), 3, {}, true},
      {"the stream ends inside the length word", {0x03, 0x00}, 3, {}, true},
  };
  for (const Decoding_Case& c : cases) {
    // A guard byte after the area shows that no byte is stored past the block.
    Bytes area(static_cast<std::size_t>(c.Length) + 1, 0xEE);
    // Caught inside the callback, so that the exception does not unwind through Read_Tree and its
    // name can be checked as well.
    bool failed = false;
    Read_Tree(As_Text(c.Stream), [&] {
      try {
        Tree_IO::Get_Block(area.data(), c.Length);
      } catch (const Tree_IO::Tree_Format_Error& e) {
        failed = true;
        EXPECT_EQ(e.Name(), "TREE_IO.TREE_FORMAT_ERROR");
      }
    });
    EXPECT_EQ(failed, c.Fails) << c.Name;
    // Checked for good and bad streams alike: a run that is too long must be refused before it
    // touches the byte after the block.
    EXPECT_EQ(area.back(), 0xEE) << c.Name;
    if (!c.Fails) {
      EXPECT_EQ(Bytes(area.begin(), area.end() - 1), c.Expected) << c.Name;
    }
  }
}

// The stream says 5 bytes where the caller expects 3. The mismatch is told on the console and
// refused before any data is decoded: 0x45 would store five zeros, yet the area keeps its 0xEE
// throughout.
TEST(TreeIOBlocks, AStoredLengthOtherThanTheExpectedOneIsReportedAndRefused) {
  Console_Out::Install_Output_Hook(Record);
  Hooked.clear();
  Bytes area(4, 0xEE);
  Read_Tree(As_Text(Joined(Word(5), {0x45})),
            [&] { EXPECT_THROW(Tree_IO::Get_Block(area.data(), 3), Tree_IO::Tree_Format_Error); });
  EXPECT_EQ(Hooked,
            std::vector<std::string>{"==> transmitting, expected 3 bytes, found length = 5\n"});
  EXPECT_EQ(area, Repeated(4, 0xEE));
}

TEST(TreeIOBlocks, EveryBlockReadsBackAsWritten) {
  Bytes mixed;
  for (int k = 0; k < 20000; ++k) {
    // Seven zeros, then 28 bytes that step by 31, over and over, so zero repeats and literal runs
    // alternate through the whole block.
    mixed.push_back(static_cast<std::uint8_t>((k / 7) % 5 == 0 ? 0 : k * 31));
  }
  for (const Bytes& block : {mixed, Repeated(20000, ' '), Repeated(1, 0), Bytes{}}) {
    // Sized to the block, because Get_Block is told the length and does not find it out. For the
    // empty block the data pointer may be null, with a length of 0.
    Bytes back(block.size());
    Read_Tree(Compressed(block),
              [&] { Tree_IO::Get_Block(back.data(), static_cast<std::int32_t>(block.size())); });
    EXPECT_EQ(back, block);
  }
}

// ---- The other items ----

TEST(TreeIOItems, WordsFlagsCharactersAndTextsHaveTheirByteForms) {
  const std::string stream = Written_Tree([] {
    Tree_IO::Put_Word(0x12345678);
    Tree_IO::Put_Word(-2);
    Tree_IO::Put_Flag(true);
    Tree_IO::Put_Flag(false);
    Tree_IO::Put_Character('\xE9');
    Tree_IO::Put_Text("ab");
  });
  // A text carries its length twice: once as its own word and once as the length word of the block
  // that holds its characters. So "ab" is 2, 2, then a literal code of 2 and the letters. -2 is
  // written as its two's complement, 0xFFFFFFFE.
  EXPECT_EQ(stream,
            As_Text(Joined(Joined(Joined({0x78, 0x56, 0x34, 0x12}, Word(0xFFFFFFFE)), {1, 0, 0xE9}),
                           Joined(Joined(Word(2), Word(2)), {0x02, 'a', 'b'}))));
}

TEST(TreeIOItems, ItemsReadBackAcrossBufferBoundaries) {
  // Longer than two buffers, so that writing and reading both refill mid-item.
  std::string long_text;
  for (int k = 0; k < 3 * Tree_IO::Buffer_Size; ++k) {
    long_text.push_back(static_cast<char>('a' + k % 26));
  }
  // Both ends of the range and the values around zero, so that a lost sign or a dropped high byte
  // shows.
  const std::vector<std::int32_t> words = {INT32_MIN, -1, 0, 1, INT32_MAX};
  const std::string stream = Written_Tree([&] {
    for (std::int32_t w : words) Tree_IO::Put_Word(w);
    Tree_IO::Put_Text(long_text);
    Tree_IO::Put_Text("");
    Tree_IO::Put_Flag(true);
    Tree_IO::Put_Character('\0');
  });
  Read_Tree(stream, [&] {
    for (std::int32_t w : words) EXPECT_EQ(Tree_IO::Get_Word(), w);
    EXPECT_EQ(Tree_IO::Get_Text(), long_text);
    EXPECT_EQ(Tree_IO::Get_Text(), "");
    EXPECT_TRUE(Tree_IO::Get_Flag());
    EXPECT_EQ(Tree_IO::Get_Character(), '\0');
    // Nothing is left after the last item: the reader has used up exactly what was written, and
    // reading on is a format error.
    EXPECT_THROW(Tree_IO::Get_Word(), Tree_IO::Tree_Format_Error);
  });
}

TEST(TreeIOItems, MalformedItemsAreFormatErrors) {
  struct Case {
    const char* Name;
    Bytes Stream;
    std::function<void()> Read;
  };
  // The text of two lengths says 2 itself while its block says 3. In the last case both lengths
  // agree on 0x7FFFFFFF but a single code for 63 zeros follows, so the refusal has to come from
  // the end of the stream.
  const std::vector<Case> cases = {
      {"a flag of 2", {2}, [] { (void)Tree_IO::Get_Flag(); }},
      {"an empty stream", {}, [] { (void)Tree_IO::Get_Character(); }},
      {"a text of negative length", Word(0xFFFFFFFF), [] { (void)Tree_IO::Get_Text(); }},
      {"a text whose block holds another length", Joined(Word(2), Joined(Word(3), {0x43})),
       [] { (void)Tree_IO::Get_Text(); }},
      {"a text far longer than the stream",
       Joined(Word(0x7FFFFFFF), Joined(Word(0x7FFFFFFF), {0x7F})),
       [] { (void)Tree_IO::Get_Text(); }},
  };
  // Keeps the line about a wrong block length off the real console; its wording is checked
  // elsewhere.
  Console_Out::Install_Output_Hook(Record);
  for (const Case& c : cases) {
    bool failed = false;
    Read_Tree(As_Text(c.Stream), [&] {
      try {
        c.Read();
      } catch (const Tree_IO::Tree_Format_Error&) {
        // Only a format error counts. Anything else, such as a failed allocation for the huge
        // text, would escape and fail the test.
        failed = true;
      }
    });
    EXPECT_TRUE(failed) << c.Name;
  }
}

// ---- Traces ----

TEST(TreeIOTraces, DebugFlagFiveTracesEveryItemAndPiece) {
  Debug_Switches::Set_Flag('5', true);
  Console_Out::Install_Output_Hook(Record);
  Hooked.clear();
  // 2 + 4 + 3 + 4 = 13 bytes with one piece of each kind. The four sevens at the end split into a
  // repeat of 3 and a literal of 1, which gives the offsets 0, 2, 6, 9 and 12 in the trace.
  const Bytes block =
      Joined(Joined({'A', 'B'}, Repeated(4, 0)), Joined(Repeated(3, ' '), Repeated(4, 7)));
  const std::string stream = Written_Tree([&] {
    Tree_IO::Put_Word(-5);
    Tree_IO::Put_Flag(true);
    Tree_IO::Put_Character('x');
    Tree_IO::Put_Block(block.data(), static_cast<std::int32_t>(block.size()));
  });
  const std::vector<std::string> written = {"==> transmitting Int = -5\n",
                                            "==> transmitting Boolean = True\n",
                                            "==> transmitting Character = x\n",
                                            "==> transmitting 13 data bytes\n",
                                            "==>    uncompressed:  2, starting at 0\n",
                                            "==>    zeroes:        4, starting at 2\n",
                                            "==>    spaces:        3, starting at 6\n",
                                            "==>    other char:    3 (7), starting at 9\n",
                                            "==>    uncompressed:  1, starting at 12\n"};
  EXPECT_EQ(Hooked, written);
  // Tracing has moved console output to standard error.
  EXPECT_EQ(Console_Out::Current_Descriptor(), Host::Standard_Error);

  Hooked.clear();
  Bytes back(block.size());
  Read_Tree(stream, [&] {
    EXPECT_EQ(Tree_IO::Get_Word(), -5);
    EXPECT_TRUE(Tree_IO::Get_Flag());
    EXPECT_EQ(Tree_IO::Get_Character(), 'x');
    Tree_IO::Get_Block(back.data(), static_cast<std::int32_t>(back.size()));
  });
  // The reader traces the same lines as the writer, offsets included, so the two traces can be
  // compared line by line.
  EXPECT_EQ(Hooked, written);
  EXPECT_EQ(back, block);
}

TEST(TreeIOTraces, WithoutTheFlagNothingIsTraced) {
  Console_Out::Install_Output_Hook(Record);
  Hooked.clear();
  const std::string stream = Written_Tree([] {
    Tree_IO::Put_Word(1);
    Tree_IO::Put_Text("abc");
  });
  Read_Tree(stream, [] {
    (void)Tree_IO::Get_Word();
    (void)Tree_IO::Get_Text();
  });
  EXPECT_TRUE(Hooked.empty());
}

// ---- A full disk ----

TEST(TreeIOFailure, AShortWriteStopsWithTheDiskFullLineAndStatusTwo) {
  // Run in a child because the failure ends the process; only its exit status and its error output
  // can be examined.
  const Test_Support::Child_Outcome outcome = Test_Support::Run_In_Child([] {
    // Every write to this Linux device fails for want of space. Where it cannot be opened the
    // child leaves with 0, which the status check below reports.
    std::FILE* full = std::fopen("/dev/full", "w");
    if (full == nullptr) std::_Exit(0);
    Tree_IO::Open_For_Writing(::fileno(full));
    // One repeated letter shrinks to two bytes for each 63, so the codes may not fill even one
    // buffer and the failing write may come only in Finish_Writing.
    const std::string text(2 * Tree_IO::Buffer_Size, 'q');
    Tree_IO::Put_Block(text.data(), static_cast<std::int32_t>(text.size()));
    Tree_IO::Finish_Writing();
  });
  ASSERT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 2);
  EXPECT_EQ(outcome.Err, "fatal error: disk full\n");
}

// ---- Growable tables ----

struct Pair {
  // One element is 4 + 2 + 2 = 8 bytes, the size behind the block lengths in the malformed streams
  // below.
  std::int32_t A;
  std::int16_t B;
  std::int16_t C;
};

TEST(TreeIOTables, ATableReadsBackWithItsLastIndexAndStorageAtExactlyItsLength) {
  Test_Support::Local_Table<Pair> table("Pairs", 5, 4, 100);
  table.Reset();
  for (std::int16_t k = 0; k < 300; ++k) {
    // Up to 299000 in A, too much for 16 bits, and a negative C, so that a swapped or shortened
    // field shows.
    table.Push(Pair{k * 1000, k, static_cast<std::int16_t>(-k)});
  }
  const std::string stream = Written_Tree([&] { table.Store_In_Tree(); });

  Test_Support::Local_Table<Pair> back("Pairs", 5, 4, 100);
  back.Reset();
  Read_Tree(stream, [&] { back.Load_From_Tree(); });
  // Indexes start at 5, so 300 elements end at 304. This stops the test on failure, because the
  // loop below indexes up to there.
  ASSERT_EQ(back.Last_Index(), 304);
  // Loading leaves no spare room: the capacity ends at the last element.
  EXPECT_EQ(back.Max(), 304);
  EXPECT_EQ(back.Length(), 300);
  for (std::int32_t k = 5; k <= 304; ++k) {
    EXPECT_EQ(back[k].A, table[k].A);
    EXPECT_EQ(back[k].C, table[k].C);
  }
}

TEST(TreeIOTables, AMalformedTableStreamLeavesTheTableEmpty) {
  struct Case {
    const char* Name;
    Bytes Stream;
  };
  // The stream holds the last index and then the block. A last index of 0x0FFFFFFF means
  // 0x0FFFFFFB elements from 5 on, and 8 times that is 0x7FFFFFD8, so the lengths agree and only
  // the missing data can be refused. A last index of 5 means one element of 8 bytes, so a block of
  // 16 is wrong.
  const std::vector<Case> cases = {
      {"a last index below First - 1", Word(2)},
      {"more elements than a block can hold", Word(0x7FFFFFF0)},
      {"a block that claims far more than the stream holds",
       Joined(Word(0x0FFFFFFF), Joined(Word(0x7FFFFFD8), {0x7F}))},
      {"a block of another length", Joined(Word(5), Word(16))},
  };
  Console_Out::Install_Output_Hook(Record);
  for (const Case& c : cases) {
    Test_Support::Local_Table<Pair> table("Pairs", 5, 4, 100);
    table.Reset();
    // Gives the table something to lose, so that the final check proves the failed load emptied
    // it: 4 is First - 1, the last index of an empty table.
    table.Push(Pair{1, 2, 3});
    Read_Tree(As_Text(c.Stream),
              [&] { EXPECT_THROW(table.Load_From_Tree(), Tree_IO::Tree_Format_Error) << c.Name; });
    EXPECT_EQ(table.Last_Index(), 4) << c.Name;
  }
}

}  // namespace
