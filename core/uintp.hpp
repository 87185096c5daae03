// Integers of unlimited size, known by 32-bit handles. Values are immutable: every operation
// returns a new handle. Small values live in the handle itself; larger ones are base-32768
// digit vectors in two growable tables that are never freed, except that temporary results
// can be cut away in bulk by releasing to a mark.
//
// Canonical form: a value in the direct range is always direct, and a table value has at
// least two digits and no leading zero digit. The same value can still have several table
// handles (a fresh result and a cached one), so values are compared with Equal, never by
// comparing handles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/table.hpp"

namespace Uintp {

using Uint_Ref = std::int32_t;

inline constexpr std::int32_t Base = 32768;  // the radix of the digits (2**15)

// No value; its image is "?".
inline constexpr Uint_Ref Null_Uint_Ref = 600000000;

// The direct range: handle = value + Uint_Bias for Min_Direct .. Max_Direct.
inline constexpr Uint_Ref Uint_Bias = 600032768;
inline constexpr std::int32_t Min_Direct = -(Base - 1);
inline constexpr std::int32_t Max_Direct = (Base - 1) * (Base - 1);  // 1073676289
inline constexpr Uint_Ref Uint_Direct_First = Min_Direct + Uint_Bias;  // 600000001
inline constexpr Uint_Ref Uint_Direct_Last = Max_Direct + Uint_Bias;   // 1673709057

// Handles from here on are indexes into Uints.
inline constexpr Uint_Ref Uint_Table_Start = 2000000000;

inline constexpr Uint_Ref Uint_0 = Uint_Bias;
inline constexpr Uint_Ref Uint_1 = Uint_Bias + 1;
inline constexpr Uint_Ref Uint_2 = Uint_Bias + 2;
inline constexpr Uint_Ref Uint_10 = Uint_Bias + 10;
inline constexpr Uint_Ref Uint_16 = Uint_Bias + 16;
inline constexpr Uint_Ref Uint_64 = Uint_Bias + 64;
inline constexpr Uint_Ref Uint_Minus_1 = Uint_Bias - 1;

// One stored value: Digit_Count (at least 2) digits from Udigits(First_Digit) on, most
// significant first.
struct Uint_Entry {
  std::int32_t Digit_Count;
  std::int32_t First_Digit;
};

// The digit tables (reachable for the tree file and for tests). A digit is 0 .. 32767, except
// that the most significant digit of a negative value is stored negated.
extern Table::Instance<Uint_Entry> Uints;
extern Table::Instance<std::int32_t> Udigits;

// Base-32768 digits, most significant first.
using Digit_Vector = std::vector<std::int32_t>;

// The last indexes of both tables at some moment.
struct Uint_Mark {
  std::int32_t Uints_Last;
  std::int32_t Udigits_Last;
};

// How an image is written: 16#...# with an underscore after every fourth digit, plain
// decimal digits, or hexadecimal for the magnitudes that read better that way (powers of 2
// and one less than a power of 2, from 65536 on) and decimal otherwise.
enum class Image_Format : std::uint8_t { HEX = 0, DECIMAL = 1, AUTO = 2 };

// The short image of a value for messages: at most Image_Keep characters of the image, then,
// when characters were dropped, "E" and their count.
inline constexpr int Image_Keep = 27;
inline constexpr int Image_Buffer_Size = Image_Keep + 1 + 20;  // room for any dropped count

struct Uint_Image_Buffer {
  char Chars[Image_Buffer_Size];
  std::int32_t Length = 0;

  std::string_view Text() const { return std::string_view(Chars, Length); }
};

inline Uint_Image_Buffer Image_Buffer;

// ---- Set-up and marks ----

// The unit's start-up: empties both tables; the caches, which point into them, start empty
// too, as at program start.
void Initialize();
// Empties both tables and starts the caches afresh: every table value made before becomes
// invalid. Fills Uint_Int_First and Uint_Int_Last, which range tests on table values need.
void Reset();

// True for a direct handle and for a handle of a value in the tables.
bool Is_Valid(Uint_Ref U);

// The tree file: Uints and Udigits (each as its last index and a block), then as words the
// two range bounds, the filled counts of the powers of 2 and 10, the two keep marks, and the
// filled entries of both power caches. A restored value whose digits lie outside Udigits,
// or a cached handle of no value, raises Tree_IO::Tree_Format_Error and leaves the unit as
// its start-up does. The cache of converted integers starts empty.
void Tree_Write();
void Tree_Read();

// The handles of -2147483648 and 2147483647 (0, an invalid handle, before Reset).
Uint_Ref Uint_Int_First();
Uint_Ref Uint_Int_Last();

Uint_Mark Current_Mark();
// Cuts both tables back to M, but never below the values that live for the run (the cached
// integers and powers): every table value made after M becomes invalid.
void Release_To_Mark(const Uint_Mark& M);
// Releases to M but keeps U (or U and V), returning its new handle.
Uint_Ref Release_Keeping(const Uint_Mark& M, Uint_Ref U);
std::pair<Uint_Ref, Uint_Ref> Release_Keeping_Two(const Uint_Mark& M, Uint_Ref U, Uint_Ref V);
// Counts the releases and resets that cut table values away; a unit that keeps a handle
// made after some mark compares this count to know whether the handle may have died.
std::uint32_t Release_Count();

// ---- Creation and conversion ----

inline constexpr bool Is_Direct(Uint_Ref U) { return U < Uint_Direct_Last + 1; }

Uint_Ref Of_Integer(std::int32_t N);
Uint_Ref Of_Long_Integer(std::int64_t N);
// Digits are magnitudes (0 .. 32767), possibly with leading zeros; the sign is Negative.
Uint_Ref Of_Digit_Vector(const Digit_Vector& Digits, bool Negative);
// U's digits, most significant first, the sign on the first; a direct value gives one
// digit when below 32768, else two.
Digit_Vector To_Digit_Vector(Uint_Ref U);

// Whether U lies in -2147483648 .. 2147483647.
bool Fits_Integer(Uint_Ref U);
// U's value; an internal error when it does not fit 32 bits.
std::int32_t To_Integer(Uint_Ref U);
// The value of a direct handle; an internal error for a table handle.
std::int32_t Direct_Value(Uint_Ref U);
std::int32_t Digit_Count(Uint_Ref U);
// The least significant digit; for a small direct value the (signed) value itself.
std::int32_t Low_Digit(Uint_Ref U);

// The number of bits of |U|.
std::int32_t Bit_Count(Uint_Ref U);
// |U| taken modulo 2**32.
std::uint32_t Magnitude_Bits(Uint_Ref U);
// Bounds of the number of decimal digits of |U| from its digit count.
std::int32_t Min_Decimal_Digits(Uint_Ref U);
std::int32_t Max_Decimal_Digits(Uint_Ref U);

// ---- Comparisons (the _Int forms convert the integer with Of_Integer) ----

bool Equal(Uint_Ref A, Uint_Ref B);
bool Not_Equal(Uint_Ref A, Uint_Ref B);
bool Less(Uint_Ref A, Uint_Ref B);
bool Less_Or_Equal(Uint_Ref A, Uint_Ref B);
bool Greater(Uint_Ref A, Uint_Ref B);
bool Greater_Or_Equal(Uint_Ref A, Uint_Ref B);
Uint_Ref Minimum(Uint_Ref A, Uint_Ref B);
Uint_Ref Maximum(Uint_Ref A, Uint_Ref B);

bool Equal_Int(Uint_Ref A, std::int32_t B);
bool Not_Equal_Int(Uint_Ref A, std::int32_t B);
bool Less_Int(Uint_Ref A, std::int32_t B);
bool Less_Or_Equal_Int(Uint_Ref A, std::int32_t B);
bool Greater_Int(Uint_Ref A, std::int32_t B);
bool Greater_Or_Equal_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Minimum_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Maximum_Int(Uint_Ref A, std::int32_t B);

bool Int_Equal(std::int32_t A, Uint_Ref B);
bool Int_Not_Equal(std::int32_t A, Uint_Ref B);
bool Int_Less(std::int32_t A, Uint_Ref B);
bool Int_Less_Or_Equal(std::int32_t A, Uint_Ref B);
bool Int_Greater(std::int32_t A, Uint_Ref B);
bool Int_Greater_Or_Equal(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Minimum(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Maximum(std::int32_t A, Uint_Ref B);

// ---- Arithmetic ----
// Quotient truncates toward zero; Remainder takes the sign of the dividend, Modulus the
// sign of the divisor. A zero divisor and a negative exponent are internal errors.

Uint_Ref Sum(Uint_Ref A, Uint_Ref B);
Uint_Ref Difference(Uint_Ref A, Uint_Ref B);
Uint_Ref Product(Uint_Ref A, Uint_Ref B);
Uint_Ref Quotient(Uint_Ref A, Uint_Ref B);
Uint_Ref Remainder(Uint_Ref A, Uint_Ref B);
Uint_Ref Modulus(Uint_Ref A, Uint_Ref B);
Uint_Ref Power(Uint_Ref A, Uint_Ref B);
Uint_Ref Negated(Uint_Ref A);
Uint_Ref Absolute(Uint_Ref A);

Uint_Ref Sum_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Difference_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Product_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Quotient_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Remainder_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Modulus_Int(Uint_Ref A, std::int32_t B);
Uint_Ref Power_Int(Uint_Ref A, std::int32_t B);

Uint_Ref Int_Sum(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Difference(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Product(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Quotient(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Remainder(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Modulus(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Power(std::int32_t A, Uint_Ref B);
Uint_Ref Int_Power_Int(std::int32_t A, std::int32_t B);

// Greatest common divisor; U >= V >= 0 (A >= B >= 0), an internal error otherwise.
Uint_Ref Common_Divisor(Uint_Ref U, Uint_Ref V);
std::int32_t Integer_Gcd(std::int32_t A, std::int32_t B);

// ---- Images ----

// Replaces the contents of Image_Buffer by the short image of U.
void Image_To_Buffer(Uint_Ref U, Image_Format Format);
// The full image of U ("?" for Null_Uint_Ref).
std::string Image(Uint_Ref U, Image_Format Format);
// Write the full image to the current console output.
void Put_Value(Uint_Ref U, Image_Format Format);
void Put_Hex_Line(Uint_Ref U);
void Put_Decimal_Line(Uint_Ref U);

}  // namespace Uintp
