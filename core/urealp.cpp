/*
 * Performs exact arithmetic, comparison, rounding and printing on real values kept in one table
 * and addressed by handle. An arithmetic call copies its operands out as entries, stays in power
 * form where both share a base and the result allows it, and otherwise reduces both to plain
 * quotients. The integers made on the way are released back to a mark, and the result is pushed as
 * a new entry. Handles of the constants and one cached normal form are kept beside the table, so
 * emptying the table must clear them too. Reset must run, or Tree_Read must restore the constants,
 * before their getters give usable handles.
 */
#include "core/urealp.hpp"

#include <array>
#include <cmath>

#include "core/console_out.hpp"
#include "core/tree_io.hpp"
#include "core/types.hpp"

namespace Urealp {

Table::Instance<Ureal_Entry> Ureals("Ureals", First_Ureal_Ref, 200, 100);

namespace {

using namespace Uintp;

// Exponents of a power form beyond this are not estimated: double precision would no
// longer bound them safely, and no exact computation with them could finish anyway.
constexpr std::int32_t Max_Estimated_Exponent = 100000000;
// Widens both bounds before they are floored, so that rounding in the double product cannot
// exclude the true exponent. At the exponent limit and the largest 32-bit base the shift is about
// 9.3e8, where neighbouring doubles lie about 1.2e-7 apart, so the margin spans several steps.
constexpr double Estimate_Margin = 1e-6;

// The order is also the order of the words in the tree file, since Tree_Write and Tree_Read walk
// the array; CONSTANT_COUNT must stay last because it sizes the array.
enum Constant_Index {
  ZERO, MINUS_ZERO, HALF, TENTH, ONE, TWO, TEN, TEN_36, MINUS_TEN_36, HUNDRED,
  TWO_128, TWO_MINUS_128, TWO_80, TWO_MINUS_80, CONSTANT_COUNT
};

std::array<Ureal_Ref, CONSTANT_COUNT> Constants;

void Forget_Constants() { Constants.fill(Null_Ureal_Ref); }

// The last value normalised through the getters. Its integers may be cut away by a later
// release of the integer tables, so it counts only while no release has happened since.
struct Normal_Cache {
  Ureal_Ref Value = Null_Ureal_Ref;
  // Release_Count() as it stood when Entry was computed; a different count now makes Entry stale
  // even for the same handle.
  std::uint32_t Releases = 0;
  Ureal_Entry Entry{};
};
Normal_Cache Last_Normalized;

Ureal_Entry Checked_Entry(Ureal_Ref R) {
  // Null_Ureal_Ref is one below First_Ureal_Ref, so it fails here as well. The entry is returned
  // by value, which keeps the caller's copy usable while later pushes grow the table.
  Types::Internal_Check(R >= First_Ureal_Ref && R <= Ureals.Last_Index(),
                        "Urealp: handle of no stored real");
  return Ureals[R];
}

bool Entry_Is_Zero(const Ureal_Entry& E) { return Uintp::Equal(E.Numerator, Uint_0); }

// -1, 0 or 1; minus zero counts as zero.
int Sign_Of(const Ureal_Entry& E) {
  if (Entry_Is_Zero(E)) return 0;
  return E.Negative ? -1 : 1;
}

Ureal_Entry Entry_Of_Uint(Uint_Ref U) {
  // The sign moves into the flag and the magnitude goes over 1, so -7 becomes {7, 1, 0, true}.
  return {Absolute(U), Uint_1, 0, Uintp::Less(U, Uint_0)};
}

// The magnitude of a power form's value as numerator and denominator.
void Expand_Power(const Ureal_Entry& E, Uint_Ref& Num, Uint_Ref& Den) {
  Num = E.Numerator;
  Den = E.Denominator;
  // With Base 0 the denominator is already a plain integer. Otherwise it is an exponent: {3, 5, 2}
  // gives 3 / 32, and {1, -2, 10} gives 100 / 1.
  if (E.Base == 0) return;
  if (Uintp::Less(E.Denominator, Uint_0)) {
    Num = Uintp::Product(Num, Int_Power(E.Base, Negated(E.Denominator)));
    Den = Uint_1;
  } else {
    Den = Int_Power(E.Base, E.Denominator);
  }
}

// Stores a quotient reduced to lowest terms; Num may be negative and gives the sign.
// Temporary integers made since Mark are released.
Ureal_Ref Store_Reduced(const Uint_Mark& Mark, Uint_Ref Num, Uint_Ref Den, bool Negative) {
  if (Uintp::Less(Num, Uint_0)) {
    // Flips rather than sets the flag, so a negative numerator combined with Negative set gives a
    // positive value.
    Negative = !Negative;
    Num = Negated(Num);
  }
  const Ureal_Entry reduced = Normalize({Num, Den, 0, Negative});
  // After the release only the two returned handles may be used; Num, Den and the fields of
  // reduced may refer to integers that are gone.
  const auto [num, den] = Release_Keeping_Two(Mark, reduced.Numerator, reduced.Denominator);
  // A zero result drops its sign here, so arithmetic through this path does not yield minus zero.
  return Store_Value({num, den, 0, reduced.Negative && !Uintp::Equal(num, Uint_0)});
}

// Stores Num / Base ** Exponent; Num may be negative and gives the sign.
Ureal_Ref Store_Power(const Uint_Mark& Mark, Uint_Ref Num, Uint_Ref Exponent,
                      std::int32_t Base, bool Negative) {
  const auto [num, exponent] = Release_Keeping_Two(Mark, Num, Exponent);
  // Zero is stored as plain 0 / 1 with Base 0, losing both exponent and sign.
  if (Uintp::Equal(num, Uint_0)) return Store_Value({Uint_0, Uint_1, 0, false});
  return Store_Value({num, exponent, Base, Negative});
}

bool Same_Power_Base(const Ureal_Entry& A, const Ureal_Entry& B) {
  // Two entries with Base 0 do not count as sharing a base, because their denominators are
  // divisors and not exponents.
  return A.Base != 0 && A.Base == B.Base;
}

// The magnitude with its sign applied as a signed integer.
Uint_Ref Signed(Uint_Ref Magnitude, bool Negative) {
  return Negative ? Negated(Magnitude) : Magnitude;
}

Ureal_Ref Sum_Entries(const Ureal_Entry& A, const Ureal_Entry& B) {
  const Uint_Mark mark = Current_Mark();
  if (Same_Power_Base(A, B)) {
    // Over the larger power: A.Num x Base ** (E - Ea) + B.Num x Base ** (E - Eb).
    const Uint_Ref e = Maximum(A.Denominator, B.Denominator);
    // As e is the larger exponent, neither difference is negative and both powers are integers.
    // For 1/2 + 1/4, {1, 1, 2} and {1, 2, 2}, e is 2, a is 2 and b is 1, which gives {3, 2, 2}.
    // The result is not reduced, so its numerator may still contain the base.
    const Uint_Ref a =
        Uintp::Product(A.Numerator, Int_Power(A.Base, Uintp::Difference(e, A.Denominator)));
    const Uint_Ref b =
        Uintp::Product(B.Numerator, Int_Power(B.Base, Uintp::Difference(e, B.Denominator)));
    const Uint_Ref sum = Uintp::Sum(Signed(a, A.Negative), Signed(b, B.Negative));
    const bool negative = Uintp::Less(sum, Uint_0);
    return Store_Power(mark, Absolute(sum), e, A.Base, negative);
  }
  const Ureal_Entry a = Normalize(A);
  const Ureal_Entry b = Normalize(B);
  // Cross-multiplies with the signs applied, so 1/3 + (-1/2) gives 2 - 3 = -1 over 6.
  // Store_Reduced takes the sign from this numerator, which is why it is passed false.
  const Uint_Ref num =
      Uintp::Sum(Signed(Uintp::Product(a.Numerator, b.Denominator), a.Negative),
                 Signed(Uintp::Product(b.Numerator, a.Denominator), b.Negative));
  return Store_Reduced(mark, num, Uintp::Product(a.Denominator, b.Denominator), false);
}

Ureal_Ref Product_Entries(const Ureal_Entry& A, const Ureal_Entry& B) {
  const Uint_Mark mark = Current_Mark();
  const bool negative = A.Negative != B.Negative;
  if (Same_Power_Base(A, B)) {
    // Exponents add under a common base: {3, 1, 10} times {2, -2, 10} is {6, -1, 10}, that is 0.3
    // x 200 = 60.
    return Store_Power(mark, Uintp::Product(A.Numerator, B.Numerator),
                       Uintp::Sum(A.Denominator, B.Denominator), A.Base, negative);
  }
  const Ureal_Entry a = Normalize(A);
  const Ureal_Entry b = Normalize(B);
  return Store_Reduced(mark, Uintp::Product(a.Numerator, b.Numerator),
                       Uintp::Product(a.Denominator, b.Denominator), negative);
}

Ureal_Ref Quotient_Entries(const Ureal_Entry& A, const Ureal_Entry& B) {
  Types::Internal_Check(!Entry_Is_Zero(B), "Urealp: division by zero");
  const Uint_Mark mark = Current_Mark();
  const bool negative = A.Negative != B.Negative;
  // The power form is kept only for a divisor with numerator 1, since any other numerator might
  // not divide A's evenly. So {5, 1, 10} over {1, 3, 10} becomes {5, -2, 10}, that is 0.5 / 0.001
  // = 500.
  if (Same_Power_Base(A, B) && Uintp::Equal(B.Numerator, Uint_1)) {
    return Store_Power(mark, A.Numerator, Uintp::Difference(A.Denominator, B.Denominator),
                       A.Base, negative);
  }
  const Ureal_Entry a = Normalize(A);
  const Ureal_Entry b = Normalize(B);
  return Store_Reduced(mark, Uintp::Product(a.Numerator, b.Denominator),
                       Uintp::Product(a.Denominator, b.Numerator), negative);
}

Ureal_Entry Negated_Entry(Ureal_Entry E) {
  // Works on the caller's copy and leaves the table alone. Zero is flipped too, so negating 0
  // gives minus zero.
  E.Negative = !E.Negative;
  return E;
}

// ---- Decimal exponent estimates ----

struct Exponent_Bounds {
  // When false, Lo and Hi are placeholders and must not be used.
  bool Known;
  std::int64_t Lo;
  std::int64_t Hi;
};

// A value of n base-32768 digits has between 4n - 3 and 5n decimal digits, so its decimal
// exponent lies in Min_Decimal_Digits - 1 .. Max_Decimal_Digits - 1.
Exponent_Bounds Bounds_Of(const Ureal_Entry& E) {
  if (Entry_Is_Zero(E)) return {false, 0, 0};
  const std::int64_t num_lo = Min_Decimal_Digits(E.Numerator);
  const std::int64_t num_hi = Max_Decimal_Digits(E.Numerator);
  if (E.Base == 0) {
    if (Uintp::Equal(E.Denominator, Uint_0)) return {false, 0, 0};
    const std::int64_t den_lo = Min_Decimal_Digits(E.Denominator);
    const std::int64_t den_hi = Max_Decimal_Digits(E.Denominator);
    // The numerator is at least 10 ** (num_lo - 1) and the denominator below 10 ** den_hi, which
    // gives the lower bound; the upper one follows the other way round. With exact counts of 3 and
    // 1, as in 123 / 7, the bounds are 1 and 2, and the true exponent is 1.
    return {true, num_lo - 1 - den_hi, num_hi - den_lo};
  }
  // Fits_Integer has to come before To_Integer, as the exponent is itself an integer of unlimited
  // size.
  if (E.Base < 2 || !Fits_Integer(E.Denominator)) return {false, 0, 0};
  const std::int32_t exponent = To_Integer(E.Denominator);
  if (exponent > Max_Estimated_Exponent || exponent < -Max_Estimated_Exponent) {
    return {false, 0, 0};
  }
  // The power of ten contributed by the base, found without computing the power. For 1 / 2 ** 10
  // the shift is about -3.01; with a digit count of exactly 1 the bounds become -4 and -3, and
  // 0.000977 has exponent -4.
  const double shift = -static_cast<double>(exponent) * std::log10(static_cast<double>(E.Base));
  const double lo = std::floor(static_cast<double>(num_lo - 1) + shift - Estimate_Margin);
  const double hi = std::floor(static_cast<double>(num_hi) + shift + Estimate_Margin);
  return {true, static_cast<std::int64_t>(lo), static_cast<std::int64_t>(hi)};
}

std::int32_t Checked_Bound(std::int64_t Bound) {
  Types::Internal_Check(Bound >= INT32_MIN && Bound <= INT32_MAX,
                        "Urealp: decimal exponent outside the 32-bit range");
  return static_cast<std::int32_t>(Bound);
}

// ---- Comparison ----

// -1, 0 or 1 as |A| is less than, equal to or greater than |B|, both non-zero.
int Compare_Magnitudes(const Ureal_Entry& A, const Ureal_Entry& B) {
  const Exponent_Bounds a = Bounds_Of(A);
  const Exponent_Bounds b = Bounds_Of(B);
  if (a.Known && b.Known) {
    // Ranges that do not overlap settle the order without building any large power, as for 10 **
    // 36 against 10 ** -36. Ranges that touch even in one exponent decide nothing and need the
    // exact comparison below.
    if (a.Hi < b.Lo) return -1;
    if (b.Hi < a.Lo) return 1;
  }
  const Uint_Mark mark = Current_Mark();
  Uint_Ref left;
  Uint_Ref right;
  if (Same_Power_Base(A, B)) {
    // Both sides times Base ** Ea: A.Num against B.Num x Base ** (Ea - Eb).
    const Uint_Ref shift = Uintp::Difference(A.Denominator, B.Denominator);
    // Only the side with the smaller exponent is scaled, so the power is never a fraction. For 1/2
    // against 3/8 the shift is 1 - 3 = -2, so left is 1 x 4 and right is 3.
    if (Uintp::Less(shift, Uint_0)) {
      left = Uintp::Product(A.Numerator, Int_Power(A.Base, Negated(shift)));
      right = B.Numerator;
    } else {
      left = A.Numerator;
      right = Uintp::Product(B.Numerator, Int_Power(A.Base, shift));
    }
  } else {
    const Ureal_Entry na = Normalize(A);
    const Ureal_Entry nb = Normalize(B);
    left = Uintp::Product(na.Numerator, nb.Denominator);
    right = Uintp::Product(nb.Numerator, na.Denominator);
  }
  // The order must be worked out before the release, because left and right may be temporaries
  // made since the mark.
  const int order = Uintp::Less(left, right) ? -1 : Uintp::Equal(left, right) ? 0 : 1;
  Release_To_Mark(mark);
  return order;
}

int Compare(Ureal_Ref A, Ureal_Ref B) {
  const Ureal_Entry a = Checked_Entry(A);
  const Ureal_Entry b = Checked_Entry(B);
  // Stands after both lookups, so an invalid handle is caught even when compared with itself.
  if (A == B) return 0;
  const int sa = Sign_Of(a);
  const int sb = Sign_Of(b);
  if (sa != sb) return sa < sb ? -1 : 1;
  // Keeps zeros away from Compare_Magnitudes and makes 0 equal to minus zero.
  if (sa == 0) return 0;
  const int order = Compare_Magnitudes(a, b);
  // Among negative values the larger magnitude is the smaller value, so the order is reversed.
  return sa > 0 ? order : -order;
}

// ---- Printing ----

std::string Decimal(Uint_Ref U) { return Uintp::Image(U, Image_Format::DECIMAL); }

std::string Unsigned_Image(const Ureal_Entry& E) {
  if (E.Base == 10) {
    // Numerator 123 over 10 ** E reads 12.3E(1 - E).
    std::string text = Decimal(Uintp::Quotient_Int(E.Numerator, 10)) + "." +
                       Decimal(Uintp::Remainder_Int(E.Numerator, 10));
    // The 1 makes up for the digit moved behind the point. One tenth, {1, 1, 10}, has exponent 0
    // and prints as 0.1 with no E part.
    const Uint_Ref exponent = Uintp::Int_Difference(1, E.Denominator);
    if (!Uintp::Equal(exponent, Uint_0)) text += "E" + Decimal(exponent);
    return text;
  }
  if (E.Base != 0) {
    // A numerator of 1 is left out, so {1, 5, 2} prints as 2**(-5).
    std::string text = Uintp::Equal(E.Numerator, Uint_1) ? "" : Decimal(E.Numerator) + " * ";
    const Uint_Ref power = Negated(E.Denominator);
    const std::string power_text = Decimal(power);
    text += std::to_string(E.Base) + "**";
    text += Uintp::Less(power, Uint_0) ? "(" + power_text + ")" : power_text;
    return text;
  }
  return Decimal(E.Numerator) + " / " + Decimal(E.Denominator);
}

// Every restored value is made of two integer values and a sign that a Boolean can hold,
// and every constant is a stored value or none.
void Check_Restored_Values() {
  for (Ureal_Ref r = First_Ureal_Ref; r <= Ureals.Last_Index(); ++r) {
    const Ureal_Entry& e = Ureals[r];
    // Checked through its address before anything reads it as a bool, since a bool holding another
    // byte value is undefined behaviour in C++.
    Tree_IO::Check_Flag_Byte(&e.Negative);
    if (!Uintp::Is_Valid(e.Numerator) || !Uintp::Is_Valid(e.Denominator)) {
      throw Tree_IO::Tree_Format_Error("real table: a value made of no integer value");
    }
  }
}

Ureal_Ref Get_Constant() {
  const Ureal_Ref r = Tree_IO::Get_Word();
  // The upper limit is the table's current last index, so the table must be loaded before any
  // constant is read.
  if (r != Null_Ureal_Ref && (r < First_Ureal_Ref || r > Ureals.Last_Index())) {
    throw Tree_IO::Tree_Format_Error("real table: a constant that is no stored value");
  }
  return r;
}

}  // namespace

// ---- Used by the scanner ----

void Initialize() {
  Ureals.Reset();
  Forget_Constants();
  // Handles are given out again from the start once the table is empty, so a cached handle could
  // otherwise match a different value.
  Last_Normalized = Normal_Cache{};
}

Ureal_Ref Build_Value(Uint_Ref Numerator, Uint_Ref Denominator, std::int32_t Base,
                      bool Negative) {
  return Store_Value({Numerator, Denominator, Base, Negative});
}

Ureal_Ref Store_Value(const Ureal_Entry& Entry) {
  Types::Internal_Check(Entry.Numerator != Uintp::Null_Uint_Ref &&
                            Entry.Denominator != Uintp::Null_Uint_Ref,
                        "Urealp: real built from no integer value");
  Ureal_Entry stored = Entry;
  if (Uintp::Less(stored.Numerator, Uint_0)) {
    // Sets the flag instead of flipping it: a negative numerator with Negative already true is
    // still stored as a negative value.
    stored.Negative = true;
    stored.Numerator = Negated(stored.Numerator);
  }
  // No search is made for an equal value, so equal reals can have different handles; test them
  // with Equal and not by comparing handles.
  Ureals.Push(stored);
  return Ureals.Last_Index();
}

// ---- Tree files ----

void Tree_Write() {
  Ureals.Store_In_Tree();
  for (const Ureal_Ref r : Constants) Tree_IO::Put_Word(r);
}

void Tree_Read() {
  try {
    Initialize();
    Ureals.Load_From_Tree();
    Check_Restored_Values();
    for (Ureal_Ref& r : Constants) r = Get_Constant();
  } catch (...) {
    // Any failure, whether in the load or in a check, discards the partly restored table before
    // the exception goes on to the caller.
    Initialize();
    throw;
  }
}

// ---- Constants ----

void Reset() {
  Initialize();
  // Exponent is the power that divides, so its sign is the reverse of the usual notation: power(1,
  // 10, false) is one tenth and power(-1, 10, false) is ten.
  auto power = [](std::int32_t Exponent, std::int32_t Base, bool Negative) {
    return Build_Value(Uint_1, Of_Integer(Exponent), Base, Negative);
  };
  Constants[ZERO] = Build_Value(Uint_0, Uint_1, 0, false);
  Constants[MINUS_ZERO] = Build_Value(Uint_0, Uint_1, 0, true);
  Constants[HALF] = power(1, 2, false);
  Constants[TENTH] = power(1, 10, false);
  Constants[ONE] = Build_Value(Uint_1, Uint_1, 0, false);
  Constants[TWO] = power(-1, 2, false);
  Constants[TEN] = power(-1, 10, false);
  Constants[TEN_36] = power(-36, 10, false);
  Constants[MINUS_TEN_36] = power(-36, 10, true);
  Constants[HUNDRED] = power(-2, 10, false);
  Constants[TWO_128] = power(-128, 2, false);
  Constants[TWO_MINUS_128] = power(128, 2, false);
  Constants[TWO_80] = power(-80, 2, false);
  Constants[TWO_MINUS_80] = power(80, 2, false);
}

Ureal_Ref Ureal_0() { return Constants[ZERO]; }
Ureal_Ref Ureal_Minus_0() { return Constants[MINUS_ZERO]; }
Ureal_Ref Ureal_Half() { return Constants[HALF]; }
Ureal_Ref Ureal_Tenth() { return Constants[TENTH]; }
Ureal_Ref Ureal_1() { return Constants[ONE]; }
Ureal_Ref Ureal_2() { return Constants[TWO]; }
Ureal_Ref Ureal_10() { return Constants[TEN]; }
Ureal_Ref Ureal_10_36() { return Constants[TEN_36]; }
Ureal_Ref Ureal_Minus_10_36() { return Constants[MINUS_TEN_36]; }
Ureal_Ref Ureal_100() { return Constants[HUNDRED]; }
Ureal_Ref Ureal_2_128() { return Constants[TWO_128]; }
Ureal_Ref Ureal_2_Minus_128() { return Constants[TWO_MINUS_128]; }
Ureal_Ref Ureal_2_80() { return Constants[TWO_80]; }
Ureal_Ref Ureal_2_Minus_80() { return Constants[TWO_MINUS_80]; }

// ---- Fields and tests ----

Ureal_Entry Entry_Of(Ureal_Ref R) { return Checked_Entry(R); }
Uint_Ref Numerator(Ureal_Ref R) { return Checked_Entry(R).Numerator; }
// Holds an exponent whenever Rbase is not 0, and may then be negative: for Ureal_10_36 it is -36.
// Read it together with Rbase.
Uint_Ref Denominator(Ureal_Ref R) { return Checked_Entry(R).Denominator; }
std::int32_t Rbase(Ureal_Ref R) { return Checked_Entry(R).Base; }
bool Is_Negative(Ureal_Ref R) { return Checked_Entry(R).Negative; }
bool Is_Zero(Ureal_Ref R) { return Entry_Is_Zero(Checked_Entry(R)); }
bool Is_Positive(Ureal_Ref R) { return Sign_Of(Checked_Entry(R)) > 0; }

Ureal_Ref Negate(Ureal_Ref R) { return Store_Value(Negated_Entry(Checked_Entry(R))); }
Ureal_Ref Of_Uint(Uint_Ref U) { return Store_Value(Entry_Of_Uint(U)); }

// ---- Normal form ----

Ureal_Entry Normalize(const Ureal_Entry& Entry) {
  const Uint_Mark mark = Current_Mark();
  Uint_Ref num;
  Uint_Ref den;
  Expand_Power(Entry, num, den);
  // The larger number is passed first in either case. For {50, 2, 10} the expansion is 50 / 100
  // and the divisor 50, giving 1 / 2; zero over 7 has divisor 7 and becomes 0 / 1.
  const Uint_Ref gcd = Uintp::Less(num, den) ? Common_Divisor(den, num) : Common_Divisor(num, den);
  if (!Uintp::Equal(gcd, Uint_0) && !Uintp::Equal(gcd, Uint_1)) {
    num = Uintp::Quotient(num, gcd);
    den = Uintp::Quotient(den, gcd);
  }
  const auto [kept_num, kept_den] = Release_Keeping_Two(mark, num, den);
  // The sign is copied unchanged, so minus zero stays minus zero; Store_Reduced clears it where
  // that is not wanted.
  return {kept_num, kept_den, 0, Entry.Negative};
}

namespace {

// The reference points into the cache and the next call for another value overwrites it, so
// callers copy the field they need at once. Asking for numerator and then denominator of one value
// normalises it only once if no release comes between.
const Ureal_Entry& Normalized(Ureal_Ref R) {
  const Ureal_Entry entry = Checked_Entry(R);
  if (Last_Normalized.Value != R || Last_Normalized.Releases != Release_Count()) {
    Last_Normalized.Entry = Normalize(entry);
    Last_Normalized.Value = R;
    // Read after Normalize, which itself releases integers; a count taken earlier could make the
    // new entry look stale straight away.
    Last_Normalized.Releases = Release_Count();
  }
  return Last_Normalized.Entry;
}

enum class Rounding : std::uint8_t { TOWARD_ZERO, AWAY_FROM_ZERO, TO_NEAREST };

// The quotient of the normalised magnitude, rounded as asked, with R's sign.
Uint_Ref Rounded(Ureal_Ref R, Rounding Mode) {
  const Ureal_Entry e = Normalize(Checked_Entry(R));
  const Uint_Mark mark = Current_Mark();
  Uint_Ref offset = Uint_0;
  // Adding one less than the denominator pushes any remainder over the next multiple while exact
  // values stay put: 7/2 gives (7 + 1) / 2 = 4, and 4/1 stays 4.
  if (Mode == Rounding::AWAY_FROM_ZERO) offset = Uintp::Difference(e.Denominator, Uint_1);
  // Adding half the denominator carries halves upward in magnitude: 7/2 gives 4, while 7/3 gives
  // (7 + 1) / 3 = 2.
  if (Mode == Rounding::TO_NEAREST) offset = Uintp::Quotient(e.Denominator, Uint_2);
  const Uint_Ref q = Uintp::Quotient(Uintp::Sum(e.Numerator, offset), e.Denominator);
  // The sign returns only after the magnitude is rounded, so -7/2 to nearest is -4.
  return Release_Keeping(mark, Signed(q, e.Negative));
}

}  // namespace

Uint_Ref Normalized_Numerator(Ureal_Ref R) { return Normalized(R).Numerator; }
Uint_Ref Normalized_Denominator(Ureal_Ref R) { return Normalized(R).Denominator; }

Uint_Ref Truncate(Ureal_Ref R) { return Rounded(R, Rounding::TOWARD_ZERO); }
Uint_Ref Round(Ureal_Ref R) { return Rounded(R, Rounding::TO_NEAREST); }
Uint_Ref Ceiling(Ureal_Ref R) {
  // Up means toward zero for a negative value: -7/2 gives -3, and 7/2 gives 4.
  return Rounded(R, Is_Negative(R) ? Rounding::TOWARD_ZERO : Rounding::AWAY_FROM_ZERO);
}
Uint_Ref Floor(Ureal_Ref R) {
  return Rounded(R, Is_Negative(R) ? Rounding::AWAY_FROM_ZERO : Rounding::TOWARD_ZERO);
}

std::int32_t Decimal_Exponent_Lo(Ureal_Ref R) {
  const Exponent_Bounds b = Bounds_Of(Checked_Entry(R));
  // Without this check the placeholder zeros of an unknown estimate would pass for real bounds.
  Types::Internal_Check(b.Known, "Urealp: no decimal exponent estimate for this value");
  return Checked_Bound(b.Lo);
}

std::int32_t Decimal_Exponent_Hi(Ureal_Ref R) {
  const Exponent_Bounds b = Bounds_Of(Checked_Entry(R));
  Types::Internal_Check(b.Known, "Urealp: no decimal exponent estimate for this value");
  return Checked_Bound(b.Hi);
}

// ---- Comparisons ----

bool Equal(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) == 0; }
bool Not_Equal(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) != 0; }
bool Less(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) < 0; }
bool Less_Or_Equal(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) <= 0; }
bool Greater(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) > 0; }
bool Greater_Or_Equal(Ureal_Ref A, Ureal_Ref B) { return Compare(A, B) >= 0; }

// ---- Arithmetic ----

Ureal_Ref Sum(Ureal_Ref A, Ureal_Ref B) { return Sum_Entries(Checked_Entry(A), Checked_Entry(B)); }
Ureal_Ref Difference(Ureal_Ref A, Ureal_Ref B) {
  // The negated operand exists only as an entry, so just the result is added to the table.
  return Sum_Entries(Checked_Entry(A), Negated_Entry(Checked_Entry(B)));
}
Ureal_Ref Product(Ureal_Ref A, Ureal_Ref B) {
  return Product_Entries(Checked_Entry(A), Checked_Entry(B));
}
Ureal_Ref Quotient(Ureal_Ref A, Ureal_Ref B) {
  return Quotient_Entries(Checked_Entry(A), Checked_Entry(B));
}

Ureal_Ref Sum_Uint(Ureal_Ref A, Uint_Ref B) {
  // The integer enters with Base 0, so the sum takes the quotient path even when A is a power
  // form, and the result has Base 0.
  return Sum_Entries(Checked_Entry(A), Entry_Of_Uint(B));
}
Ureal_Ref Difference_Uint(Ureal_Ref A, Uint_Ref B) {
  return Sum_Entries(Checked_Entry(A), Negated_Entry(Entry_Of_Uint(B)));
}
Ureal_Ref Product_Uint(Ureal_Ref A, Uint_Ref B) {
  return Product_Entries(Checked_Entry(A), Entry_Of_Uint(B));
}
Ureal_Ref Quotient_Uint(Ureal_Ref A, Uint_Ref B) {
  // An integer divisor of 0 becomes an entry with numerator 0 and is stopped by the check in
  // Quotient_Entries.
  return Quotient_Entries(Checked_Entry(A), Entry_Of_Uint(B));
}
Ureal_Ref Uint_Sum(Uint_Ref A, Ureal_Ref B) {
  return Sum_Entries(Entry_Of_Uint(A), Checked_Entry(B));
}
Ureal_Ref Uint_Difference(Uint_Ref A, Ureal_Ref B) {
  return Sum_Entries(Entry_Of_Uint(A), Negated_Entry(Checked_Entry(B)));
}
Ureal_Ref Uint_Product(Uint_Ref A, Ureal_Ref B) {
  return Product_Entries(Entry_Of_Uint(A), Checked_Entry(B));
}
Ureal_Ref Uint_Quotient(Uint_Ref A, Ureal_Ref B) {
  return Quotient_Entries(Entry_Of_Uint(A), Checked_Entry(B));
}

// ---- Printing ----

std::string Image(Ureal_Ref R) {
  // Only the null handle prints as a question mark; any other handle outside the table fails in
  // Checked_Entry.
  if (R == Null_Ureal_Ref) return "?";
  const Ureal_Entry e = Checked_Entry(R);
  const Uint_Mark mark = Current_Mark();
  std::string text = Unsigned_Image(e);
  // The text owns its characters, so the integers made while formatting can go before it is
  // returned.
  Release_To_Mark(mark);
  // Follows the flag and not the value, so minus zero prints as -(0 / 1).
  return e.Negative ? "-(" + text + ")" : text;
}

void Put_Value(Ureal_Ref R) { Console_Out::Put_Text(Image(R)); }

void Put_Value_Line(Ureal_Ref R) {
  Put_Value(R);
  Console_Out::End_Line();
}

}  // namespace Urealp
