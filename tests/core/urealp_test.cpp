/*
 * Checks exact arithmetic on real numbers that are held as handles into a global table, with their
 * numerators and denominators held as handles into separate integer tables. An entry with base 0
 * means numerator / denominator; with another base it means numerator / base**denominator, so
 * there the denominator is an exponent and may be negative. Expect_Fields looks at the stored
 * form, while Value_Text looks at the reduced value, which is how results in different forms are
 * compared. The tables are shared by the whole program, so tests set up the integers first and the
 * reals after them before building any value.
 */
#include "core/urealp.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"

namespace {

using namespace Urealp;
using Uintp::Image_Format;
using Uintp::Of_Integer;

// Comparing decimal text rather than handles makes a check depend on the number alone, and lets it
// cover integers far wider than 32 bits.
std::string Dec(Uint_Ref U) { return Uintp::Image(U, Image_Format::DECIMAL); }

// The expected stored form of an entry, before any reduction. The two integers are text so that
// values such as 10**30 fit.
struct Fields {
  std::string numerator;
  std::string denominator;
  std::int32_t base;
  bool negative;
};

void Expect_Fields(Ureal_Ref R, const Fields& F) {
  EXPECT_EQ(Dec(Numerator(R)), F.numerator);
  EXPECT_EQ(Dec(Denominator(R)), F.denominator);
  EXPECT_EQ(Rbase(R), F.base);
  EXPECT_EQ(Is_Negative(R), F.negative);
}

// Builds a plain fraction with base 0. The parts are stored unreduced, which lets Q(8, 16) serve
// as another form of one half.
Ureal_Ref Q(std::int32_t Num, std::int32_t Den) {
  return Build_Value(Of_Integer(Num), Of_Integer(Den), 0, false);
}

// Builds Num / Base**Exponent, so a positive exponent divides and a negative one multiplies: P(15,
// 1, 10) is 1.5 and P(3, -4, 2) is 3 * 16 = 48.
Ureal_Ref P(std::int32_t Num, std::int32_t Exponent, std::int32_t Base) {
  return Build_Value(Of_Integer(Num), Of_Integer(Exponent), Base, false);
}

// The reduced value as "num/den" with its sign, for comparing results.
std::string Value_Text(Ureal_Ref R) {
  // Zero may carry the negative flag, so the sign is dropped for it; otherwise minus zero would
  // read "-0/1" and not match plain zero.
  const std::string sign = Is_Negative(R) && !Is_Zero(R) ? "-" : "";
  return sign + Dec(Normalized_Numerator(R)) + "/" + Dec(Normalized_Denominator(R));
}

class UrealpTest : public ::testing::Test {
 protected:
  // The integer tables must be ready before the reals, because Reset stores constants whose parts
  // are integer handles. Running this before each test also gives every test the same starting
  // handles.
  void SetUp() override {
    Uintp::Initialize();
    Uintp::Reset();
    Initialize();
    Reset();
  }
};

// ---- Storing values ----

TEST(UrealpStartUp, FirstValueOfARunAndTheSignRule) {
  // Stops short of the reals' Reset, unlike the fixture, so that the table is still empty and the
  // very first handle can be checked.
  Uintp::Initialize();
  Uintp::Reset();
  Initialize();
  EXPECT_EQ(Null_Ureal_Ref, 500000000);
  // An empty table has its last index at the null handle, so the first stored value gets the
  // handle one above it.
  EXPECT_EQ(Ureals.Last_Index(), 500000000);
  // The sign moves out of the numerator: -5 is stored as 5 with the flag set, although the flag
  // passed in was false.
  const Ureal_Ref first = Build_Value(Of_Integer(-5), Of_Integer(2), 0, false);
  EXPECT_EQ(first, 500000001);
  Expect_Fields(first, {"5", "2", 0, true});
  const Ureal_Ref second = Build_Value(Of_Integer(5), Of_Integer(2), 0, true);
  EXPECT_EQ(second, 500000002);
  Expect_Fields(second, {"5", "2", 0, true});
  // A negative numerator sets the flag whatever the flag said, also for a table value.
  const Ureal_Ref big = Build_Value(Uintp::Negated(Uintp::Int_Power_Int(10, 30)),
                                    Of_Integer(-3), 10, true);
  // Only the numerator gives up its sign. The -3 is an exponent and stays, making the value
  // -(10**30 * 10**3) = -10**33.
  Expect_Fields(big, {"1" + std::string(30, '0'), "-3", 10, true});
  // A negative exponent does not make the value negative: this is 7 * 16**2 = 1792 with the flag
  // clear.
  Expect_Fields(Build_Value(Of_Integer(7), Of_Integer(-2), 16, false), {"7", "-2", 16, false});
  EXPECT_EQ(Ureal_1(), Null_Ureal_Ref);  // no constants before Reset
}

TEST_F(UrealpTest, StoringFromNoIntegerOrReadingNoRealIsAnInternalError) {
  EXPECT_THROW(Build_Value(Uintp::Null_Uint_Ref, Uintp::Uint_1, 0, false), Types::Assert_Failure);
  EXPECT_THROW(Build_Value(Uintp::Uint_1, Uintp::Null_Uint_Ref, 10, false), Types::Assert_Failure);
  EXPECT_THROW(Numerator(Null_Ureal_Ref), Types::Assert_Failure);
  // One past the last entry is rejected just like the null handle, so both ends of the handle
  // range are covered.
  EXPECT_THROW(Numerator(Ureals.Last_Index() + 1), Types::Assert_Failure);
}

TEST_F(UrealpTest, ResetStoresTheConstantsInOrder) {
  // The value is null where the reduced text is too long to write out; those constants are
  // compared after the loop with computed powers.
  struct Case {
    Ureal_Ref (*getter)();
    Fields fields;
    const char* value;
  };
  const std::string two_128 = Dec(Uintp::Int_Power_Int(2, 128));
  const std::string two_80 = Dec(Uintp::Int_Power_Int(2, 80));
  const Case cases[] = {
      {Ureal_0, {"0", "1", 0, false}, "0/1"},
      {Ureal_Minus_0, {"0", "1", 0, true}, "0/1"},
      {Ureal_Half, {"1", "1", 2, false}, "1/2"},
      {Ureal_Tenth, {"1", "1", 10, false}, "1/10"},
      {Ureal_1, {"1", "1", 0, false}, "1/1"},
      {Ureal_2, {"1", "-1", 2, false}, "2/1"},
      {Ureal_10, {"1", "-1", 10, false}, "10/1"},
      {Ureal_10_36, {"1", "-36", 10, false}, nullptr},
      {Ureal_Minus_10_36, {"1", "-36", 10, true}, nullptr},
      {Ureal_100, {"1", "-2", 10, false}, "100/1"},
      {Ureal_2_128, {"1", "-128", 2, false}, nullptr},
      {Ureal_2_Minus_128, {"1", "128", 2, false}, nullptr},
      {Ureal_2_80, {"1", "-80", 2, false}, nullptr},
      {Ureal_2_Minus_80, {"1", "80", 2, false}, nullptr},
  };
  Ureal_Ref expected = First_Ureal_Ref;
  for (const Case& c : cases) {
    const Ureal_Ref r = c.getter();
    // Handles must be consecutive from First_Ureal_Ref, so the order of the rows above is part of
    // the check and a new constant needs its row in the matching place.
    EXPECT_EQ(r, expected++);
    Expect_Fields(r, c.fields);
    if (c.value != nullptr) {
      EXPECT_EQ(Value_Text(r), c.value);
    }
  }
  // After the loop, expected is one past the last constant. Equality shows that Reset stored
  // nothing further and that reading and normalising the values added no entries.
  EXPECT_EQ(Ureals.Last_Index(), expected - 1);
  EXPECT_EQ(Value_Text(Ureal_10_36()), "1" + std::string(36, '0') + "/1");
  EXPECT_EQ(Value_Text(Ureal_Minus_10_36()), "-1" + std::string(36, '0') + "/1");
  EXPECT_EQ(Value_Text(Ureal_2_128()), two_128 + "/1");
  EXPECT_EQ(Value_Text(Ureal_2_Minus_128()), "1/" + two_128);
  EXPECT_EQ(Value_Text(Ureal_2_80()), two_80 + "/1");
  EXPECT_EQ(Value_Text(Ureal_2_Minus_80()), "1/" + two_80);
}

TEST_F(UrealpTest, SignTestsNegationAndIntegers) {
  EXPECT_TRUE(Is_Zero(Ureal_Minus_0()));
  EXPECT_TRUE(Is_Negative(Ureal_Minus_0()));
  // Zero is not positive with either flag, so Is_Positive is not simply the opposite of
  // Is_Negative.
  EXPECT_FALSE(Is_Positive(Ureal_Minus_0()));
  EXPECT_FALSE(Is_Positive(Ureal_0()));
  EXPECT_TRUE(Is_Positive(Ureal_Half()));
  EXPECT_FALSE(Is_Positive(Ureal_Minus_10_36()));
  EXPECT_TRUE(Is_Zero(P(0, 5, 2)));

  // Negation flips the flag and keeps numerator, exponent and base, so a value in power form stays
  // in it.
  const Ureal_Ref minus_half = Negate(Ureal_Half());
  Expect_Fields(minus_half, {"1", "1", 2, true});
  Expect_Fields(Negate(minus_half), {"1", "1", 2, false});
  Expect_Fields(Ureal_Half(), {"1", "1", 2, false});  // the original is untouched
  Expect_Fields(Of_Uint(Of_Integer(-7)), {"7", "1", 0, true});
  Expect_Fields(Of_Uint(Of_Integer(40000)), {"40000", "1", 0, false});
}

// ---- Normal form ----

TEST_F(UrealpTest, NormalizeReducesToLowestTerms) {
  struct Case {
    // Normalize takes an entry directly, so these cases never enter the table. For example, 12 /
    // 10**2 is 12/100 and reduces to 3/25, while 3 / 2**(-5) becomes 3 * 32 = 96 over 1. In the
    // last case 6**40 / 4**30 cancels to 3**40 / 2**20.
    Ureal_Entry entry;
    const char* numerator;
    const char* denominator;
  };
  const Case cases[] = {
      {{Of_Integer(6), Of_Integer(4), 0, false}, "3", "2"},
      {{Of_Integer(6), Of_Integer(4), 0, true}, "3", "2"},
      {{Of_Integer(12), Of_Integer(2), 10, false}, "3", "25"},
      {{Of_Integer(3), Of_Integer(5), 2, false}, "3", "32"},
      {{Of_Integer(3), Of_Integer(-5), 2, false}, "96", "1"},
      {{Of_Integer(0), Of_Integer(5), 0, false}, "0", "1"},
      {{Of_Integer(0), Of_Integer(-5), 10, false}, "0", "1"},
      {{Of_Integer(7), Of_Integer(0), 16, false}, "7", "1"},
      {{Of_Integer(1), Of_Integer(128), 2, false}, "1", "340282366920938463463374607431768211456"},
      {{Uintp::Int_Power_Int(6, 40), Uintp::Int_Power_Int(4, 30), 0, false},
       "12157665459056928801", "1048576"},
  };
  for (const Case& c : cases) {
    const Ureal_Entry n = Normalize(c.entry);
    EXPECT_EQ(Dec(n.Numerator), c.numerator);
    EXPECT_EQ(Dec(n.Denominator), c.denominator);
    // The power is always multiplied out, so the result is a plain fraction whatever base came in.
    EXPECT_EQ(n.Base, 0);
    EXPECT_EQ(n.Negative, c.entry.Negative);
  }
}

// The getters keep the last normalised value; a release of the integer tables in between
// must not leave them handing out integers that were cut away.
TEST_F(UrealpTest, NormalizedGettersSurviveAReleaseOfTheIntegers) {
  // The value is 3**50, which must be computed during normalisation and is not among the integers
  // passed in.
  const Ureal_Ref r = Build_Value(Of_Integer(1), Of_Integer(-50), 3, false);
  const std::string three_50 = Dec(Uintp::Int_Power_Int(3, 50));
  // The mark is taken before the first normalisation, so the integers that normalisation creates
  // lie above it and are cut away by the release.
  const Uintp::Uint_Mark mark = Uintp::Current_Mark();
  EXPECT_EQ(Dec(Normalized_Numerator(r)), three_50);
  // Compares handles rather than text: computing the value again could give an equal number under
  // another handle.
  EXPECT_EQ(Normalized_Numerator(r), Normalized_Numerator(r));  // served from the cache
  Uintp::Release_To_Mark(mark);
  Uintp::Of_Long_Integer(1LL << 60);  // reuses the freed places
  // A cached handle kept past the release would now read the digits just written over it, so the
  // value has to be worked out anew.
  EXPECT_EQ(Dec(Normalized_Numerator(r)), three_50);
  EXPECT_EQ(Dec(Normalized_Denominator(r)), "1");
}

TEST_F(UrealpTest, Rounding) {
  struct Case {
    Ureal_Ref value;
    // Rounding sends halves away from zero: 7/2 gives 4 and -7/2 gives -4. Truncation goes towards
    // zero, so -7/2 gives -3, while floor gives -4. P(1249, 2, 10) is 12.49 and rounds down to 12.
    std::int32_t truncated, rounded, ceiling, floor;
  };
  const Case cases[] = {
      {Q(7, 2), 3, 4, 4, 3},
      {Negate(Q(7, 2)), -3, -4, -3, -4},
      {Q(5, 1), 5, 5, 5, 5},
      {Negate(Q(5, 1)), -5, -5, -5, -5},
      {Q(1, 3), 0, 0, 1, 0},
      {Negate(Q(1, 3)), 0, 0, 0, -1},
      {Q(2, 3), 0, 1, 1, 0},
      {Negate(Q(2, 3)), 0, -1, 0, -1},
      {P(15, 1, 10), 1, 2, 2, 1},
      {P(1249, 2, 10), 12, 12, 13, 12},
      {P(3, -4, 2), 48, 48, 48, 48},
      {Ureal_0(), 0, 0, 0, 0},
      {Ureal_Minus_0(), 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Image(c.value));
    EXPECT_EQ(Uintp::To_Integer(Truncate(c.value)), c.truncated);
    EXPECT_EQ(Uintp::To_Integer(Round(c.value)), c.rounded);
    EXPECT_EQ(Uintp::To_Integer(Ceiling(c.value)), c.ceiling);
    EXPECT_EQ(Uintp::To_Integer(Floor(c.value)), c.floor);
  }
  // This result does not fit in 32 bits, so it is compared as text rather than through To_Integer.
  EXPECT_EQ(Dec(Truncate(Ureal_2_128())), Dec(Uintp::Int_Power_Int(2, 128)));
}

TEST_F(UrealpTest, DecimalExponentBoundsHoldTheExponent) {
  struct Case {
    Ureal_Ref value;
    // For example, P(3, 5, 2) is 3/32 = 0.09375, or 9.375 x 10**-2, so its exponent is -2.
    std::int32_t exponent;  // of d.ddd x 10**exponent
  };
  const Case cases[] = {
      {Ureal_10_36(), 36},       {Ureal_Minus_10_36(), 36}, {Ureal_Tenth(), -1},
      {Ureal_2_Minus_128(), -39}, {Ureal_2_128(), 38},      {Ureal_2_80(), 24},
      {Q(12345, 1), 4},          {Q(1, 7), -1},             {P(3, 5, 2), -2},
      {Ureal_1(), 0},            {P(99, 0, 16), 1},
      {Build_Value(Uintp::Int_Power_Int(10, 100), Uintp::Int_Power_Int(7, 20), 0, false), 83},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Image(c.value));
    const std::int32_t lo = Decimal_Exponent_Lo(c.value);
    const std::int32_t hi = Decimal_Exponent_Hi(c.value);
    EXPECT_LE(lo, c.exponent);
    EXPECT_GE(hi, c.exponent);
    // The bounds are estimates and need not meet, but without this limit a uselessly wide pair
    // would pass the two checks above.
    EXPECT_LE(hi - lo, 40);
  }
  // Zero has no leading digit and so no decimal exponent. The next line covers a binary exponent
  // so large that it is refused instead of estimated.
  EXPECT_THROW(Decimal_Exponent_Lo(Ureal_0()), Types::Assert_Failure);
  EXPECT_THROW(Decimal_Exponent_Hi(P(1, 200000000, 2)), Types::Assert_Failure);
}

// ---- Comparisons ----

TEST_F(UrealpTest, ComparisonsFollowTheValues) {
  // Groups of equal values in increasing order, in different forms.
  const std::vector<std::vector<Ureal_Ref>> groups = {
      {Ureal_Minus_10_36(), Negate(Build_Value(Uintp::Int_Power_Int(10, 36), Uintp::Uint_1, 0,
                                               false))},
      {Negate(Ureal_2_80())},
      {Negate(Q(3, 2)), Negate(P(15, 1, 10)), Negate(P(3, 1, 2))},
      {Negate(Q(1, 3)), Negate(Q(2, 6))},
      {Ureal_0(), Ureal_Minus_0(), P(0, 7, 2), Q(0, 5)},
      {Ureal_2_Minus_128(), Build_Value(Uintp::Uint_1, Uintp::Int_Power_Int(2, 128), 0, false)},
      {Build_Value(Uintp::Uint_1, Uintp::Sum_Int(Uintp::Int_Power_Int(2, 128), -1), 0, false)},
      {Ureal_Tenth(), Q(1, 10), P(10, 2, 10)},
      {Ureal_Half(), Q(8, 16), P(8, 4, 2), P(2, 2, 2), P(5, 1, 10)},
      {Ureal_1(), P(16, 4, 2), P(1, 0, 16)},
      {Ureal_2(), P(32, 4, 2), Q(4, 2)},
      {Ureal_10(), Q(10, 1)},
      {Ureal_100(), P(1, -1, 100)},
      {Ureal_10_36(), Build_Value(Uintp::Int_Power_Int(10, 36), Uintp::Uint_1, 0, false)},
      {Build_Value(Uintp::Sum_Int(Uintp::Int_Power_Int(10, 36), 1), Uintp::Uint_1, 0, false)},
      {Ureal_2_128(), P(1, -32, 16)},
  };
  // Each value is compared with every other and with itself, and the group indexes alone give the
  // expected answer, so a new group must go in at its place by value. Close neighbours such as
  // 1/2**128 and 1/(2**128 - 1), or 10**36 and 10**36 + 1, can be told apart only by exact
  // comparison.
  for (std::size_t gi = 0; gi < groups.size(); ++gi) {
    for (std::size_t gj = 0; gj < groups.size(); ++gj) {
      for (Ureal_Ref a : groups[gi]) {
        for (Ureal_Ref b : groups[gj]) {
          SCOPED_TRACE(Image(a) + " vs " + Image(b));
          EXPECT_EQ(Equal(a, b), gi == gj);
          EXPECT_EQ(Not_Equal(a, b), gi != gj);
          EXPECT_EQ(Less(a, b), gi < gj);
          EXPECT_EQ(Less_Or_Equal(a, b), gi <= gj);
          EXPECT_EQ(Greater(a, b), gi > gj);
          EXPECT_EQ(Greater_Or_Equal(a, b), gi >= gj);
        }
      }
    }
  }
}

TEST_F(UrealpTest, ComparisonsReleaseTheirTemporaries) {
  // The operands are 7 * 3**90 and 7 * 5**90. Their bases differ, so the exponents alone do not
  // settle the order.
  const Ureal_Ref a = Build_Value(Of_Integer(7), Of_Integer(-90), 3, false);
  const Ureal_Ref b = Build_Value(Of_Integer(7), Of_Integer(-90), 5, false);
  // Taken once both operands exist, so anything above the mark afterwards was left behind by the
  // comparison itself.
  const Uintp::Uint_Mark mark = Uintp::Current_Mark();
  EXPECT_TRUE(Less(a, b));
  EXPECT_EQ(Uintp::Uints.Last_Index(), mark.Uints_Last);
  EXPECT_EQ(Uintp::Udigits.Last_Index(), mark.Udigits_Last);
}

// ---- Arithmetic ----

TEST_F(UrealpTest, ArithmeticGivesExactResults) {
  struct Case {
    Ureal_Ref result;
    const char* value;
  };
  const Ureal_Ref third = Q(1, 3);
  // The operations run while this table is being filled, and the results are read only in the loop
  // below, so each must also survive the operations after it.
  const Case cases[] = {
      {Sum(Ureal_Half(), third), "5/6"},
      {Difference(Ureal_Half(), third), "1/6"},
      {Difference(third, Ureal_Half()), "-1/6"},
      {Product(Negate(Q(2, 3)), Q(3, 4)), "-1/2"},
      {Product(Negate(Q(2, 3)), Negate(Q(3, 4))), "1/2"},
      {Quotient(Ureal_Half(), Negate(Q(1, 4))), "-2/1"},
      {Sum(P(1, 3, 2), P(1, 5, 2)), "5/32"},
      {Sum(P(1, 3, 2), Negate(P(1, 5, 2))), "3/32"},
      {Difference(P(1, 5, 2), P(1, 3, 2)), "-3/32"},
      {Product(Ureal_Tenth(), P(1, 2, 10)), "1/1000"},
      {Quotient(Ureal_Tenth(), P(1, 3, 10)), "100/1"},
      {Quotient(Ureal_Tenth(), P(3, 3, 10)), "100/3"},
      {Sum(Ureal_Tenth(), Ureal_Half()), "3/5"},
      {Product(Ureal_2_128(), Ureal_2_Minus_128()), "1/1"},
      {Sum(Ureal_10_36(), Ureal_Minus_10_36()), "0/1"},
      {Sum_Uint(Ureal_Half(), Of_Integer(2)), "5/2"},
      {Uint_Sum(Of_Integer(-2), Ureal_Half()), "-3/2"},
      {Difference_Uint(Ureal_Half(), Of_Integer(1)), "-1/2"},
      {Uint_Difference(Of_Integer(1), third), "2/3"},
      {Product_Uint(third, Of_Integer(6)), "2/1"},
      {Uint_Product(Of_Integer(-6), third), "-2/1"},
      {Quotient_Uint(Ureal_Half(), Of_Integer(4)), "1/8"},
      {Uint_Quotient(Of_Integer(3), Ureal_Tenth()), "30/1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Value_Text(c.result), c.value) << Image(c.result);
  }
  // Same-base operands keep their power form.
  EXPECT_EQ(Rbase(Sum(P(1, 3, 2), P(1, 5, 2))), 2);
  // The exponents add up: 1 for a tenth and -2 for a hundred give -1, which is 10 in base 10.
  EXPECT_EQ(Rbase(Product(Ureal_Tenth(), Ureal_100())), 10);
  // A zero result carries no sign.
  EXPECT_FALSE(Is_Negative(Difference(third, third)));
  // The signs of the operands differ, yet the zero product must come out without the flag.
  EXPECT_FALSE(Is_Negative(Product(Ureal_Minus_10_36(), Ureal_0())));
  EXPECT_FALSE(Is_Negative(Sum(P(1, 3, 2), Negate(P(1, 3, 2)))));
}

TEST_F(UrealpTest, ArithmeticResultsOutliveLaterWork) {
  const Ureal_Ref sum = Sum(Build_Value(Uintp::Int_Power_Int(3, 60), Of_Integer(7), 0, false),
                            Build_Value(Uintp::Int_Power_Int(5, 40), Of_Integer(11), 0, false));
  const std::string expected = Value_Text(sum);
  // The products are discarded; they only put the tables to work, to show that the integers behind
  // the earlier sum are neither released nor overwritten.
  for (int k = 0; k < 50; ++k) Product(sum, sum);
  EXPECT_EQ(Value_Text(sum), expected);
}

TEST_F(UrealpTest, DivisionByZeroIsAnInternalError) {
  EXPECT_THROW(Quotient(Ureal_1(), Ureal_0()), Types::Assert_Failure);
  // Zero with the negative flag must be caught as a divisor too.
  EXPECT_THROW(Quotient(Ureal_1(), Ureal_Minus_0()), Types::Assert_Failure);
  EXPECT_THROW(Quotient_Uint(Ureal_1(), Uintp::Uint_0), Types::Assert_Failure);
}

// ---- Printing ----

TEST_F(UrealpTest, Images) {
  struct Case {
    // Base 10 puts the point before the last digit and adjusts the exponent: 123 / 10**3 is
    // 12.3E-2, and 10**36, with its single digit 1, becomes 0.1E37. Bases 2 and 16 print as powers
    // with the stored exponent's sign turned round, leaving out a numerator of 1. The null handle
    // prints "?" here, whereas Numerator throws on it.
    Ureal_Ref value;
    const char* image;
  };
  const Case cases[] = {
      {P(123, 0, 10), "12.3E1"},
      {P(123, 1, 10), "12.3"},
      {P(123, 3, 10), "12.3E-2"},
      {Ureal_Tenth(), "0.1"},
      {Ureal_10_36(), "0.1E37"},
      {Ureal_Minus_10_36(), "-(0.1E37)"},
      {Ureal_2_Minus_128(), "2**(-128)"},
      {Ureal_2_80(), "2**80"},
      {P(3, 5, 2), "3 * 2**(-5)"},
      {P(3, -5, 16), "3 * 16**5"},
      {Q(5, 2), "5 / 2"},
      {Negate(Q(5, 2)), "-(5 / 2)"},
      {Null_Ureal_Ref, "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Image(c.value), c.image);
}

// Capture receives nothing but the line, so what it collects has to live outside the test body.
std::vector<std::string> Lines;
void Capture(std::string_view Line) {
  // Drops one trailing newline if there is one, so the expected texts hold whether or not the line
  // arrives with it.
  if (!Line.empty() && Line.back() == '\n') Line.remove_suffix(1);
  // A string_view does not own its characters, so the text is copied to outlast the call.
  Lines.emplace_back(Line);
}

TEST_F(UrealpTest, PutValueWritesToTheConsole) {
  Console_Out::Initialize();
  // Empties the shared list so that a repeated run in the same process does not see the previous
  // lines.
  Lines.clear();
  Console_Out::Install_Output_Hook(Capture);
  Put_Value_Line(Q(5, 2));
  Put_Value(Ureal_10_36());
  // Put_Value leaves its line open, unlike Put_Value_Line, so the line is ended here before the
  // hook goes away.
  Console_Out::End_Line();
  // The hook is removed before the check so that later console output no longer lands in Lines.
  Console_Out::Remove_Output_Hook();
  EXPECT_EQ(Lines, (std::vector<std::string>{"5 / 2", "0.1E37"}));
}

}  // namespace
