/*
 * Arithmetic on integers of any size, each named by a 32-bit handle. A small value is encoded in
 * the handle itself; a larger one is an entry in Uints that points to its base-32768 digits in
 * Udigits, most significant first, with the sign on the first digit. Operations copy operands out
 * as magnitudes, compute on those, and pass the result to Of_Digit_Vector, which picks the one
 * canonical form that the comparisons rely on. Both tables grow and shrink at the end like a
 * stack: a caller takes a mark, computes, and releases back to it, while keep marks protect the
 * entries that the caches name. Reset has to run before a table value can be tested against the
 * 32-bit range.
 */
#include "core/uintp.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <forward_list>
#include <string>
#include <tuple>
#include <vector>

#include "core/console_out.hpp"
#include "core/tree_io.hpp"
#include "core/used_buckets.hpp"
#include "core/types.hpp"

namespace Uintp {

Table::Instance<Uint_Entry> Uints("Uints", Uint_Table_Start, 5000, 100);
Table::Instance<std::int32_t> Udigits("Udigits", 0, 10000, 100);

bool Is_Valid(Uint_Ref U) {
  if (U >= Uint_Direct_First && U <= Uint_Direct_Last) return true;
  // A handle whose entry a release has cut fails this test until a new value takes the same index,
  // so passing it proves that some value is there, not that it is the one first meant.
  return U >= Uint_Table_Start && U <= Uints.Last_Index();
}

namespace {

// The 64-bit copy of Base, so that products of digits and two-digit groups are worked out in 64
// bits.
constexpr std::int64_t B = Base;
constexpr int Digit_Bits = 15;  // Base is 2 ** Digit_Bits
constexpr int Hex_Digit_Bits = 4;
constexpr std::uint32_t Hex_Digit_Mask = (1u << Hex_Digit_Bits) - 1;
constexpr int Cache_Buckets = 1023;
constexpr int Max_Cached_Power = 64;
constexpr std::int32_t Largest_Residue_Divisor = 12;  // divisors with a division-free remainder
constexpr int Steps_Between_Releases = 100;           // of the greatest common divisor
constexpr Uint_Ref Unset_Handle = 0;  // Uint_Int_First and Uint_Int_Last before Reset

using Power_Cache = std::array<Uint_Ref, Max_Cached_Power + 1>;

// ---- The state beyond the tables ----

struct Cache_Element {
  std::int32_t Key;
  // Kept alive by Raise_Keep_Marks, which Of_Integer calls after adding an element.
  Uint_Ref Value;
};

// The integers outside the direct range met so far, so that converting the same 32-bit
// value again costs no storage.
std::array<std::forward_list<Cache_Element>, Cache_Buckets> Integer_Cache;
// The buckets that hold elements, so that forgetting costs what was cached.
Used_Buckets::Set Used_Cache_Buckets(Cache_Buckets);

void Clear_Integer_Cache() {
  Used_Cache_Buckets.Empty_Each([](std::size_t Bucket) { Integer_Cache[Bucket].clear(); });
}

// Handles of -2147483648 and 2147483647 once Reset has made them; Fits_Integer refuses to test a
// table value while they are unset.
Uint_Ref Int_First = Unset_Handle;
Uint_Ref Int_Last = Unset_Handle;

// Entries 0 .. Filled hold 2**n and 10**n.
Power_Cache Powers_Of_2{Uint_1};
// The initialiser sets entry 0 to 1, the zeroth power, and the others to 0; the Filled counts keep
// those unset entries from being read.
Power_Cache Powers_Of_10{Uint_1};
std::int32_t Powers_Of_2_Filled = 0;
std::int32_t Powers_Of_10_Filled = 0;

// Releases never cut the tables below these last indexes.
std::int32_t Uints_Keep = Uint_Table_Start - 1;
// One below the first index of each table, so that with nothing to protect a release may empty it.
std::int32_t Udigits_Keep = -1;

// Goes up whenever the tables are cut or emptied, so a holder of handles can compare two readings
// to learn whether its handles may have died.
std::uint32_t Releases = 0;

void Raise_Keep_Marks() {
  // Protects everything now in both tables, unrelated temporaries included: the tables can be cut
  // only from the end, so a cached entry keeps alive all that lies below it.
  Uints_Keep = std::max(Uints_Keep, Uints.Last_Index());
  Udigits_Keep = std::max(Udigits_Keep, Udigits.Last_Index());
}

void Forget_Everything() {
  // The caches and range bounds hold handles into the two tables, so they have to be dropped
  // together with them; a handle left over would name whatever is stored at that index next.
  Clear_Integer_Cache();
  Int_First = Unset_Handle;
  Int_Last = Unset_Handle;
  Powers_Of_2 = Power_Cache{Uint_1};
  Powers_Of_10 = Power_Cache{Uint_1};
  Powers_Of_2_Filled = 0;
  Powers_Of_10_Filled = 0;
  Uints.Reset();
  Udigits.Reset();
  Uints_Keep = Uints.Last_Index();
  Udigits_Keep = Udigits.Last_Index();
  ++Releases;
}

// ---- Handles ----

void Check_Value(Uint_Ref U) {
  Types::Internal_Check(Is_Valid(U), "Uintp: handle of no integer value");
}

// Adding a constant bias keeps the order of values, which lets Less compare two direct handles
// without decoding them.
constexpr Uint_Ref Direct(std::int32_t Value) { return Value + Uint_Bias; }
constexpr std::int32_t Value_Of_Direct(Uint_Ref U) { return U - Uint_Bias; }
constexpr bool In_Direct_Range(std::int64_t N) { return N >= Min_Direct && N <= Max_Direct; }

bool Is_Negative(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) return Value_Of_Direct(U) < 0;
  // The first digit can carry the sign because it is never zero: Of_Digit_Vector strips leading
  // zeros before it stores a value.
  return Udigits[Uints[U].First_Digit] < 0;
}

// Zero is always direct in canonical form.
bool Is_Zero(Uint_Ref U) { return U == Uint_0; }

// ---- Magnitudes: digit vectors without sign or leading zeros ----

struct Signed_Magnitude {
  // Most significant digit first, each in 0 .. 32767.
  Digit_Vector Digits;
  bool Negative;
};

Signed_Magnitude Magnitude_Of(Uint_Ref U) {
  // Works on a copy, so the result outlives a later release of U's entry. For -65536 the table
  // holds {-2, 0}, and this returns {2, 0} with Negative set.
  Digit_Vector digits = To_Digit_Vector(U);
  const bool negative = digits[0] < 0;
  if (negative) digits[0] = -digits[0];
  return {std::move(digits), negative};
}

// -1, 0 or 1 as A is less than, equal to or greater than B.
int Compare_Magnitudes(const Digit_Vector& A, const Digit_Vector& Bv) {
  // More digits means a larger value only because neither operand has leading zeros; results of
  // the magnitude routines below may have them until Of_Digit_Vector strips them.
  if (A.size() != Bv.size()) return A.size() < Bv.size() ? -1 : 1;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (A[i] != Bv[i]) return A[i] < Bv[i] ? -1 : 1;
  }
  return 0;
}

Digit_Vector Add_Magnitudes(const Digit_Vector& A, const Digit_Vector& Bv) {
  const Digit_Vector& longer = A.size() >= Bv.size() ? A : Bv;
  const Digit_Vector& shorter = A.size() >= Bv.size() ? Bv : A;
  // The extra leading digit takes the last carry and may stay zero: {32767} + {1} gives {1, 0},
  // while {1} + {1} gives {0, 2}.
  Digit_Vector sum(longer.size() + 1, 0);
  std::int32_t carry = 0;
  for (std::size_t k = 0; k < longer.size(); ++k) {
    std::int32_t t = longer[longer.size() - 1 - k] + carry;
    if (k < shorter.size()) t += shorter[shorter.size() - 1 - k];
    carry = t >= Base ? 1 : 0;
    sum[sum.size() - 1 - k] = t - carry * Base;
  }
  sum[0] = carry;
  return sum;
}

// A - B for A >= B.
Digit_Vector Subtract_Magnitudes(const Digit_Vector& A, const Digit_Vector& Bv) {
  Digit_Vector diff(A.size(), 0);
  std::int32_t borrow = 0;
  for (std::size_t k = 0; k < A.size(); ++k) {
    std::int32_t t = A[A.size() - 1 - k] - borrow;
    if (k < Bv.size()) t -= Bv[Bv.size() - 1 - k];
    borrow = t < 0 ? 1 : 0;
    // A borrow adds one Base to this digit and takes one from the next: {1, 0} - {1} gives {0,
    // 32767}. If A were the smaller, the last borrow would be lost, so callers compare first.
    diff[diff.size() - 1 - k] = t + borrow * Base;
  }
  return diff;
}

// Schoolbook multiplication into A.size() + B.size() digits.
Digit_Vector Multiply_Magnitudes(const Digit_Vector& A, const Digit_Vector& Bv) {
  Digit_Vector w(A.size() + Bv.size(), 0);
  for (std::size_t i = A.size(); i-- > 0;) {
    std::int64_t carry = 0;
    for (std::size_t j = Bv.size(); j-- > 0;) {
      // At most 32767 * 32767 + 32767 + 32767, which is Base squared less one, so the carry is
      // again a single digit.
      const std::int64_t t = static_cast<std::int64_t>(A[i]) * Bv[j] + w[i + j + 1] + carry;
      w[i + j + 1] = static_cast<std::int32_t>(t % B);
      carry = t / B;
    }
    // Plain assignment is enough: the rows done so far, for less significant digits of A, reached
    // no further up than w[i + 1].
    w[i] = static_cast<std::int32_t>(carry);
  }
  return w;
}

// Divides Digits in place by a single digit Divisor > 0 and returns the remainder.
std::int32_t Short_Divide(Digit_Vector& Digits, std::int32_t Divisor) {
  std::int64_t rest = 0;
  for (std::int32_t& d : Digits) {
    // The remainder so far is below Divisor, so each quotient digit stays below Base. {1, 0}
    // divided by 10 becomes {0, 3276} and leaves 8; the leading zero is left for the caller.
    const std::int64_t current = rest * B + d;
    d = static_cast<std::int32_t>(current / Divisor);
    rest = current % Divisor;
  }
  return static_cast<std::int32_t>(rest);
}

// Digits times a single digit Factor, with one more digit for the carry out.
std::vector<std::int64_t> Scale(const Digit_Vector& Digits, std::int64_t Factor) {
  std::vector<std::int64_t> result(Digits.size() + 1, 0);
  std::int64_t carry = 0;
  for (std::size_t k = Digits.size(); k-- > 0;) {
    const std::int64_t t = Digits[k] * Factor + carry;
    result[k + 1] = t % B;
    carry = t / B;
  }
  result[0] = carry;
  return result;
}

// The quotient of U by V, where V has at least two digits and U at least as many (Knuth's
// Algorithm D). Both are normalised so that the leading divisor digit is at least B / 2,
// which makes each estimated quotient digit at most two too large.
Digit_Vector Long_Divide(const Digit_Vector& U, const Digit_Vector& V) {
  const std::size_t n = V.size();
  const std::size_t m = U.size() - n;
  // The largest factor of this form that scales V without a carry out of its top digit. With V[0]
  // = 3 it is 8192, which brings the top digit to at least 24576, above half of Base.
  const std::int64_t d = B / (V[0] + 1);
  std::vector<std::int64_t> un = Scale(U, d);  // one digit longer than U
  const std::vector<std::int64_t> scaled_v = Scale(V, d);
  const std::vector<std::int64_t> vn(scaled_v.begin() + 1, scaled_v.end());  // no carry out

  Digit_Vector q(m + 1, 0);
  for (std::size_t j = 0; j <= m; ++j) {
    const std::int64_t top = un[j] * B + un[j + 1];
    // Estimates a quotient digit from the top two digits of the rest and the top digit of the
    // divisor, capped at the largest digit. The loop that follows brings in the next digit of
    // each, which removes nearly every overestimate and leaves the digit at most one too large. It
    // reads vn[1], which is why the divisor needs two digits.
    std::int64_t qhat = un[j] == vn[0] ? B - 1 : top / vn[0];
    while (qhat * vn[1] > (top - qhat * vn[0]) * B + un[j + 2]) --qhat;

    std::int64_t carry = 0;
    std::int64_t borrow = 0;
    // Subtracts qhat times the divisor from the current window of un in one pass; carry belongs to
    // the multiplication and borrow to the subtraction, and both are settled against the window's
    // top digit afterwards.
    for (std::size_t i = n; i-- > 0;) {
      const std::int64_t p = qhat * vn[i] + carry;
      carry = p / B;
      std::int64_t t = un[j + 1 + i] - p % B - borrow;
      borrow = t < 0 ? 1 : 0;
      un[j + 1 + i] = t + borrow * B;
    }
    std::int64_t head = un[j] - carry - borrow;
    // A negative top digit means the estimate was still one too large, so the divisor is added
    // back once and the carry out of that addition cancels the missing unit.
    if (head < 0) {
      --qhat;
      std::int64_t back = 0;
      for (std::size_t i = n; i-- > 0;) {
        const std::int64_t s = un[j + 1 + i] + vn[i] + back;
        un[j + 1 + i] = s % B;
        back = s / B;
      }
      head += back;
    }
    un[j] = head;
    q[j] = static_cast<std::int32_t>(qhat);
  }
  return q;
}

Digit_Vector Divide_Magnitudes(const Digit_Vector& A, const Digit_Vector& Bv) {
  // Fewer digits means a smaller magnitude, so the quotient is zero; Long_Divide would compute a
  // negative length difference in an unsigned type.
  if (A.size() < Bv.size()) return Digit_Vector{0};
  // Long_Divide needs a second divisor digit, so a single-digit divisor takes the simple route.
  if (Bv.size() == 1) {
    Digit_Vector q = A;
    Short_Divide(q, Bv[0]);
    return q;
  }
  return Long_Divide(A, Bv);
}

Uint_Ref Signed_Sum(const Signed_Magnitude& A, const Signed_Magnitude& Bm) {
  if (A.Negative == Bm.Negative) {
    return Of_Digit_Vector(Add_Magnitudes(A.Digits, Bm.Digits), A.Negative);
  }
  // With opposite signs the smaller magnitude is taken from the larger and the result has the
  // larger one's sign: 5 + (-8) becomes -(8 - 5).
  const int order = Compare_Magnitudes(A.Digits, Bm.Digits);
  if (order == 0) return Uint_0;
  if (order > 0) return Of_Digit_Vector(Subtract_Magnitudes(A.Digits, Bm.Digits), A.Negative);
  return Of_Digit_Vector(Subtract_Magnitudes(Bm.Digits, A.Digits), Bm.Negative);
}

// ---- Remainders by small divisors without division ----

// The digits taken from the least significant end, in pairs (base 2**30) when Pairs is set,
// summed plainly or with alternating signs, modulo M.
std::int32_t Digit_Sum_Residue(const Digit_Vector& Digits, bool Pairs, bool Alternating,
                               std::int32_t M) {
  // Works because the group base leaves 1 or -1 modulo M, so each group counts as itself with a
  // fixed or alternating sign. 65539 is {2, 3}: modulo 7 the plain sum gives 3 + 2 = 5, and modulo
  // 9 the alternating sum gives 3 - 2 = 1.
  std::int64_t sum = 0;
  std::int64_t sign = 1;
  for (std::size_t k = Digits.size(); k > 0;) {
    std::int64_t group = Digits[--k];
    // With an odd number of digits the most significant one forms a group by itself.
    if (Pairs && k > 0) group += static_cast<std::int64_t>(Digits[--k]) * B;
    sum = (sum + sign * (group % M)) % M;
    if (Alternating) sign = -sign;
  }
  // The % operator keeps the sign of its left operand, so an alternating sum can end below zero
  // and is moved up into 0 .. M - 1.
  return static_cast<std::int32_t>(sum < 0 ? sum + M : sum);
}

// The residue modulo P x Q (coprime) that leaves Rp modulo P and Rq modulo Q.
std::int32_t Combine_Residues(std::int32_t P, std::int32_t Rp, std::int32_t Q, std::int32_t Rq) {
  // Tries Rq, Rq + Q and so on, and ends within P tries because P and Q are coprime. For an odd
  // number that leaves 2 modulo 3, it tries 2, then 5, and returns 5 as the residue modulo 6.
  for (std::int32_t x = Rq;; x += Q) {
    if (x % P == Rp) return x;
  }
}

// 32768 leaves 1 modulo 7 and -1 modulo 9 and 11; 2**30 leaves 1 modulo 3 and -1 modulo 5.
std::int32_t Small_Residue(const Digit_Vector& Digits, std::int32_t M) {
  // 2, 4 and 8 divide Base, so the lowest digit alone decides the remainder by them, and by the
  // factor 2 or 4 of 6, 10 and 12.
  const std::int32_t low = Digits.back();
  switch (M) {
    case 1: return 0;
    case 2: case 4: case 8: return low & (M - 1);
    case 3: return Digit_Sum_Residue(Digits, true, false, 3);
    case 5: return Digit_Sum_Residue(Digits, true, true, 5);
    case 7: return Digit_Sum_Residue(Digits, false, false, 7);
    case 9: case 11: return Digit_Sum_Residue(Digits, false, true, M);
    case 6: return Combine_Residues(2, low & 1, 3, Small_Residue(Digits, 3));
    case 10: return Combine_Residues(2, low & 1, 5, Small_Residue(Digits, 5));
    case 12: return Combine_Residues(4, low & 3, 3, Small_Residue(Digits, 3));
    default: break;
  }
  throw Types::Assert_Failure("Uintp: no division-free remainder for this divisor");
}

// ---- Powers ----

Uint_Ref Cached_Power(Power_Cache& Cache, std::int32_t& Filled, std::int32_t Factor,
                      std::int32_t N) {
  while (Filled < N) {
    // Each power comes from the one before, so the cache fills without gaps and Filled alone tells
    // what is usable. Filled is raised after the product succeeds.
    Cache[Filled + 1] = Product_Int(Cache[Filled], Factor);
    ++Filled;
    // Without this a caller's later release could cut the new power away while the cache still
    // names it.
    Raise_Keep_Marks();
  }
  return Cache[N];
}

// ---- Greatest common divisor ----

// The leading two digits of U, and the digits of V in the same places.
struct Leading_Pair {
  std::int64_t U_Hat;
  std::int64_t V_Hat;
};

Leading_Pair Leading_Digits(const Digit_Vector& U, const Digit_Vector& V) {
  const std::size_t n = U.size();
  auto digit_at = [n](const Digit_Vector& D, std::size_t From_Top) -> std::int64_t {
    // Cannot wrap as long as U has at least as many digits as V, which U >= V ensures. With three
    // digits against two, V's top place reads as 0 and V_Hat is just V's first digit.
    const std::size_t shift = n - D.size();  // D is aligned to U's least significant digit
    return From_Top < shift ? 0 : D[From_Top - shift];
  };
  return {digit_at(U, 0) * B + digit_at(U, 1), digit_at(V, 0) * B + digit_at(V, 1)};
}

// One step of Lehmer's method on U >= V, V a table value: as many Euclidean steps as the
// leading digits decide, applied at once through the cosequences; one true remainder step
// when they decide none.
void Lehmer_Step(Uint_Ref& U, Uint_Ref& V) {
  const Digit_Vector u = To_Digit_Vector(U);
  const Digit_Vector v = To_Digit_Vector(V);
  auto [u_hat, v_hat] = Leading_Digits(u, v);
  // The current pair is a*U + b*V and c*U + d*V in terms of the pair at entry. One step with
  // quotient q leaves a = 0, b = 1, c = 1, d = -q, that is, V and U - q*V.
  std::int64_t a = 1, b = 0, c = 0, d = 1;
  while (v_hat + c != 0 && v_hat + d != 0) {
    const std::int64_t q = (u_hat + a) / (v_hat + c);
    // The two quotients bound the true one, since the digits below the leading pair are unknown
    // here. When they differ those digits could matter, so the estimate stops at the last certain
    // step.
    if (q != (u_hat + b) / (v_hat + d)) break;
    std::int64_t t = a - q * c;
    a = c;
    c = t;
    t = b - q * d;
    b = d;
    d = t;
    t = u_hat - q * v_hat;
    u_hat = v_hat;
    v_hat = t;
  }
  // No step was certain. A full remainder still makes V smaller, so the caller's loop goes on
  // towards its end.
  if (b == 0) {
    const Uint_Ref r = Remainder(U, V);
    U = V;
    V = r;
    return;
  }
  auto i32 = [](std::int64_t X) { return static_cast<std::int32_t>(X); };
  // Both new values are built from the old U and V, so neither variable may be assigned until both
  // sums are done.
  const Uint_Ref new_u = Sum(Product_Int(U, i32(a)), Product_Int(V, i32(b)));
  const Uint_Ref new_v = Sum(Product_Int(U, i32(c)), Product_Int(V, i32(d)));
  U = new_u;
  V = new_v;
}

// ---- Images ----

std::string Decimal_Digits(Digit_Vector Digits) {
  constexpr std::int32_t Group = 10000;  // four decimal digits per short division
  constexpr int Group_Digits = 4;
  std::string text;
  // Four decimal digits come off the low end each time, least significant first, and the text is
  // turned round at the end. 65536 leaves 5536, then 6, which is written backwards as "6355" and
  // "6".
  while (!(Digits.size() == 1 && Digits[0] == 0)) {
    std::int32_t group = Short_Divide(Digits, Group);
    while (Digits.size() > 1 && Digits[0] == 0) Digits.erase(Digits.begin());
    const bool last = Digits.size() == 1 && Digits[0] == 0;
    // A group below the top one is written with all four digits, zeros included; in the top group
    // writing stops once nothing but leading zeros is left.
    for (int k = 0; k < Group_Digits && !(last && group == 0); ++k) {
      text.push_back(static_cast<char>('0' + group % 10));
      group /= 10;
    }
  }
  // Zero never enters the loop.
  if (text.empty()) text = "0";
  std::reverse(text.begin(), text.end());
  return text;
}

// An underscore goes after every fourth digit counted from the most significant one, but
// only between digits, so that the image stays a valid based literal.
std::string Hex_Digits(const Digit_Vector& Digits) {
  constexpr std::size_t Underscore_Every = 4;
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string reversed;
  std::uint32_t bits = 0;
  int held = 0;
  for (std::size_t k = Digits.size(); k-- > 0;) {
    // At most three bits are left over from the digit before, so no more than 18 are held at once.
    // Fifteen is not a multiple of four, hence the bit buffer instead of a digit-by-digit
    // translation.
    bits |= static_cast<std::uint32_t>(Digits[k]) << held;
    held += Digit_Bits;
    while (held >= Hex_Digit_Bits) {
      reversed.push_back(Hex[bits & Hex_Digit_Mask]);
      bits >>= Hex_Digit_Bits;
      held -= Hex_Digit_Bits;
    }
  }
  // The one to three bits left at the top form a last hexadecimal digit; it may be zero, and
  // leading zeros are removed next.
  if (held > 0) reversed.push_back(Hex[bits & Hex_Digit_Mask]);
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  std::string text;
  const std::size_t count = reversed.size();
  for (std::size_t k = 0; k < count; ++k) {
    text.push_back(reversed[count - 1 - k]);
    // Hexadecimal 10000 becomes 1000_0, not 1_0000, because the count starts at the most
    // significant digit.
    if ((k + 1) % Underscore_Every == 0 && k + 1 < count) text.push_back('_');
  }
  return text;
}

bool Is_Power_Of_Two(std::int32_t D) { return D > 0 && (D & (D - 1)) == 0; }

// A magnitude of at least 65536 that is a power of 2 or one less than one.
bool Prefers_Hex(const Digit_Vector& Digits) {
  static const Digit_Vector Hex_From = {2, 0};  // 65536
  if (Compare_Magnitudes(Digits, Hex_From) < 0) return false;
  const bool rest_zero =
      std::all_of(Digits.begin() + 1, Digits.end(), [](std::int32_t D) { return D == 0; });
  // A power of 2 has a single bit set, so the first digit must hold it and the others be zero:
  // 65536 is {2, 0}.
  if (rest_zero && Is_Power_Of_Two(Digits[0])) return true;
  const bool rest_full =
      std::all_of(Digits.begin() + 1, Digits.end(), [](std::int32_t D) { return D == Base - 1; });
  // One less than a power of 2 is all ones below its top bit: 131071 is {3, 32767}, and 3 + 1 is a
  // power of 2.
  return rest_full && Is_Power_Of_Two(Digits[0] + 1);
}

// ---- Tree files ----

[[noreturn]] void Refuse_Tree(const char* What) {
  throw Tree_IO::Tree_Format_Error(std::string("integer tables: ") + What);
}

void Put_Cache(const Power_Cache& Cache, std::int32_t Filled) {
  // Entry 0 is written too, so the stream holds Filled + 1 words, as Get_Cache expects.
  for (std::int32_t k = 0; k <= Filled; ++k) Tree_IO::Put_Word(Cache[static_cast<std::size_t>(k)]);
}

void Get_Cache(Power_Cache& Cache, std::int32_t Filled) {
  for (std::int32_t k = 0; k <= Filled; ++k) {
    const Uint_Ref u = Tree_IO::Get_Word();
    // Is_Valid looks at the tables as restored, so Uints has to be loaded before a cached power or
    // range bound is read.
    if (!Is_Valid(u)) Refuse_Tree("a cached power is no value");
    Cache[static_cast<std::size_t>(k)] = u;
  }
}

std::int32_t Get_Filled_Count() {
  const std::int32_t filled = Tree_IO::Get_Word();
  // Checked before use because Get_Cache takes this count as its last array index.
  if (filled < 0 || filled > Max_Cached_Power) Refuse_Tree("a power cache filled beyond its end");
  return filled;
}

// Every restored value has at least two digits, all inside Udigits.
void Check_Restored_Values() {
  for (Uint_Ref u = Uint_Table_Start; u <= Uints.Last_Index(); ++u) {
    const Uint_Entry& e = Uints[u];
    // A one-digit value would have been direct, so fewer than two digits cannot be right. The end
    // is worked out in 64 bits because two large 32-bit fields could overflow.
    if (e.Digit_Count < 2 || e.First_Digit < 0 ||
        std::int64_t{e.First_Digit} + e.Digit_Count - 1 > Udigits.Last_Index()) {
      Refuse_Tree("a value's digits lie outside the digits table");
    }
  }
}

Uint_Ref Get_Bound() {
  const Uint_Ref u = Tree_IO::Get_Word();
  // An unset bound is accepted: a stream written before Reset holds one.
  if (u != Unset_Handle && !Is_Valid(u)) Refuse_Tree("a range bound is no value");
  return u;
}

void Read_Tree() {
  // The reads must keep the order of the writes in Tree_Write, as the stream has no labels to tell
  // one item from another.
  Uints.Load_From_Tree();
  Udigits.Load_From_Tree();
  Check_Restored_Values();
  Int_First = Get_Bound();
  Int_Last = Get_Bound();
  Powers_Of_2_Filled = Get_Filled_Count();
  Powers_Of_10_Filled = Get_Filled_Count();
  Uints_Keep = Tree_IO::Get_Word();
  Udigits_Keep = Tree_IO::Get_Word();
  Get_Cache(Powers_Of_2, Powers_Of_2_Filled);
  Get_Cache(Powers_Of_10, Powers_Of_10_Filled);
}

}  // namespace

// ---- Set-up and marks ----

void Initialize() {
  Forget_Everything();
  // The range bounds stay unset here; Reset is what makes them.
  Image_Buffer.Length = 0;
}

void Reset() {
  Forget_Everything();
  Int_First = Of_Integer(INT32_MIN);
  Int_Last = Of_Integer(INT32_MAX);
  // Puts the two bounds under the keep marks, so no release can cut them.
  Raise_Keep_Marks();
  // Drops the cache elements that making the bounds added. Their table entries stay, so a later
  // Of_Integer of the same number makes a second entry, and equality has to compare digits.
  Clear_Integer_Cache();
}

void Tree_Write() {
  // The integer cache and the release count are not written: the cache refills on demand, and the
  // count describes this run alone.
  Uints.Store_In_Tree();
  Udigits.Store_In_Tree();
  Tree_IO::Put_Word(Int_First);
  Tree_IO::Put_Word(Int_Last);
  Tree_IO::Put_Word(Powers_Of_2_Filled);
  Tree_IO::Put_Word(Powers_Of_10_Filled);
  Tree_IO::Put_Word(Uints_Keep);
  Tree_IO::Put_Word(Udigits_Keep);
  Put_Cache(Powers_Of_2, Powers_Of_2_Filled);
  Put_Cache(Powers_Of_10, Powers_Of_10_Filled);
}

void Tree_Read() {
  // The conversion cache names handles of the tables being replaced.
  Forget_Everything();
  try {
    Read_Tree();
  } catch (...) {
    // A failed read can leave tables half replaced and bounds without values, so everything is
    // emptied before the error goes on to the caller.
    Initialize();
    throw;
  }
}

Uint_Ref Uint_Int_First() { return Int_First; }
Uint_Ref Uint_Int_Last() { return Int_Last; }

// Everything stored after this lies above both indexes, so a later release to the mark drops it
// without looking at single values.
Uint_Mark Current_Mark() { return {Uints.Last_Index(), Udigits.Last_Index()}; }

// A mark from before an earlier release can lie beyond the current ends; the tables are
// only ever cut, never lengthened, so such a mark cannot bring dead entries back.
void Release_To_Mark(const Uint_Mark& M) {
  // The keep marks win over an older mark, so cached values and range bounds made since then
  // survive.
  const std::int32_t uints_last = std::max(M.Uints_Last, Uints_Keep);
  const std::int32_t udigits_last = std::max(M.Udigits_Last, Udigits_Keep);
  bool cut = false;
  if (uints_last < Uints.Last_Index()) {
    Uints.Set_Last_Index(uints_last);
    cut = true;
  }
  if (udigits_last < Udigits.Last_Index()) {
    Udigits.Set_Last_Index(udigits_last);
    cut = true;
  }
  // Counted once even when both tables are cut, and not at all when there was nothing to drop.
  if (cut) ++Releases;
}

Uint_Ref Release_Keeping(const Uint_Mark& M, Uint_Ref U) {
  if (Is_Direct(U)) {
    Release_To_Mark(M);
    return U;
  }
  // The digits must be copied out before the cut, since U's entry may lie above the mark. Storing
  // them again can give a different handle, so the caller has to use the returned one.
  const Signed_Magnitude kept = Magnitude_Of(U);
  Release_To_Mark(M);
  return Of_Digit_Vector(kept.Digits, kept.Negative);
}

std::pair<Uint_Ref, Uint_Ref> Release_Keeping_Two(const Uint_Mark& M, Uint_Ref U, Uint_Ref V) {
  if (Is_Direct(U) && Is_Direct(V)) {
    Release_To_Mark(M);
    return {U, V};
  }
  // Both values are copied before the cut: storing the first again could overwrite the digits of
  // the second. A direct value needs no storage, and zero stands in for it here.
  const Signed_Magnitude u = Magnitude_Of(Is_Direct(U) ? Uint_0 : U);
  const Signed_Magnitude v = Magnitude_Of(Is_Direct(V) ? Uint_0 : V);
  Release_To_Mark(M);
  const Uint_Ref new_u = Is_Direct(U) ? U : Of_Digit_Vector(u.Digits, u.Negative);
  const Uint_Ref new_v = Is_Direct(V) ? V : Of_Digit_Vector(v.Digits, v.Negative);
  return {new_u, new_v};
}

std::uint32_t Release_Count() { return Releases; }

// ---- Creation and conversion ----

Uint_Ref Of_Integer(std::int32_t N) {
  if (In_Direct_Range(N)) return Direct(N);
  const std::int32_t remainder = N % Cache_Buckets;
  // The remainder of a negative number is negative or zero and is moved up to a valid bucket
  // index.
  const std::int32_t index = remainder < 0 ? remainder + Cache_Buckets : remainder;
  auto& bucket = Integer_Cache[static_cast<std::size_t>(index)];
  for (const Cache_Element& e : bucket) {
    if (e.Key == N) return e.Value;
  }
  // Subtracting in unsigned arithmetic gives the magnitude of -2147483648 as well, which negation
  // in 32 signed bits could not represent.
  const std::uint32_t magnitude = N < 0 ? 0u - static_cast<std::uint32_t>(N)
                                        : static_cast<std::uint32_t>(N);
  // Three 15-bit digits cover 32 bits, and the top one is at most 2: the magnitude 2147483648
  // becomes {2, 0, 0}.
  const Digit_Vector digits = {static_cast<std::int32_t>(magnitude >> (2 * Digit_Bits)),
                               static_cast<std::int32_t>((magnitude >> Digit_Bits) & (Base - 1)),
                               static_cast<std::int32_t>(magnitude & (Base - 1))};
  const Uint_Ref value = Of_Digit_Vector(digits, N < 0);
  Used_Cache_Buckets.Note(static_cast<std::size_t>(index));
  bucket.push_front({N, value});
  // The cache now names this entry, so it must outlast the caller's marks. Everything below it in
  // the tables is kept as well, temporaries included.
  Raise_Keep_Marks();
  return value;
}

Uint_Ref Of_Long_Integer(std::int64_t N) {
  // Unlike Of_Integer this uses no cache, so each call outside the direct range stores a new
  // entry, which a release to an earlier mark can drop again.
  if (In_Direct_Range(N)) return Direct(static_cast<std::int32_t>(N));
  std::uint64_t magnitude = N < 0 ? 0u - static_cast<std::uint64_t>(N)
                                  : static_cast<std::uint64_t>(N);
  constexpr int Long_Digits = 5;  // 75 bits hold any 64-bit magnitude
  Digit_Vector digits(Long_Digits, 0);
  for (int k = Long_Digits; k-- > 0;) {
    digits[k] = static_cast<std::int32_t>(magnitude & (Base - 1));
    magnitude >>= Digit_Bits;
  }
  return Of_Digit_Vector(digits, N < 0);
}

Uint_Ref Of_Digit_Vector(const Digit_Vector& Digits, bool Negative) {
  for (std::int32_t d : Digits) {
    // The sign belongs in Negative, so a negative digit here means that a caller passed a signed
    // vector where a magnitude is needed.
    Types::Internal_Check(d >= 0 && d < Base, "Uintp: digit outside 0 .. 32767");
  }
  std::size_t first = 0;
  while (first < Digits.size() && Digits[first] == 0) ++first;
  const std::size_t count = Digits.size() - first;
  // Zero loses any sign here, so callers may pass Negative with a zero result.
  if (count == 0) return Uint_0;
  if (count == 1) return Direct(Negative ? -Digits[first] : Digits[first]);
  // A two-digit value can still be small enough for a direct handle and must then get one, or
  // Not_Equal would call it different from the same number made directly. Negative values of two
  // digits go to the tables.
  if (count == 2 && !Negative) {
    const std::int64_t value = static_cast<std::int64_t>(Digits[first]) * B + Digits[first + 1];
    if (value <= Max_Direct) return Direct(static_cast<std::int32_t>(value));
  }
  // The entry is pushed first and names the index that the next digit pushed will get, so nothing
  // else may be pushed to Udigits in between.
  Uints.Push({static_cast<std::int32_t>(count), Udigits.Last_Index() + 1});
  Udigits.Push(Negative ? -Digits[first] : Digits[first]);
  for (std::size_t k = first + 1; k < Digits.size(); ++k) Udigits.Push(Digits[k]);
  return Uints.Last_Index();
}

Digit_Vector To_Digit_Vector(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) {
    const std::int32_t value = Value_Of_Direct(U);
    // Negative direct values take this path too and come back as one negative digit, which is the
    // sign convention of the table digits as well.
    if (value < Base) return {value};
    return {value / Base, value % Base};
  }
  const Uint_Entry entry = Uints[U];
  // One contiguous copy of the digits, still with the sign on the first, so the caller's vector
  // does not depend on what later happens to the table.
  return Digit_Vector(&Udigits[entry.First_Digit],
                      &Udigits[entry.First_Digit] + entry.Digit_Count);
}

bool Fits_Integer(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) return true;
  Types::Internal_Check(Int_First != Unset_Handle,
                        "Uintp: range test on a table value before Uintp::Reset");
  // Compares with table values made by Reset, by digits, so no conversion is needed that might
  // itself overflow.
  return Greater_Or_Equal(U, Int_First) && Less_Or_Equal(U, Int_Last);
}

// Accumulated as a negative number so that -2147483648 needs no larger type on the way.
std::int32_t To_Integer(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) return Value_Of_Direct(U);
  Types::Internal_Check(Fits_Integer(U), "Uintp: value outside the 32-bit range");
  const Signed_Magnitude m = Magnitude_Of(U);
  // For -2147483648, held as {2, 0, 0}, the steps are -2, -65536 and -2147483648. A positive value
  // is negated at the end, which fits because Fits_Integer has limited it to 2147483647.
  std::int32_t value = -m.Digits[0];
  for (std::size_t k = 1; k < m.Digits.size(); ++k) value = value * Base - m.Digits[k];
  return m.Negative ? value : -value;
}

std::int32_t Direct_Value(Uint_Ref U) {
  Types::Internal_Check(U >= Uint_Direct_First && U <= Uint_Direct_Last,
                        "Uintp: direct value of a handle that is not direct");
  return Value_Of_Direct(U);
}

std::int32_t Digit_Count(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) return Value_Of_Direct(U) < Base ? 1 : 2;
  return Uints[U].Digit_Count;
}

std::int32_t Low_Digit(Uint_Ref U) {
  Check_Value(U);
  if (Is_Direct(U)) {
    const std::int32_t value = Value_Of_Direct(U);
    // A negative direct value comes back with its sign, while a table value gives its last digit
    // unsigned, the sign being on the first.
    return value < Base ? value : value % Base;
  }
  const Uint_Entry entry = Uints[U];
  return Udigits[entry.First_Digit + entry.Digit_Count - 1];
}

std::int32_t Bit_Count(Uint_Ref U) {
  const Signed_Magnitude m = Magnitude_Of(U);
  // Each digit below the first counts in full, and the first adds its significant bits: 65536 is
  // {2, 0}, which gives 15 + 2 = 17. Zero gives 0.
  std::int32_t bits = static_cast<std::int32_t>(m.Digits.size() - 1) * Digit_Bits;
  for (std::int32_t top = m.Digits[0]; top != 0; top >>= 1) ++bits;
  return bits;
}

std::uint32_t Magnitude_Bits(Uint_Ref U) {
  std::uint32_t bits = 0;
  // Unsigned arithmetic wraps, so a magnitude wider than 32 bits is reduced to its low 32 bits.
  for (std::int32_t d : Magnitude_Of(U).Digits) bits = bits * Base + static_cast<std::uint32_t>(d);
  return bits;
}

// Bounds from the digit count alone, not exact lengths. Two digits start at 32768, which has the
// five decimal digits that 4 * 2 - 3 gives; the upper bound allows five for each digit, as 32767
// has.
std::int32_t Min_Decimal_Digits(Uint_Ref U) { return 4 * Digit_Count(U) - 3; }
std::int32_t Max_Decimal_Digits(Uint_Ref U) { return 5 * Digit_Count(U); }

// ---- Comparisons ----

// Canonical form makes a direct value and a table value unequal, so only two table values
// need their digits compared.
bool Not_Equal(Uint_Ref A, Uint_Ref Bu) {
  if (A == Bu) return false;
  if (Is_Direct(A) || Is_Direct(Bu)) return true;
  Check_Value(A);
  Check_Value(Bu);
  const Uint_Entry a = Uints[A];
  const Uint_Entry b = Uints[Bu];
  if (a.Digit_Count != b.Digit_Count) return true;
  for (std::int32_t k = 0; k < a.Digit_Count; ++k) {
    // The first digits carry the signs, so this loop also tells a value from its negative.
    if (Udigits[a.First_Digit + k] != Udigits[b.First_Digit + k]) return true;
  }
  return false;
}

bool Equal(Uint_Ref A, Uint_Ref Bu) { return !Not_Equal(A, Bu); }

bool Less(Uint_Ref A, Uint_Ref Bu) {
  if (A == Bu) return false;
  if (Is_Direct(A) && Is_Direct(Bu)) return A < Bu;
  const Signed_Magnitude a = Magnitude_Of(A);
  const Signed_Magnitude b = Magnitude_Of(Bu);
  if (a.Negative != b.Negative) return a.Negative;
  const int order = Compare_Magnitudes(a.Digits, b.Digits);
  // Of two negative values the one with the larger magnitude is the smaller.
  return a.Negative ? order > 0 : order < 0;
}

bool Less_Or_Equal(Uint_Ref A, Uint_Ref Bu) { return !Less(Bu, A); }
bool Greater(Uint_Ref A, Uint_Ref Bu) { return Less(Bu, A); }
bool Greater_Or_Equal(Uint_Ref A, Uint_Ref Bu) { return !Less(A, Bu); }
// When the two are equal this returns the second handle and Maximum the first; the value is the
// same, but the handles may differ.
Uint_Ref Minimum(Uint_Ref A, Uint_Ref Bu) { return Less(A, Bu) ? A : Bu; }
Uint_Ref Maximum(Uint_Ref A, Uint_Ref Bu) { return Less(A, Bu) ? Bu : A; }

// Of_Integer can store and keep a new entry for a number outside the direct range, so even these
// comparisons can grow the tables and raise the keep marks.
bool Equal_Int(Uint_Ref A, std::int32_t Bi) { return Equal(A, Of_Integer(Bi)); }
bool Not_Equal_Int(Uint_Ref A, std::int32_t Bi) { return Not_Equal(A, Of_Integer(Bi)); }
bool Less_Int(Uint_Ref A, std::int32_t Bi) { return Less(A, Of_Integer(Bi)); }
bool Less_Or_Equal_Int(Uint_Ref A, std::int32_t Bi) { return Less_Or_Equal(A, Of_Integer(Bi)); }
bool Greater_Int(Uint_Ref A, std::int32_t Bi) { return Greater(A, Of_Integer(Bi)); }
bool Greater_Or_Equal_Int(Uint_Ref A, std::int32_t Bi) {
  return Greater_Or_Equal(A, Of_Integer(Bi));
}
Uint_Ref Minimum_Int(Uint_Ref A, std::int32_t Bi) { return Minimum(A, Of_Integer(Bi)); }
Uint_Ref Maximum_Int(Uint_Ref A, std::int32_t Bi) { return Maximum(A, Of_Integer(Bi)); }

bool Int_Equal(std::int32_t A, Uint_Ref Bu) { return Equal(Of_Integer(A), Bu); }
bool Int_Not_Equal(std::int32_t A, Uint_Ref Bu) { return Not_Equal(Of_Integer(A), Bu); }
bool Int_Less(std::int32_t A, Uint_Ref Bu) { return Less(Of_Integer(A), Bu); }
bool Int_Less_Or_Equal(std::int32_t A, Uint_Ref Bu) { return Less_Or_Equal(Of_Integer(A), Bu); }
bool Int_Greater(std::int32_t A, Uint_Ref Bu) { return Greater(Of_Integer(A), Bu); }
bool Int_Greater_Or_Equal(std::int32_t A, Uint_Ref Bu) {
  return Greater_Or_Equal(Of_Integer(A), Bu);
}
Uint_Ref Int_Minimum(std::int32_t A, Uint_Ref Bu) { return Minimum(Of_Integer(A), Bu); }
Uint_Ref Int_Maximum(std::int32_t A, Uint_Ref Bu) { return Maximum(Of_Integer(A), Bu); }

// ---- Arithmetic ----

// Two direct values cannot overflow 32 bits when added or subtracted.
Uint_Ref Sum(Uint_Ref A, Uint_Ref Bu) {
  if (Is_Direct(A) && Is_Direct(Bu)) {
    Check_Value(A);
    Check_Value(Bu);
    return Of_Integer(Value_Of_Direct(A) + Value_Of_Direct(Bu));
  }
  // Adding zero hands back the other operand's handle and stores nothing.
  if (A == Uint_0) return Bu;
  if (Bu == Uint_0) return A;
  return Signed_Sum(Magnitude_Of(A), Magnitude_Of(Bu));
}

Uint_Ref Difference(Uint_Ref A, Uint_Ref Bu) {
  if (Is_Direct(A) && Is_Direct(Bu)) {
    Check_Value(A);
    Check_Value(Bu);
    return Of_Integer(Value_Of_Direct(A) - Value_Of_Direct(Bu));
  }
  Signed_Magnitude b = Magnitude_Of(Bu);
  // Flipping the sign of a copied magnitude turns subtraction into addition; a zero marked
  // negative does no harm, as its sign is dropped when the result is stored.
  b.Negative = !b.Negative;
  return Signed_Sum(Magnitude_Of(A), b);
}

Uint_Ref Product(Uint_Ref A, Uint_Ref Bu) {
  if (Is_Direct(A) && Is_Direct(Bu)) {
    Check_Value(A);
    Check_Value(Bu);
    // The product of two direct values can pass 32 bits, hence the 64-bit multiplication and
    // conversion.
    return Of_Long_Integer(static_cast<std::int64_t>(Value_Of_Direct(A)) * Value_Of_Direct(Bu));
  }
  const Signed_Magnitude a = Magnitude_Of(A);
  const Signed_Magnitude b = Magnitude_Of(Bu);
  return Of_Digit_Vector(Multiply_Magnitudes(a.Digits, b.Digits), a.Negative != b.Negative);
}

Uint_Ref Quotient(Uint_Ref A, Uint_Ref Bu) {
  Check_Value(Bu);
  Types::Internal_Check(!Is_Zero(Bu), "Uintp: division by zero");
  if (Is_Direct(A) && Is_Direct(Bu)) {
    Check_Value(A);
    return Of_Integer(Value_Of_Direct(A) / Value_Of_Direct(Bu));
  }
  const Signed_Magnitude a = Magnitude_Of(A);
  const Signed_Magnitude b = Magnitude_Of(Bu);
  // Dividing magnitudes and then setting the sign truncates towards zero, like the built-in
  // division used for direct values: -7 by 2 gives -3.
  return Of_Digit_Vector(Divide_Magnitudes(a.Digits, b.Digits), a.Negative != b.Negative);
}

Uint_Ref Remainder(Uint_Ref A, Uint_Ref Bu) {
  Check_Value(Bu);
  Types::Internal_Check(!Is_Zero(Bu), "Uintp: remainder by zero");
  if (Is_Direct(A) && Is_Direct(Bu)) {
    Check_Value(A);
    const std::int32_t divisor = Value_Of_Direct(Bu);
    if (divisor == -1) return Uint_0;
    return Of_Integer(Value_Of_Direct(A) % divisor);
  }
  if (Is_Direct(Bu)) {
    // A truncating remainder does not depend on the divisor's sign, so its absolute value is
    // enough.
    const std::int32_t divisor = std::abs(Value_Of_Direct(Bu));
    if (divisor <= Largest_Residue_Divisor) {
      const Signed_Magnitude a = Magnitude_Of(A);
      const std::int32_t residue = Small_Residue(a.Digits, divisor);
      // The result takes the sign of A, as the general path and the built-in % do.
      return Of_Integer(a.Negative ? -residue : residue);
    }
  }
  // The quotient and product are temporaries: only the remainder outlives the call.
  const Uint_Mark mark = Current_Mark();
  // With truncating division, A minus quotient times divisor is the remainder, with the sign of A.
  const Uint_Ref rest = Difference(A, Product(Quotient(A, Bu), Bu));
  return Release_Keeping(mark, rest);
}

Uint_Ref Modulus(Uint_Ref A, Uint_Ref Bu) {
  const Uint_Ref rest = Remainder(A, Bu);
  // A nonzero remainder has A's sign, and adding the divisor moves it to the divisor's side: -7
  // modulo 3 has remainder -1 and gives 2. An exact division needs no shift.
  if (Is_Zero(rest) || Is_Negative(A) == Is_Negative(Bu)) return rest;
  return Sum(rest, Bu);
}

// 2**n and 10**n up to n = 64 come from caches that live for the run; other powers are
// found by binary exponentiation whose intermediate values are released at the end.
Uint_Ref Power(Uint_Ref A, Uint_Ref Bu) {
  Check_Value(A);
  Types::Internal_Check(!Is_Negative(Bu), "Uintp: negative exponent");
  // Tested before the zero base, so 0 ** 0 is 1.
  if (Is_Zero(Bu)) return Uint_1;
  if (Is_Zero(A)) return Uint_0;
  if (A == Uint_1) return Uint_1;
  if (Bu == Uint_1) return A;
  if (Less_Or_Equal_Int(Bu, Max_Cached_Power)) {
    // The bound above also ensures that the exponent is a direct value, as Direct_Value demands.
    const std::int32_t n = Direct_Value(Bu);
    if (A == Uint_2) return Cached_Power(Powers_Of_2, Powers_Of_2_Filled, 2, n);
    if (A == Uint_10) return Cached_Power(Powers_Of_10, Powers_Of_10_Filled, 10, n);
  }
  const Uint_Mark mark = Current_Mark();
  Uint_Ref result = Uint_1;
  Uint_Ref factor = A;
  Uint_Ref exponent = Bu;
  for (;;) {
    // The exponent's bits are used from the lowest up. For 3 ** 5 the result becomes 3, the factor
    // goes through 9 to 81, and the last bit gives 3 * 81 = 243.
    if ((Low_Digit(exponent) & 1) != 0) result = Product(result, factor);
    exponent = Quotient(exponent, Uint_2);
    // Leaving before the squaring avoids one more product, which would be the largest of all and
    // go unused.
    if (Is_Zero(exponent)) break;
    factor = Product(factor, factor);
  }
  return Release_Keeping(mark, result);
}

Uint_Ref Negated(Uint_Ref A) {
  Check_Value(A);
  // The negative of a direct value may itself lie outside the direct range, so Of_Integer chooses
  // the form.
  if (Is_Direct(A)) return Of_Integer(-Value_Of_Direct(A));
  const Signed_Magnitude a = Magnitude_Of(A);
  return Of_Digit_Vector(a.Digits, !a.Negative);
}

Uint_Ref Absolute(Uint_Ref A) { return Is_Negative(A) ? Negated(A) : A; }

Uint_Ref Sum_Int(Uint_Ref A, std::int32_t Bi) { return Sum(A, Of_Integer(Bi)); }
Uint_Ref Difference_Int(Uint_Ref A, std::int32_t Bi) { return Difference(A, Of_Integer(Bi)); }
Uint_Ref Product_Int(Uint_Ref A, std::int32_t Bi) { return Product(A, Of_Integer(Bi)); }
Uint_Ref Quotient_Int(Uint_Ref A, std::int32_t Bi) { return Quotient(A, Of_Integer(Bi)); }
Uint_Ref Remainder_Int(Uint_Ref A, std::int32_t Bi) { return Remainder(A, Of_Integer(Bi)); }
Uint_Ref Modulus_Int(Uint_Ref A, std::int32_t Bi) { return Modulus(A, Of_Integer(Bi)); }
Uint_Ref Power_Int(Uint_Ref A, std::int32_t Bi) { return Power(A, Of_Integer(Bi)); }

Uint_Ref Int_Sum(std::int32_t A, Uint_Ref Bu) { return Sum(Of_Integer(A), Bu); }
Uint_Ref Int_Difference(std::int32_t A, Uint_Ref Bu) { return Difference(Of_Integer(A), Bu); }
Uint_Ref Int_Product(std::int32_t A, Uint_Ref Bu) { return Product(Of_Integer(A), Bu); }
Uint_Ref Int_Quotient(std::int32_t A, Uint_Ref Bu) { return Quotient(Of_Integer(A), Bu); }
Uint_Ref Int_Remainder(std::int32_t A, Uint_Ref Bu) { return Remainder(Of_Integer(A), Bu); }
Uint_Ref Int_Modulus(std::int32_t A, Uint_Ref Bu) { return Modulus(Of_Integer(A), Bu); }
Uint_Ref Int_Power(std::int32_t A, Uint_Ref Bu) { return Power(Of_Integer(A), Bu); }
Uint_Ref Int_Power_Int(std::int32_t A, std::int32_t Bi) {
  return Power(Of_Integer(A), Of_Integer(Bi));
}

// Lehmer's method while V is a table value, then the 32-bit Euclidean algorithm. Every so
// many steps the two current values are kept and all else made since the start released.
Uint_Ref Common_Divisor(Uint_Ref U, Uint_Ref V) {
  Types::Internal_Check(!Is_Negative(V) && Greater_Or_Equal(U, V),
                        "Uintp: greatest common divisor needs U >= V >= 0");
  const Uint_Mark mark = Current_Mark();
  int steps = 0;
  while (!Is_Direct(V)) {
    Lehmer_Step(U, V);
    // Keeps the working pair and drops the temporaries of the steps so far. The mark dates from
    // before the loop, so the caller's own values stay.
    if (++steps % Steps_Between_Releases == 0) std::tie(U, V) = Release_Keeping_Two(mark, U, V);
  }
  Uint_Ref result = U;
  // If V has come down to zero, U already is the divisor sought.
  if (!Is_Zero(V)) {
    const std::int32_t v = Direct_Value(V);
    // One remainder step brings U below V, so both values fit 32 bits and stand in the order that
    // Integer_Gcd requires.
    result = Of_Integer(Integer_Gcd(v, To_Integer(Remainder(U, V))));
  }
  return Release_Keeping(mark, result);
}

std::int32_t Integer_Gcd(std::int32_t A, std::int32_t Bi) {
  Types::Internal_Check(A >= Bi && Bi >= 0, "Uintp: greatest common divisor needs A >= B >= 0");
  // For 12 and 8 the pairs are (12, 8), (8, 4) and (4, 0), and the result is 4.
  while (Bi != 0) {
    const std::int32_t rest = A % Bi;
    A = Bi;
    Bi = rest;
  }
  return A;
}

// ---- Images ----

std::string Image(Uint_Ref U, Image_Format Format) {
  // Answered first because Magnitude_Of raises an error for a handle without a value.
  if (U == Null_Uint_Ref) return "?";
  const Signed_Magnitude m = Magnitude_Of(U);
  std::string text = m.Negative ? "-" : "";
  const bool hex =
      Format == Image_Format::HEX || (Format == Image_Format::AUTO && Prefers_Hex(m.Digits));
  if (hex) {
    // The sign is already in the text, so -65536 in hexadecimal reads -16#1000_0#.
    text += "16#";
    text += Hex_Digits(m.Digits);
    text += '#';
  } else {
    text += Decimal_Digits(m.Digits);
  }
  return text;
}

// Keeps the first Image_Keep characters; a longer image ends in "E" and the count of the
// characters left out, which the buffer always has room for.
void Image_To_Buffer(Uint_Ref U, Image_Format Format) {
  const std::string text = Image(U, Format);
  const std::size_t kept = std::min<std::size_t>(text.size(), Image_Keep);
  // Each call replaces the previous image instead of adding to it.
  Image_Buffer.Length = 0;
  for (std::size_t k = 0; k < kept; ++k) Image_Buffer.Chars[Image_Buffer.Length++] = text[k];
  if (text.size() == kept) return;
  const std::string dropped = "E" + std::to_string(text.size() - kept);
  for (char c : dropped) Image_Buffer.Chars[Image_Buffer.Length++] = c;
}

void Put_Value(Uint_Ref U, Image_Format Format) { Console_Out::Put_Text(Image(U, Format)); }

void Put_Hex_Line(Uint_Ref U) {
  Put_Value(U, Image_Format::HEX);
  Console_Out::End_Line();
}

void Put_Decimal_Line(Uint_Ref U) {
  Put_Value(U, Image_Format::DECIMAL);
  Console_Out::End_Line();
}

}  // namespace Uintp
