/*
 * Pins file time stamps, conversions between codes and characters, and the names that exceptions
 * carry. A stamp is 14 characters, four for the year and two each for month, day, hour, minute and
 * second, so the tests compare with plain digit strings. Comparison is by a tolerance rule and not
 * by the text, which is why matching and ordering are checked together on each pair.
 */
#include "core/types.hpp"

#include <gtest/gtest.h>

namespace {

using Types::File_Stamp;

File_Stamp S(const char* Text) { return Types::Stamp_From_Text(Text); }

TEST(Stamps, ComposeGivesDigitGroupsInOrder) {
  EXPECT_EQ(Types::Stamp_Text(Types::Compose_Stamp(2007, 3, 9, 7, 5, 0)), "20070309070500");
  EXPECT_EQ(Types::Stamp_Text(Types::Compose_Stamp(12, 12, 31, 23, 59, 59)), "00121231235959");
}

// Every digit of every field lands in its place, with leading zeros; as no check is made, a
// year beyond four digits keeps its last four and a value below zero is not mended either.
TEST(Stamps, ComposeWritesEachDigitInItsPlace) {
  // Year 12345 keeps 2345. '/' is the character just before '0' in ASCII, so a field of -1 shows
  // as zeros ended by '0' - 1.
  const struct {
    int year, month, day, hour, minute, second;
    const char* text;
  } cases[] = {
      {0, 1, 1, 0, 0, 0, "00000101000000"},      {9, 10, 19, 9, 9, 9, "00091019090909"},
      {99, 11, 20, 10, 10, 10, "00991120101010"}, {999, 12, 29, 19, 49, 58, "09991229194958"},
      {1000, 2, 28, 20, 50, 59, "10000228205059"}, {9999, 12, 31, 23, 59, 60, "99991231235960"},
      {12345, 6, 7, 8, 9, 1, "23450607080901"},   {-1, 1, 1, 0, 0, -1, "000/010100000/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Types::Stamp_Text(
                  Types::Compose_Stamp(c.year, c.month, c.day, c.hour, c.minute, c.second)),
              c.text);
  }
}

TEST(Stamps, DigitsAndDecompose) {
  const File_Stamp s = S("20070309070512");
  // Positions count from 1: the pair at 1 is the century and the pair at 13 the seconds.
  EXPECT_EQ(Types::Stamp_Digits_At(s, 1), 20);
  EXPECT_EQ(Types::Stamp_Digits_At(s, 13), 12);
  const Types::Stamp_Parts p = Types::Decompose_Stamp(s);
  EXPECT_EQ(p.Year, 2007);
  EXPECT_EQ(p.Month, 3);
  EXPECT_EQ(p.Day, 9);
  EXPECT_EQ(p.Hour, 7);
  EXPECT_EQ(p.Minute, 5);
  EXPECT_EQ(p.Second, 12);
}

struct Comparison {
  const char* a;
  const char* b;
  // Exactly one of match, later and earlier holds for each pair.
  bool match;
  bool later;  // a later than b
  bool earlier;
};

// Stamps of the same day up to two seconds apart match, and the distance is in time, not in
// digits: 11:59:58 matches 12:00:00. Across midnight even one second makes a difference. Blank
// stamps match each other and come before a real one.
TEST(Stamps, TwoSecondSameDayRule) {
  const Comparison cases[] = {
      {"20240101120000", "20240101120000", true, false, false},
      {"20240101120000", "20240101120002", true, false, false},
      {"20240101120000", "20240101115958", true, false, false},
      {"20240101120003", "20240101120000", false, true, false},
      {"20240101120000", "20240101120003", false, false, true},
      {"20240102000000", "20240101235959", false, true, false},  // across midnight
      {"20240101235959", "20240102000000", false, false, true},
      {"20240101120001", "20230101120001", false, true, false},  // same time, other date
      {"              ", "              ", true, false, false},
      {"              ", "19800101000000", false, false, true},
      {"19800101000000", "              ", false, true, false},
  };
  for (const Comparison& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(Types::Stamps_Match(S(c.a), S(c.b)), c.match);
    EXPECT_EQ(Types::Stamp_Later(S(c.a), S(c.b)), c.later);
    EXPECT_EQ(Types::Stamp_Earlier(S(c.a), S(c.b)), c.earlier);
    // Plain negations, so a matching pair is both not later and not earlier.
    EXPECT_EQ(Types::Stamp_Not_Later(S(c.a), S(c.b)), !c.later);
    EXPECT_EQ(Types::Stamp_Not_Earlier(S(c.a), S(c.b)), !c.earlier);
  }
}

TEST(Codes, ByteAndTwoByteBounds) {
  EXPECT_TRUE(Types::Is_Byte_Code(255));
  EXPECT_FALSE(Types::Is_Byte_Code(256));
  EXPECT_TRUE(Types::Is_Two_Byte_Code(65535));
  EXPECT_FALSE(Types::Is_Two_Byte_Code(65536));
  // The unchecked conversion keeps the low eight bits: 0x141 becomes 0x41, 'A'. The checked ones
  // below throw for a code that is too large.
  EXPECT_EQ(Types::Char_Of_Code(0x141), 'A');
  EXPECT_EQ(Types::Checked_Char_Of_Code(233), static_cast<char>(233));
  EXPECT_THROW(Types::Checked_Char_Of_Code(256), Types::Assert_Failure);
  EXPECT_EQ(Types::Checked_Wide_Char_Of_Code(960), u'\u03C0');
  EXPECT_THROW(Types::Checked_Wide_Char_Of_Code(65536), Types::Assert_Failure);
}

TEST(Exceptions, CarryNameAndMessage) {
  try {
    // Caught through the base class, which must still give the name of the type thrown, in
    // capitals with its unit in front.
    throw Types::Unrecoverable_Error("table X");
  } catch (const Types::Named_Exception& e) {
    EXPECT_EQ(e.Name(), "TYPES.UNRECOVERABLE_ERROR");
    EXPECT_EQ(e.Message(), "table X");
  }
}

}  // namespace
