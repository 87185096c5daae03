// Real numbers held exactly, known by 32-bit handles: a quotient of two integers of unlimited
// size, or an integer divided by a power of a base. The scanner records real literals with
// Build_Value; the rest (normalisation, rounding, comparison, arithmetic, printing) serves
// any unit that needs to compute with such values.
#pragma once

#include <cstdint>
#include <string>

#include "core/table.hpp"
#include "core/uintp.hpp"

namespace Urealp {

using Uintp::Uint_Ref;
using Ureal_Ref = std::int32_t;

inline constexpr Ureal_Ref Null_Ureal_Ref = 500000000;   // no value
inline constexpr Ureal_Ref First_Ureal_Ref = 500000001;  // the first value stored

// The value is Numerator / Denominator when Base is 0, else Numerator / Base ** Denominator
// (a negative Denominator multiplies); negated when Negative. Numerator is never negative
// in a stored entry. So 1/2 is {1, 1, 2, false} and 10**36 is {1, -36, 10, false}.
struct Ureal_Entry {
  Uint_Ref Numerator;
  Uint_Ref Denominator;
  std::int32_t Base;
  bool Negative;
};

// Every value stored, in order of creation (reachable for the tree file and for tests).
extern Table::Instance<Ureal_Entry> Ureals;

// ---- Used by the scanner ----

// The unit's start-up: empties the table.
void Initialize();
Ureal_Ref Build_Value(Uint_Ref Numerator, Uint_Ref Denominator, std::int32_t Base,
                      bool Negative);
// Stores Entry; a negative numerator is stored as its magnitude with Negative set.
Ureal_Ref Store_Value(const Ureal_Entry& Entry);

// The tree file: the table as its last index and a block, then the constants below as
// words. Written after the integer tables and read after them: a restored value made of
// no integer value, a sign that is no Boolean, or a constant that is no stored value raises
// Tree_IO::Tree_Format_Error and leaves the unit as its start-up does.
void Tree_Write();
void Tree_Read();

// ---- Constants ----

// Empties the table and stores the constants below, in the order given.
void Reset();
// Null_Ureal_Ref until Reset.
Ureal_Ref Ureal_0();
Ureal_Ref Ureal_Minus_0();  // zero with the sign set
Ureal_Ref Ureal_Half();
Ureal_Ref Ureal_Tenth();
Ureal_Ref Ureal_1();
Ureal_Ref Ureal_2();
Ureal_Ref Ureal_10();
Ureal_Ref Ureal_10_36();
Ureal_Ref Ureal_Minus_10_36();
Ureal_Ref Ureal_100();
Ureal_Ref Ureal_2_128();
Ureal_Ref Ureal_2_Minus_128();
Ureal_Ref Ureal_2_80();
Ureal_Ref Ureal_2_Minus_80();

// ---- Fields and tests (a handle outside the table is an internal error) ----

Ureal_Entry Entry_Of(Ureal_Ref R);
Uint_Ref Numerator(Ureal_Ref R);
Uint_Ref Denominator(Ureal_Ref R);
std::int32_t Rbase(Ureal_Ref R);
bool Is_Negative(Ureal_Ref R);  // the sign flag, set also for -0
bool Is_Zero(Ureal_Ref R);
bool Is_Positive(Ureal_Ref R);  // neither negative nor zero

Ureal_Ref Negate(Ureal_Ref R);
Ureal_Ref Of_Uint(Uint_Ref U);

// ---- Normal form: a reduced quotient with Base 0 ----

Ureal_Entry Normalize(const Ureal_Entry& Entry);
Uint_Ref Normalized_Numerator(Ureal_Ref R);
Uint_Ref Normalized_Denominator(Ureal_Ref R);

// Toward zero, to nearest (halves away from zero), up and down.
Uint_Ref Truncate(Ureal_Ref R);
Uint_Ref Round(Ureal_Ref R);
Uint_Ref Ceiling(Ureal_Ref R);
Uint_Ref Floor(Ureal_Ref R);

// Bounds of the decimal exponent of a non-zero value (the E of d.ddd x 10**E) found from
// digit counts alone; an internal error for zero or for a power exponent beyond 10**8.
std::int32_t Decimal_Exponent_Lo(Ureal_Ref R);
std::int32_t Decimal_Exponent_Hi(Ureal_Ref R);

// ---- Comparisons (zero equals minus zero) ----

bool Equal(Ureal_Ref A, Ureal_Ref B);
bool Not_Equal(Ureal_Ref A, Ureal_Ref B);
bool Less(Ureal_Ref A, Ureal_Ref B);
bool Less_Or_Equal(Ureal_Ref A, Ureal_Ref B);
bool Greater(Ureal_Ref A, Ureal_Ref B);
bool Greater_Or_Equal(Ureal_Ref A, Ureal_Ref B);

// ---- Arithmetic (a zero divisor is an internal error) ----

Ureal_Ref Sum(Ureal_Ref A, Ureal_Ref B);
Ureal_Ref Difference(Ureal_Ref A, Ureal_Ref B);
Ureal_Ref Product(Ureal_Ref A, Ureal_Ref B);
Ureal_Ref Quotient(Ureal_Ref A, Ureal_Ref B);

Ureal_Ref Sum_Uint(Ureal_Ref A, Uint_Ref B);
Ureal_Ref Difference_Uint(Ureal_Ref A, Uint_Ref B);
Ureal_Ref Product_Uint(Ureal_Ref A, Uint_Ref B);
Ureal_Ref Quotient_Uint(Ureal_Ref A, Uint_Ref B);
Ureal_Ref Uint_Sum(Uint_Ref A, Ureal_Ref B);
Ureal_Ref Uint_Difference(Uint_Ref A, Ureal_Ref B);
Ureal_Ref Uint_Product(Uint_Ref A, Ureal_Ref B);
Ureal_Ref Uint_Quotient(Uint_Ref A, Ureal_Ref B);

// ---- Printing ----

// A literal-like text: "12.3E1" for {123, 0, 10}, "3 * 2**(-5)" for {3, 5, 2}, "5 / 2" for a
// quotient, "-(...)" for a negative value, "?" for Null_Ureal_Ref.
std::string Image(Ureal_Ref R);
void Put_Value(Ureal_Ref R);
void Put_Value_Line(Ureal_Ref R);

}  // namespace Urealp
