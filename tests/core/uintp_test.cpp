/*
 * Checks integers of unlimited size, passed around as handles, against 128-bit integers and known
 * digit strings. A value in the direct range is coded in its handle; others are digit vectors to
 * the base 32768 in the shared tables Uints and Udigits, with the sign on the first digit. Tests
 * turn a reference value into a handle, run the operation, turn the result back and compare, and
 * often check that it has its one canonical form. The fixture runs Initialize and then Reset
 * before each test, since the tables and caches outlive a test. Marks cut temporaries off the
 * tables, so their tests also watch the table ends.
 */
#include "core/uintp.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/types.hpp"

namespace {

using namespace Uintp;
using i128 = __int128;

// Independent reference values: 128-bit integers converted through digit vectors only.
Uint_Ref From_I128(i128 V) {
  const bool negative = V < 0;
  // Negated as an unsigned number, since the lowest i128 has no positive counterpart and negating
  // it would overflow.
  unsigned __int128 m = negative ? -static_cast<unsigned __int128>(V) : V;
  Digit_Vector digits;
  // Digits come out lowest first and go in at the front: 40000 gives 7232, then 1, hence {1,
  // 7232}. The loop runs once even for zero, which becomes {0}.
  do {
    digits.insert(digits.begin(), static_cast<std::int32_t>(m % Base));
    m /= Base;
  } while (m != 0);
  return Of_Digit_Vector(digits, negative);
}

i128 To_I128(Uint_Ref U) {
  const Digit_Vector d = To_Digit_Vector(U);
  const bool negative = d[0] < 0;
  i128 v = 0;
  // Only the first digit carries the sign, so it is made positive for the sum and the total is
  // negated at the end: {-1, 7232} is -(32768 + 7232) = -40000, where adding the digits as they
  // stand would give -25536. The value has to fit in 128 bits.
  for (std::size_t k = 0; k < d.size(); ++k) v = v * Base + (k == 0 && negative ? -d[0] : d[k]);
  return negative ? -v : v;
}

std::string Text(i128 V) {
  if (V == 0) return "0";
  const bool negative = V < 0;
  unsigned __int128 m = negative ? -static_cast<unsigned __int128>(V) : V;
  std::string s;
  while (m != 0) {
    s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  }
  return negative ? "-" + s : s;
}

bool In_Direct(i128 V) { return V >= Min_Direct && V <= Max_Direct; }

// A value in the direct range has a direct handle; any other has a table entry of at least
// two digits without a leading zero.
void Expect_Canonical(Uint_Ref U) {
  const Digit_Vector d = To_Digit_Vector(U);
  // The largest direct value, 1073676289, is {32766, 1}, so a longer vector cannot be direct. The
  // test also keeps To_I128 away from values too long for 128 bits.
  if (d.size() <= 2) {
    const i128 v = To_I128(U);
    if (In_Direct(v)) {
      EXPECT_TRUE(Is_Direct(U)) << Text(v);
      // A direct handle is the value plus the bias: 5 has the handle 600032773.
      EXPECT_EQ(U, static_cast<Uint_Ref>(v + Uint_Bias)) << Text(v);
      return;
    }
  }
  EXPECT_GE(U, Uint_Table_Start);
  EXPECT_GE(d.size(), 2u);
  EXPECT_NE(d[0], 0);
}

// The sign rule for a truncating division: a remainder is zero or has the sign of the dividend A.
bool Is_Zero_Or_Signed_Like(Uint_Ref R, Uint_Ref A) {
  return Equal_Int(R, 0) || Less_Int(R, 0) == Less_Int(A, 0);
}

class UintpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Initialize();
    // Makes the two 32-bit limits that Fits_Integer needs for table values, and empties the
    // integer cache so that no handle from an earlier test is found again.
    Reset();
  }
};

// Random operands biased towards the digits at the edges of the base.
class Value_Maker {
 public:
  // The seeds are fixed numbers, so a failing round comes back on the next run.
  explicit Value_Maker(std::uint64_t Seed) : rng_(Seed) {}

  // A magnitude of 1 .. Max_Digits base-32768 digits, with a random sign.
  Digit_Vector Digits(int Max_Digits) {
    static const std::int32_t Edges[] = {0, 1, 2, 16383, 16384, 32766, 32767};
    const int count = 1 + static_cast<int>(rng_() % static_cast<unsigned>(Max_Digits));
    Digit_Vector d(count);
    for (auto& digit : d) {
      // About a third of the digits come from the edge list; the 7 must match its length. The
      // first digit may be zero, so Of_Digit_Vector also gets vectors with leading zeros to strip.
      digit = rng_() % 3 == 0 ? Edges[rng_() % 7] : static_cast<std::int32_t>(rng_() % Base);
    }
    return d;
  }

  Uint_Ref Value(int Max_Digits) { return Of_Digit_Vector(Digits(Max_Digits), rng_() % 2 == 0); }

  // A signed value of at most Max_Bits bits. The length is drawn first and the 128 random bits are
  // shifted down to it, so short values are as frequent as long ones. The length is at least 1,
  // which keeps the shift below 128.
  i128 Reference(int Max_Bits) {
    const int bits = 1 + static_cast<int>(rng_() % static_cast<unsigned>(Max_Bits));
    unsigned __int128 m = (static_cast<unsigned __int128>(rng_()) << 64) | rng_();
    m >>= (128 - bits);
    // One value in four is a power of two or up to two below it, where carries and borrows run
    // furthest. With one bit, 1 - 2 wraps around and becomes -1 in the conversion below.
    if (rng_() % 4 == 0) m = (static_cast<unsigned __int128>(1) << (bits - 1)) - (rng_() % 3);
    const i128 v = static_cast<i128>(m);
    return rng_() % 2 == 0 ? v : -v;
  }

 private:
  std::mt19937_64 rng_;
};

// ---- Representation ----

TEST_F(UintpTest, DirectRangeHandles) {
  struct Case {
    std::int32_t value;
    Uint_Ref handle;  // 0: a table value
  };
  // The handle is 600032768 plus the value. For -32768 that sum would be 600000000, which is
  // Null_Uint_Ref, so the direct range stops at -32767. At the other end it stops at 1073676289,
  // which is 32767 * 32767.
  const Case cases[] = {
      {0, 600032768},          {1, 600032769},          {2, 600032770},
      {10, 600032778},         {16, 600032784},         {64, 600032832},
      {-1, 600032767},         {-32767, 600000001},     {-32768, 0},
      {32767, 600065535},      {32768, 600065536},      {1073676289, 1673709057},
      {1073676290, 0},         {-1073676289, 0},        {INT32_MIN, 0},
      {INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    const Uint_Ref u = Of_Integer(c.value);
    if (c.handle != 0) {
      EXPECT_EQ(u, c.handle) << c.value;
      EXPECT_TRUE(Is_Direct(u));
      EXPECT_EQ(Direct_Value(u), c.value);
    } else {
      EXPECT_GE(u, Uint_Table_Start) << c.value;
      EXPECT_FALSE(Is_Direct(u));
    }
    EXPECT_EQ(To_Integer(u), c.value);
    EXPECT_TRUE(Fits_Integer(u));
  }
  EXPECT_EQ(Null_Uint_Ref, 600000000);
  // The null handle passes for direct by its number alone, although it has no value; reading one
  // from it is an error, as a later test shows.
  EXPECT_TRUE(Is_Direct(Null_Uint_Ref));
  EXPECT_EQ(Uint_0, Of_Integer(0));
  EXPECT_EQ(Uint_Minus_1, Of_Integer(-1));
}

TEST_F(UintpTest, IntegerCacheReturnsOneHandleAndStoresSignOnFirstDigit) {
  const Uint_Ref a = Of_Integer(40000);
  const std::int32_t uints_after = Uints.Last_Index();
  EXPECT_EQ(Of_Integer(40000), a);
  EXPECT_EQ(Uints.Last_Index(), uints_after);  // the second conversion stores nothing

  const Uint_Ref n = Of_Integer(-40000);
  ASSERT_GE(n, Uint_Table_Start);
  EXPECT_EQ(Uints[n].Digit_Count, 2);
  // 40000 is 1 * 32768 + 7232, and the minus sign goes on the first digit alone.
  EXPECT_EQ(Udigits[Uints[n].First_Digit], -1);
  EXPECT_EQ(Udigits[Uints[n].First_Digit + 1], 7232);
  EXPECT_EQ(To_Digit_Vector(n), (Digit_Vector{-1, 7232}));
  EXPECT_NE(n, a);
  // Keys in the same bucket (40000 and 40000 + 1023) stay apart.
  EXPECT_EQ(To_Integer(Of_Integer(40000 + 1023)), 40000 + 1023);
  // A neighbour in the same bucket has not pushed the first value out.
  EXPECT_EQ(Of_Integer(40000), a);
}

TEST_F(UintpTest, ResetMakesTheIntegerLimitsAndEmptiesTheCache) {
  EXPECT_EQ(To_Integer(Uint_Int_First()), INT32_MIN);
  EXPECT_EQ(To_Integer(Uint_Int_Last()), INT32_MAX);
  // The two limits stay in the tables but are no longer cached.
  const Uint_Ref again = Of_Integer(INT32_MIN);
  // A second handle for the same value, because the limits were made before the cache was emptied.
  // Handles of table values therefore cannot stand in for Equal.
  EXPECT_NE(again, Uint_Int_First());
  EXPECT_TRUE(Equal(again, Uint_Int_First()));
}

// Uses no fixture, because it needs the state between Initialize and Reset, where the 32-bit
// limits do not exist yet. The range test of a table value needs them and must fail loudly; a
// direct value is within range by its nature and needs no limits.
TEST(UintpBeforeReset, RangeTestOfTableValueIsAnInternalError) {
  Initialize();
  EXPECT_EQ(Uint_Int_First(), 0);
  const Uint_Ref big = Of_Integer(2000000000);
  EXPECT_THROW(Fits_Integer(big), Types::Assert_Failure);
  EXPECT_TRUE(Fits_Integer(Of_Integer(5)));
}

TEST_F(UintpTest, OfDigitVectorMakesCanonicalValues) {
  struct Case {
    Digit_Vector digits;
    bool negative;
    i128 value;
  };
  // Leading zeros are dropped, and an empty vector is zero. Zero with the negative flag is plain
  // zero, so there is no second form of it. {32766, 1} is the last direct value and {32766, 2} the
  // first in the table.
  const Case cases[] = {
      {{0, 0, 5}, false, 5},
      {{}, false, 0},
      {{0, 0, 0}, true, 0},
      {{7}, true, -7},
      {{1, 0}, false, 32768},
      {{1, 0}, true, -32768},
      {{32766, 0}, false, 1073676288},
      {{32766, 1}, false, 1073676289},
      {{32766, 2}, false, 1073676290},
      {{32766, 32767}, false, 1073709055},
      {{32767, 32767}, false, 1073741823},
      {{0, 1, 0, 0}, false, static_cast<i128>(1) << 30},
      {{3, 0, 0, 0, 0}, true, -(static_cast<i128>(3) << 60)},
  };
  for (const Case& c : cases) {
    const Uint_Ref u = Of_Digit_Vector(c.digits, c.negative);
    EXPECT_EQ(To_I128(u), c.value) << Text(c.value);
    Expect_Canonical(u);
  }
  EXPECT_EQ(Of_Digit_Vector({0, 0, 5}, false), Of_Integer(5));
  // Digits run from 0 to 32767, and the sign comes only through the flag, so a negative digit is
  // refused too.
  EXPECT_THROW(Of_Digit_Vector({1, 32768}, false), Types::Assert_Failure);
  EXPECT_THROW(Of_Digit_Vector({-1, 2}, false), Types::Assert_Failure);
}

TEST_F(UintpTest, ToDigitVectorOfDirectValues) {
  EXPECT_EQ(To_Digit_Vector(Of_Integer(0)), (Digit_Vector{0}));
  // Negative direct values go no lower than this, so they have just one digit, and that digit
  // carries the sign.
  EXPECT_EQ(To_Digit_Vector(Of_Integer(-32767)), (Digit_Vector{-32767}));
  EXPECT_EQ(To_Digit_Vector(Of_Integer(32767)), (Digit_Vector{32767}));
  EXPECT_EQ(To_Digit_Vector(Of_Integer(32768)), (Digit_Vector{1, 0}));
  EXPECT_EQ(To_Digit_Vector(Of_Integer(1073676289)), (Digit_Vector{32766, 1}));
}

TEST_F(UintpTest, LongIntegersAndTheThirtyTwoBitLimits) {
  const std::int64_t values[] = {0,          -32767,        1073676289,   1073676290,
                                 -32768,     INT32_MIN,     INT32_MAX,    INT64_MAX,
                                 INT64_MIN,  -5000000000LL, 1LL << 45,    (1LL << 62) + 7};
  for (std::int64_t v : values) {
    const Uint_Ref u = Of_Long_Integer(v);
    EXPECT_EQ(To_I128(u), static_cast<i128>(v)) << v;
    Expect_Canonical(u);
    // Whether a value fits is a matter of its size and not of how it is held: 1073676290 is in the
    // table and still fits in 32 bits.
    const bool fits = v >= INT32_MIN && v <= INT32_MAX;
    EXPECT_EQ(Fits_Integer(u), fits) << v;
    if (fits) {
      EXPECT_EQ(To_Integer(u), v);
    } else {
      EXPECT_THROW(To_Integer(u), Types::Assert_Failure) << v;
    }
  }
  EXPECT_FALSE(Fits_Integer(Of_Long_Integer(static_cast<std::int64_t>(INT32_MAX) + 1)));
  EXPECT_FALSE(Fits_Integer(Of_Long_Integer(static_cast<std::int64_t>(INT32_MIN) - 1)));
}

TEST_F(UintpTest, HandlesOfNoValueAreInternalErrors) {
  EXPECT_THROW(Direct_Value(Of_Integer(2000000000)), Types::Assert_Failure);
  EXPECT_THROW(Direct_Value(Null_Uint_Ref), Types::Assert_Failure);
  EXPECT_THROW(To_Integer(Null_Uint_Ref), Types::Assert_Failure);
  EXPECT_THROW(Sum(Null_Uint_Ref, Uint_1), Types::Assert_Failure);
  // The first index past the end of the table.
  EXPECT_THROW(To_Digit_Vector(Uints.Last_Index() + 1), Types::Assert_Failure);
  EXPECT_THROW(To_Digit_Vector(1800000000), Types::Assert_Failure);
}

TEST_F(UintpTest, DigitAndBitCounts) {
  struct Case {
    i128 value;
    std::int32_t digits;
    std::int32_t low;
    std::int32_t bits;
  };
  const i128 big = (static_cast<i128>(1) << 75) + 3;  // six digits
  // A value of one digit keeps its sign in the low digit, while a longer one gives a plain digit:
  // -5 gives -5 but -big gives 3. Bits are counted in the magnitude, and zero has none. 75 is five
  // times 15, so 2^75 is a 1 followed by five digits.
  const Case cases[] = {
      {0, 1, 0, 0},           {1, 1, 1, 1},
      {-5, 1, -5, 3},         {32767, 1, 32767, 15},
      {32768, 2, 0, 16},      {32769, 2, 1, 16},
      {1073676289, 2, 1, 30}, {-32768, 2, 0, 16},
      {big, 6, 3, 76},        {-big, 6, 3, 76},
  };
  for (const Case& c : cases) {
    const Uint_Ref u = From_I128(c.value);
    EXPECT_EQ(Digit_Count(u), c.digits) << Text(c.value);
    EXPECT_EQ(Low_Digit(u), c.low) << Text(c.value);
    EXPECT_EQ(Bit_Count(u), c.bits) << Text(c.value);
    // Bounds worked out from the digit count alone. Each digit after the first is worth more than
    // four decimal places and less than five: six digits give 21 to 30, and 2^75 has 23.
    EXPECT_EQ(Min_Decimal_Digits(u), 4 * c.digits - 3);
    EXPECT_EQ(Max_Decimal_Digits(u), 5 * c.digits);
  }
  EXPECT_EQ(Magnitude_Bits(Of_Integer(-40000)), 40000u);
  // Only low bits of the magnitude are returned: 2^40 drops out and the 9 stays.
  EXPECT_EQ(Magnitude_Bits(From_I128((static_cast<i128>(1) << 40) + 9)), 9u);
}

// ---- Marks ----

TEST_F(UintpTest, ReleaseCutsTemporariesButNeverCachedValues) {
  const Uint_Mark mark = Current_Mark();
  // Made after the mark, as the two below are, but each fares differently: this one is in the
  // integer cache and must outlive the release, a direct value has no table entry to lose, and a
  // value beyond 32 bits is a plain temporary.
  const Uint_Ref cached = Of_Integer(1234567890);
  const Uint_Ref direct = Of_Integer(123456789);
  const Uint_Ref temporary = Of_Long_Integer(1LL << 50);
  // Shows that there was something above the mark to cut.
  EXPECT_GT(Uints.Last_Index(), mark.Uints_Last);
  Release_To_Mark(mark);
  EXPECT_EQ(To_Integer(cached), 1234567890);
  EXPECT_EQ(To_Integer(direct), 123456789);
  EXPECT_EQ(Of_Integer(1234567890), cached);
  EXPECT_THROW(To_Digit_Vector(temporary), Types::Assert_Failure);  // cut away

  // Cached powers live on too.
  const Uint_Mark before_power = Current_Mark();
  const Uint_Ref p = Int_Power_Int(2, 60);
  Release_To_Mark(before_power);
  EXPECT_EQ(To_I128(p), static_cast<i128>(1) << 60);
}

TEST_F(UintpTest, ReleaseKeepingCopiesTheSurvivorsAfterTheMark) {
  const Uint_Mark mark = Current_Mark();
  Of_Long_Integer(1LL << 40);
  const Uint_Ref keep = Of_Long_Integer(-(1LL << 50) - 1);
  const Uint_Ref kept = Release_Keeping(mark, keep);
  EXPECT_EQ(To_I128(kept), -(static_cast<i128>(1) << 50) - 1);
  // Only the copy is left, the 2^40 made before it being gone. 2^50 + 1 is {32, 0, 0, 1}, hence
  // four digits after the mark.
  EXPECT_EQ(Uints.Last_Index(), mark.Uints_Last + 1);
  EXPECT_EQ(Udigits.Last_Index(), mark.Udigits_Last + 4);
  // A direct value needs no copy and comes back as the same handle.
  EXPECT_EQ(Release_Keeping(mark, Uint_10), Uint_10);

  const Uint_Mark second = Current_Mark();
  Of_Long_Integer(1LL << 33);
  const auto [u, v] = Release_Keeping_Two(second, Of_Long_Integer(1LL << 41), Uint_2);
  EXPECT_EQ(To_I128(u), static_cast<i128>(1) << 41);
  EXPECT_EQ(v, Uint_2);
  // One new entry, not two, since the second survivor is direct.
  EXPECT_EQ(Uints.Last_Index(), second.Uints_Last + 1);
}

TEST_F(UintpTest, StaleMarkNeverLengthensTheTables) {
  Of_Long_Integer(1LL << 40);
  const Uint_Mark early = Current_Mark();
  Of_Long_Integer(1LL << 41);
  const Uint_Mark late = Current_Mark();
  Release_To_Mark(early);
  // By now this mark lies beyond the ends of both tables. Setting the ends to it would bring back
  // entries that were already released.
  Release_To_Mark(late);
  EXPECT_EQ(Uints.Last_Index(), early.Uints_Last);
  EXPECT_EQ(Udigits.Last_Index(), early.Udigits_Last);
}

// ---- Comparisons ----

TEST_F(UintpTest, ComparisonsAgreeWithTheIntegersAcrossRepresentations) {
  const i128 two_62 = static_cast<i128>(1) << 62;
  const std::vector<i128> values = {-two_62 * 5, -two_62, -70000,    -40000, -32768,
                                    -32767,      -1,      0,         5,      32767,
                                    32768,       40000,   1073676289, 1073676290,
                                    two_62,      two_62 * 3};
  // Each value also under a second handle, so that equality cannot lean on handles.
  std::vector<Uint_Ref> handles;
  std::vector<i128> of;
  for (i128 v : values) {
    handles.push_back(From_I128(v));
    of.push_back(v);
    handles.push_back(From_I128(v));
    of.push_back(v);
  }
  // Every handle meets every other and itself, in both orders, so direct and table values are
  // mixed on either side of each comparison.
  for (std::size_t i = 0; i < handles.size(); ++i) {
    for (std::size_t j = 0; j < handles.size(); ++j) {
      const Uint_Ref a = handles[i];
      const Uint_Ref b = handles[j];
      SCOPED_TRACE(Text(of[i]) + " vs " + Text(of[j]));
      EXPECT_EQ(Equal(a, b), of[i] == of[j]);
      EXPECT_EQ(Not_Equal(a, b), of[i] != of[j]);
      EXPECT_EQ(Less(a, b), of[i] < of[j]);
      EXPECT_EQ(Less_Or_Equal(a, b), of[i] <= of[j]);
      EXPECT_EQ(Greater(a, b), of[i] > of[j]);
      EXPECT_EQ(Greater_Or_Equal(a, b), of[i] >= of[j]);
      // Compared by value, because for equal operands either handle is a right answer.
      EXPECT_EQ(To_I128(Minimum(a, b)), std::min(of[i], of[j]));
      EXPECT_EQ(To_I128(Maximum(a, b)), std::max(of[i], of[j]));
    }
  }
}

TEST_F(UintpTest, ComparisonsWithIntegers) {
  const Uint_Ref m70000 = Of_Integer(-70000);
  EXPECT_TRUE(Less(m70000, Of_Integer(-40000)));
  EXPECT_TRUE(Less(Of_Integer(-40000), Of_Integer(5)));
  EXPECT_TRUE(Equal(Of_Integer(5), Of_Integer(5)));
  EXPECT_TRUE(Less_Int(m70000, -40000));
  EXPECT_TRUE(Int_Less(-70001, m70000));
  // The left side comes from a multiplication instead of a conversion, so its value has to decide
  // and not a remembered handle.
  EXPECT_TRUE(Equal_Int(Product(Of_Integer(-700), Of_Integer(100)), -70000));
  EXPECT_TRUE(Int_Equal(-70000, m70000));
  EXPECT_TRUE(Not_Equal_Int(m70000, 70000));
  EXPECT_TRUE(Int_Not_Equal(0, m70000));
  EXPECT_TRUE(Less_Or_Equal_Int(m70000, -70000));
  EXPECT_TRUE(Int_Less_Or_Equal(-70000, m70000));
  EXPECT_TRUE(Greater_Int(Uint_1, 0));
  EXPECT_TRUE(Int_Greater(INT32_MAX, m70000));
  EXPECT_TRUE(Greater_Or_Equal_Int(m70000, INT32_MIN));
  EXPECT_TRUE(Int_Greater_Or_Equal(-69999, m70000));
  EXPECT_EQ(To_Integer(Minimum_Int(m70000, 3)), -70000);
  EXPECT_EQ(To_Integer(Maximum_Int(m70000, 3)), 3);
  EXPECT_EQ(To_Integer(Int_Minimum(3, m70000)), -70000);
  EXPECT_EQ(To_Integer(Int_Maximum(3, m70000)), 3);
}

// ---- Arithmetic ----

TEST_F(UintpTest, EdgeOfTheDirectRangeUnderSumAndDifference) {
  // One step past the largest direct value moves the result into the table. The step back must
  // give the direct handle again, not a table entry with a small value.
  const Uint_Ref above = Sum_Int(Of_Integer(1073676289), 1);
  EXPECT_GE(above, Uint_Table_Start);
  EXPECT_EQ(Difference_Int(above, 1), 1673709057);
  // The result has the very handle that Of_Integer gives, so a 32-bit result outside the direct
  // range is shared through the integer cache.
  EXPECT_EQ(Difference_Int(Of_Integer(-32767), 1), Of_Integer(-32768));
  EXPECT_EQ(Sum_Int(Of_Integer(-32768), 1), 600000001);
  // Adding zero on either side returns the other operand's handle and makes no new entry.
  EXPECT_EQ(Sum(Uint_0, above), above);
  EXPECT_EQ(Sum(above, Uint_0), above);
  // -(-32768) comes back into the direct range.
  EXPECT_EQ(Negated(Of_Integer(-32768)), Of_Integer(32768));
  EXPECT_EQ(Absolute(Of_Integer(-32768)), Of_Integer(32768));
  EXPECT_EQ(Absolute(Of_Integer(-5)), Of_Integer(5));
  // The direct range is not symmetric: the largest positive value, once negated, needs the table.
  EXPECT_EQ(To_Integer(Negated(Of_Integer(1073676289))), -1073676289);
  // The largest direct product stays direct.
  EXPECT_EQ(Int_Product(32767, Of_Integer(32767)), Uint_Direct_Last);
}

TEST_F(UintpTest, ArithmeticAgreesWithWideIntegers) {
  Value_Maker maker(20240601);
  for (int round = 0; round < 4000; ++round) {
    // The sizes take turns: 20 bits for mostly direct values, 32 for the integer limits, 62 for
    // the longest products the reference can hold, and 120 for long operands.
    const int bits = round % 4 == 0 ? 20 : round % 4 == 1 ? 32 : round % 4 == 2 ? 62 : 120;
    const i128 a = maker.Reference(bits);
    const i128 b = maker.Reference(bits);
    const Uint_Ref ua = From_I128(a);
    const Uint_Ref ub = From_I128(b);
    SCOPED_TRACE(Text(a) + " and " + Text(b));
    // Keeps a + b and a - b of the reference itself inside 128 bits.
    if (a < (static_cast<i128>(1) << 125) && a > -(static_cast<i128>(1) << 125) &&
        b < (static_cast<i128>(1) << 125) && b > -(static_cast<i128>(1) << 125)) {
      const Uint_Ref s = Sum(ua, ub);
      const Uint_Ref d = Difference(ua, ub);
      EXPECT_EQ(To_I128(s), a + b);
      EXPECT_EQ(To_I128(d), a - b);
      Expect_Canonical(s);
      Expect_Canonical(d);
    }
    // Two factors of 62 bits need at most 124; with 120 bits the reference product would overflow.
    if (bits <= 62) {
      const Uint_Ref p = Product(ua, ub);
      EXPECT_EQ(To_I128(p), a * b);
      Expect_Canonical(p);
    }
    if (b != 0) {
      const Uint_Ref q = Quotient(ua, ub);
      const Uint_Ref r = Remainder(ua, ub);
      const Uint_Ref m = Modulus(ua, ub);
      i128 mod = a % b;
      // The C++ remainder takes the sign of the dividend, the modulus that of the divisor. Where
      // the two differ and the remainder is not zero, adding the divisor once puts it right: -7 %
      // 2 is -1, and -1 + 2 = 1.
      if (mod != 0 && ((mod < 0) != (b < 0))) mod += b;
      EXPECT_EQ(To_I128(q), a / b);
      EXPECT_EQ(To_I128(r), a % b);
      EXPECT_EQ(To_I128(m), mod);
      Expect_Canonical(q);
      Expect_Canonical(r);
      Expect_Canonical(m);
    }
    EXPECT_EQ(To_I128(Negated(ua)), -a);
    EXPECT_EQ(To_I128(Absolute(ua)), a < 0 ? -a : a);
  }
}

TEST_F(UintpTest, RemainderAndModulusSignRules) {
  struct Case {
    i128 a, b, quotient, remainder, modulus;
  };
  const i128 big = (static_cast<i128>(1) << 70) + 6;  // leaves 1 modulo 7
  // Quotients are cut towards zero: -7 / 2 is -3, remainder -1, modulus 1. An exact division
  // leaves both at zero whatever the signs. A dividend smaller than its divisor gives quotient 0
  // and is its own remainder, but for opposite signs the modulus still moves by one divisor, as -5
  // to big - 5.
  const Case cases[] = {
      {-7, 2, -3, -1, 1},
      {7, -2, -3, 1, -1},
      {-7, -2, 3, -1, -1},
      {7, 2, 3, 1, 1},
      {6, -3, -2, 0, 0},
      {-6, 3, -2, 0, 0},
      {-32767, -1, 32767, 0, 0},
      {big, 1000003, big / 1000003, big % 1000003, big % 1000003},
      {-big, 1000003, -(big / 1000003), -(big % 1000003), 1000003 - big % 1000003},
      {big, -1000003, -(big / 1000003), big % 1000003, big % 1000003 - 1000003},
      {-big, -1000003, big / 1000003, -(big % 1000003), -(big % 1000003)},
      {-big, 7, -(big / 7), -(big % 7), 7 - big % 7},
      {big, -7, -(big / 7), big % 7, big % 7 - 7},
      {5, big, 0, 5, 5},
      {-5, big, 0, -5, big - 5},
      {5, -big, 0, 5, 5 - big},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.a) + " / " + Text(c.b));
    const Uint_Ref a = From_I128(c.a);
    const Uint_Ref b = From_I128(c.b);
    EXPECT_EQ(To_I128(Quotient(a, b)), c.quotient);
    EXPECT_EQ(To_I128(Remainder(a, b)), c.remainder);
    EXPECT_EQ(To_I128(Modulus(a, b)), c.modulus);
  }
  // The forms that take a plain integer on one side must keep the operands in order and follow the
  // same sign rules.
  EXPECT_EQ(To_Integer(Int_Quotient(-7, Of_Integer(2))), -3);
  EXPECT_EQ(To_Integer(Int_Remainder(-7, Of_Integer(2))), -1);
  EXPECT_EQ(To_Integer(Int_Modulus(-7, Of_Integer(2))), 1);
  EXPECT_EQ(To_Integer(Modulus_Int(Of_Integer(7), -2)), -1);
  EXPECT_EQ(To_Integer(Remainder_Int(Of_Integer(7), -2)), 1);
  EXPECT_EQ(To_Integer(Quotient_Int(Of_Integer(7), -2)), -3);
}

// The division-free remainders by 1 .. 12 against long division, for every digit-count
// parity and both signs.
TEST_F(UintpTest, SmallDivisorRemainders) {
  const Uint_Ref ten_20 = Int_Power_Int(10, 20);
  // 10^6 leaves 1 modulo 7, so 10^20 leaves the same as 10^2, which is 2. Modulo 11, 10 counts as
  // -1 and an even power gives 1. Modulo 12, powers from 10^2 on stay at 4.
  EXPECT_EQ(To_Integer(Remainder_Int(ten_20, 7)), 2);
  EXPECT_EQ(To_Integer(Remainder_Int(ten_20, 9)), 1);
  EXPECT_EQ(To_Integer(Remainder_Int(ten_20, 11)), 1);
  EXPECT_EQ(To_Integer(Remainder_Int(ten_20, 12)), 4);

  Value_Maker maker(77);
  for (int round = 0; round < 3000; ++round) {
    // Eight digits of 15 bits make 120, still within the reference type.
    const Uint_Ref a = maker.Value(8);
    // Only table values are of interest here; a direct value would not reach the digit-by-digit
    // remainders.
    if (Is_Direct(a)) continue;
    const i128 av = To_I128(a);
    // Negative divisors are included to show that their sign does not change the remainder.
    for (std::int32_t divisor = -12; divisor <= 12; ++divisor) {
      if (divisor == 0) continue;
      SCOPED_TRACE(Text(av) + " rem " + std::to_string(divisor));
      ASSERT_EQ(To_I128(Remainder_Int(a, divisor)), av % divisor);
    }
  }
}

TEST_F(UintpTest, LongDivisionOfLargeValuesKeepsTheDivisionIdentity) {
  Value_Maker maker(4242);
  for (int round = 0; round < 3000; ++round) {
    // Up to 210 bits, too long for a 128-bit reference. So the results are checked by what defines
    // them: q * b + r = a, r smaller than b in magnitude, and r with the sign of a. Only one pair
    // of q and r meets all three.
    const Uint_Ref a = maker.Value(14);
    const Uint_Ref b = maker.Value(round % 2 == 0 ? 3 : 9);
    // A random digit vector can be all zeros, and a zero divisor is an error.
    if (Equal_Int(b, 0)) continue;
    const Uint_Ref q = Quotient(a, b);
    const Uint_Ref r = Remainder(a, b);
    SCOPED_TRACE(Image(a, Image_Format::DECIMAL) + " / " + Image(b, Image_Format::DECIMAL));
    ASSERT_TRUE(Equal(Sum(Product(q, b), r), a));
    ASSERT_TRUE(Less(Absolute(r), Absolute(b)));
    ASSERT_TRUE(Is_Zero_Or_Signed_Like(r, a));
    Expect_Canonical(q);
    Expect_Canonical(r);
  }
}

TEST_F(UintpTest, ZeroDivisorAndNegativeExponentAreInternalErrors) {
  const Uint_Ref big = Int_Power_Int(3, 40);
  EXPECT_THROW(Quotient(Uint_1, Uint_0), Types::Assert_Failure);
  // Repeated with a table value, so that short and long operands both refuse a zero divisor.
  EXPECT_THROW(Quotient(big, Uint_0), Types::Assert_Failure);
  EXPECT_THROW(Remainder(big, Uint_0), Types::Assert_Failure);
  EXPECT_THROW(Modulus_Int(Uint_1, 0), Types::Assert_Failure);
  EXPECT_THROW(Power_Int(Uint_2, -1), Types::Assert_Failure);
  EXPECT_THROW(Power(big, Negated(big)), Types::Assert_Failure);
}

TEST_F(UintpTest, PowersAndTheirCaches) {
  const Uint_Ref two_64 = Int_Power_Int(2, 64);
  EXPECT_EQ(Image(two_64, Image_Format::DECIMAL), "18446744073709551616");
  // The same handle, not just an equal value: powers of 2 up to 64 are remembered, and Power with
  // a handle as exponent finds the same entry.
  EXPECT_EQ(Int_Power_Int(2, 64), two_64);
  EXPECT_EQ(Power(Uint_2, Of_Integer(64)), two_64);
  EXPECT_EQ(Int_Power_Int(2, 10), Of_Integer(1024));
  i128 ten = 1;
  for (int n = 0; n <= 38; ++n) {
    EXPECT_EQ(To_I128(Int_Power_Int(10, n)), ten) << n;
    // 10^38 is the last power of ten that fits in 128 bits, so the reference is not multiplied
    // again after it.
    if (n < 38) ten *= 10;
  }
  const Uint_Ref ten_64 = Int_Power_Int(10, 64);
  EXPECT_EQ(Int_Power_Int(10, 64), ten_64);
  EXPECT_EQ(Image(ten_64, Image_Format::DECIMAL), "1" + std::string(64, '0'));
  // Past the caches: binary exponentiation, its temporaries released.
  EXPECT_EQ(Image(Int_Power_Int(2, 65), Image_Format::DECIMAL), "36893488147419103232");
  const Uint_Mark mark = Current_Mark();
  const Uint_Ref three_100 = Int_Power_Int(3, 100);
  EXPECT_EQ(Image(three_100, Image_Format::DECIMAL),
            "515377520732011331036461129765621272702107522001");
  EXPECT_EQ(Uints.Last_Index(), mark.Uints_Last + 1);  // only the result is left
  struct Case {
    std::int32_t a, b;
    i128 value;
  };
  // Anything to the power 0 is 1, 0 included, and a negative base keeps its sign for odd
  // exponents. 3^39 is the last power of 3 that fits a signed 64-bit literal.
  const Case cases[] = {{0, 0, 1},   {5, 0, 1},    {0, 7, 0},           {1, 1000, 1},
                        {-1, 7, -1}, {-1, 8, 1},   {-2, 3, -8},         {7, 1, 7},
                        {-3, 39, -4052555153018976267LL}};
  for (const Case& c : cases) {
    EXPECT_EQ(To_I128(Int_Power_Int(c.a, c.b)), c.value) << c.a << "**" << c.b;
  }
  const Uint_Ref big = Int_Power_Int(3, 40);
  EXPECT_EQ(Power(big, Uint_1), big);
  // An exponent of 3^40 could never be worked out by multiplying, so the bases 1 and 0 must be
  // answered directly.
  EXPECT_EQ(Int_Power(1, big), Uint_1);
  EXPECT_EQ(Int_Power(0, big), Uint_0);
}

TEST_F(UintpTest, GreatestCommonDivisor) {
  // Consecutive Fibonacci numbers take the longest Euclidean chains.
  Uint_Ref f0 = Uint_0;
  Uint_Ref f1 = Uint_1;
  // Ends with the 1500th number in f1 and the 1499th in f0, about a thousand bits each. Neighbours
  // share no factor, so the divisor must be 1. The larger goes first, as Common_Divisor requires.
  for (int n = 1; n < 1500; ++n) {
    const Uint_Ref next = Sum(f0, f1);
    f0 = f1;
    f1 = next;
  }
  const Uint_Mark mark = Current_Mark();
  EXPECT_EQ(Common_Divisor(f1, f0), Uint_1);
  // The result is direct, so the table ends exactly where it did before the call.
  EXPECT_EQ(Uints.Last_Index(), mark.Uints_Last);  // everything on the way is released

  const Uint_Ref g = Int_Power_Int(7, 90);
  // 2^200 leaves 1 modulo 3, so 2^200 + 1 is not a multiple of 3 and shares nothing with 3^120.
  // The greatest common divisor of u and v is then g itself.
  const Uint_Ref u = Product(g, Sum_Int(Int_Power_Int(2, 200), 1));
  const Uint_Ref v = Product(g, Int_Power_Int(3, 120));
  EXPECT_TRUE(Equal(Common_Divisor(u, v), g));
  EXPECT_TRUE(Equal(Common_Divisor(u, Uint_0), u));
  EXPECT_TRUE(Equal(Common_Divisor(u, u), u));
  // 49 divides 7^90 and therefore u, and being direct it has a single handle.
  EXPECT_EQ(Common_Divisor(u, Of_Integer(49)), Of_Integer(49));

  // Against the plain Euclidean algorithm on random operands.
  Value_Maker maker(99);
  for (int round = 0; round < 300; ++round) {
    Uint_Ref a = Absolute(maker.Value(12));
    Uint_Ref b = Absolute(maker.Value(12));
    // A shared factor, because two random numbers alone would mostly have a tiny divisor. It may
    // be zero; both operands are then zero and the expected answer is zero.
    const Uint_Ref common = Absolute(maker.Value(4));
    a = Product(a, common);
    b = Product(b, common);
    // Common_Divisor refuses a first operand smaller than the second.
    if (Less(a, b)) std::swap(a, b);
    Uint_Ref x = a;
    Uint_Ref y = b;
    // When y reaches zero, x holds the last remainder that was not zero, which is the greatest
    // common divisor.
    while (!Equal_Int(y, 0)) {
      const Uint_Ref t = Remainder(x, y);
      x = y;
      y = t;
    }
    ASSERT_TRUE(Equal(Common_Divisor(a, b), x))
        << Image(a, Image_Format::DECIMAL) << " " << Image(b, Image_Format::DECIMAL);
  }
  EXPECT_THROW(Common_Divisor(Uint_1, Uint_2), Types::Assert_Failure);
  EXPECT_THROW(Common_Divisor(Uint_1, Uint_Minus_1), Types::Assert_Failure);

  EXPECT_EQ(Integer_Gcd(48, 18), 6);
  EXPECT_EQ(Integer_Gcd(INT32_MAX, 0), INT32_MAX);
  EXPECT_EQ(Integer_Gcd(0, 0), 0);
  // The version for plain integers has the same conditions: the first not below the second, and
  // neither negative.
  EXPECT_THROW(Integer_Gcd(3, 4), Types::Assert_Failure);
  EXPECT_THROW(Integer_Gcd(3, -1), Types::Assert_Failure);
}

// ---- Images ----

TEST_F(UintpTest, ImagesInEachFormat) {
  struct Case {
    Uint_Ref value;
    Image_Format format;
    const char* image;
  };
  // Hex digits are grouped by four from the left, so the last group may be short: 16#1234_5#. In
  // these cases AUTO turns to hex for a magnitude above 65535 that is a power of two or one below
  // it, as 131072 and 131071; 131073 and 196608 stay decimal. The minus sign stands before the
  // base, and the null handle gives "?".
  const Case cases[] = {
      {Of_Integer(0), Image_Format::DECIMAL, "0"},
      {Of_Integer(0), Image_Format::HEX, "16#0#"},
      {Of_Integer(0), Image_Format::AUTO, "0"},
      {Of_Integer(-12), Image_Format::DECIMAL, "-12"},
      {Of_Integer(255), Image_Format::HEX, "16#FF#"},
      {Of_Integer(-255), Image_Format::HEX, "-16#FF#"},
      {Of_Integer(0xABCD), Image_Format::HEX, "16#ABCD#"},
      {Of_Integer(0x12345), Image_Format::HEX, "16#1234_5#"},
      {Of_Integer(65535), Image_Format::AUTO, "65535"},
      {Of_Integer(65536), Image_Format::AUTO, "16#1000_0#"},
      {Of_Integer(131071), Image_Format::AUTO, "16#1FFF_F#"},
      {Of_Integer(100000), Image_Format::AUTO, "100000"},
      {Of_Integer(131072), Image_Format::AUTO, "16#2000_0#"},
      {Of_Integer(131073), Image_Format::AUTO, "131073"},
      {Of_Integer(196608), Image_Format::AUTO, "196608"},  // 3 x 65536
      {Of_Integer(-65536), Image_Format::AUTO, "-16#1000_0#"},
      {Of_Integer(1 << 30), Image_Format::AUTO, "16#4000_0000#"},
      {Of_Integer(INT32_MAX), Image_Format::AUTO, "16#7FFF_FFFF#"},
      {Of_Integer(INT32_MIN), Image_Format::AUTO, "-16#8000_0000#"},
      {Of_Integer(INT32_MIN), Image_Format::DECIMAL, "-2147483648"},
      {Of_Long_Integer(0xFFFFFFFFLL), Image_Format::AUTO, "16#FFFF_FFFF#"},
      {Of_Long_Integer(0xFFFFFFFELL), Image_Format::AUTO, "4294967294"},
      {Int_Power_Int(2, 64), Image_Format::HEX, "16#1000_0000_0000_0000_0#"},
      {Int_Power_Int(2, 64), Image_Format::AUTO, "16#1000_0000_0000_0000_0#"},
      {Difference_Int(Int_Power_Int(2, 100), 1), Image_Format::AUTO,
       "16#FFFF_FFFF_FFFF_FFFF_FFFF_FFFF_F#"},
      {Int_Power_Int(10, 30), Image_Format::AUTO, "1000000000000000000000000000000"},
      {Int_Power_Int(10, 4), Image_Format::DECIMAL, "10000"},
      {Of_Integer(100010001), Image_Format::DECIMAL, "100010001"},
      {Null_Uint_Ref, Image_Format::DECIMAL, "?"},
      {Null_Uint_Ref, Image_Format::HEX, "?"},
  };
  for (const Case& c : cases) {
    const std::string image = c.image;
    EXPECT_EQ(Image(c.value, c.format), image);
    // The buffer holds the whole image only up to this length; a longer one is cut, as the next
    // test shows.
    if (image.size() <= Image_Keep) {
      Image_To_Buffer(c.value, c.format);
      EXPECT_EQ(Image_Buffer.Text(), image);
    }
  }
}

TEST_F(UintpTest, BufferImageKeepsTwentySevenCharacters) {
  const std::string forty = "1234567890123456789012345678901234567890";
  Uint_Ref v = Uint_0;
  // Builds the value digit by digit from the text, so the expected images can be cut out of the
  // same string.
  for (char c : forty) v = Sum_Int(Product_Int(v, 10), c - '0');
  struct Case {
    Uint_Ref value;
    Image_Format format;
    std::string image;
  };
  // After 27 characters comes E and the number of characters left out: 40 - 27 = 13. A minus sign
  // takes one of the 27 places, hence E14. In hex the base, the underscores and the closing #
  // count as well: 2^100 loses "_0000_00#", which is E9. 10^26 has exactly 27 digits and is not
  // cut.
  const Case cases[] = {
      {v, Image_Format::DECIMAL, forty.substr(0, 27) + "E13"},
      {Negated(v), Image_Format::DECIMAL, "-" + forty.substr(0, 26) + "E14"},
      {Int_Power_Int(10, 26), Image_Format::DECIMAL, "1" + std::string(26, '0')},
      {Int_Power_Int(10, 27), Image_Format::DECIMAL, "1" + std::string(26, '0') + "E1"},
      {Int_Power_Int(2, 100), Image_Format::HEX, "16#1000_0000_0000_0000_0000E9"},
  };
  for (const Case& c : cases) {
    Image_To_Buffer(c.value, c.format);
    EXPECT_EQ(Image_Buffer.Text(), c.image);
  }
  // The string form is never shortened, whatever the buffer form does.
  EXPECT_EQ(Image(v, Image_Format::DECIMAL), forty);
}

// A count of more than four digits still fits: the buffer never overruns.
TEST_F(UintpTest, BufferImageOfAVeryLongValue) {
  const Uint_Ref huge = Int_Power_Int(10, 10500);
  Image_To_Buffer(huge, Image_Format::DECIMAL);
  // 10^10500 has 10501 digits, and 10501 - 27 leaves 10474, a count of five digits.
  EXPECT_EQ(Image_Buffer.Text(), "1" + std::string(26, '0') + "E10474");
  EXPECT_EQ(Image(huge, Image_Format::DECIMAL).size(), 10501u);
}

std::vector<std::string> Lines;
void Capture(std::string_view Line) {
  // Drops one newline at the end, so that the expected lines can be written without it.
  if (!Line.empty() && Line.back() == '\n') Line.remove_suffix(1);
  Lines.emplace_back(Line);
}

TEST_F(UintpTest, PutValueWritesToTheConsole) {
  Console_Out::Initialize();
  Lines.clear();
  Console_Out::Install_Output_Hook(Capture);
  Put_Hex_Line(Of_Integer(255));
  Put_Decimal_Line(Of_Integer(-40000));
  // Put_Value does not end the line, so both values and the blank between them reach the hook as
  // one line at End_Line.
  Put_Value(Null_Uint_Ref, Image_Format::DECIMAL);
  Console_Out::Put_Char(' ');
  Put_Value(Of_Integer(65536), Image_Format::AUTO);
  Console_Out::End_Line();
  Console_Out::Remove_Output_Hook();
  EXPECT_EQ(Lines, (std::vector<std::string>{"16#FF#", "-40000", "? 16#1000_0#"}));
}

}  // namespace
