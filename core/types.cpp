/*
 * Builds, reads and compares time stamps held as 14 digit characters, and turns character codes
 * and caught exceptions into shared types. Compose_Stamp writes a stamp field by field, and
 * Stamp_Digits_At reads it back two digits at a time for Decompose_Stamp and the tolerance test.
 * The ordering tests ask Stamps_Match first and let the characters decide only when it says no, so
 * times that nearly agree count as neither earlier nor later.
 */
#include "core/types.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace Types {

namespace {

constexpr int Seconds_Per_Hour = 3600;
constexpr int Seconds_Per_Minute = 60;
constexpr int Same_Time_Tolerance = 2;  // file systems keep times in two-second units
constexpr int Date_Length = 8;

constexpr int Pair_Count = 100;

// "00" to "99": the two digits of each value below 100, so that a stamp's fields, which lie
// in that range, are copied rather than worked out by division.
constexpr std::array<char, 2 * Pair_Count> Digit_Pairs = [] {
  std::array<char, 2 * Pair_Count> pairs{};
  for (int value = 0; value < Pair_Count; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}();

// The last two decimal digits of Value at At and At + 1; a value outside 0 .. 99 gets them
// by division, as the stamp's fields are not checked.
void Put_Two_Digits(File_Stamp& Stamp, int At, int Value) {
  if (Value >= 0 && Value < Pair_Count) {
    Stamp[At] = Digit_Pairs[2 * Value];
    Stamp[At + 1] = Digit_Pairs[2 * Value + 1];
    return;
  }
  // Keeps the last two digits: the year 12345 arrives here as 123 and is stored as "23".
  Stamp[At] = static_cast<char>('0' + Value / 10 % 10);
  Stamp[At + 1] = static_cast<char>('0' + Value % 10);
}

int Second_Of_Day(const File_Stamp& S) {
  return Seconds_Per_Hour * Stamp_Digits_At(S, 9) + Seconds_Per_Minute * Stamp_Digits_At(S, 11) +
         Stamp_Digits_At(S, 13);
}

int Compare_Text(const File_Stamp& A, const File_Stamp& B) {
  // Fixed-width fields with the largest unit first make character order time order, and a blank
  // sorts below '0', so a blank stamp comes before a dated one.
  return std::memcmp(A.data(), B.data(), A.size());  // memcmp compares as unsigned bytes
}

}  // namespace

File_Stamp Compose_Stamp(int Year, int Month, int Day, int Hour, int Minute, int Second) {
  File_Stamp s{};
  Put_Two_Digits(s, 0, Year / 100);
  Put_Two_Digits(s, 2, Year % 100);
  Put_Two_Digits(s, 4, Month);
  Put_Two_Digits(s, 6, Day);
  Put_Two_Digits(s, 8, Hour);
  Put_Two_Digits(s, 10, Minute);
  Put_Two_Digits(s, 12, Second);
  return s;
}

int Stamp_Digits_At(const File_Stamp& Stamp, int P) {
  return 10 * (Stamp[P - 1] - '0') + (Stamp[P] - '0');
}

Stamp_Parts Decompose_Stamp(const File_Stamp& S) {
  return {100 * Stamp_Digits_At(S, 1) + Stamp_Digits_At(S, 3), Stamp_Digits_At(S, 5),
          Stamp_Digits_At(S, 7),  Stamp_Digits_At(S, 9),
          Stamp_Digits_At(S, 11), Stamp_Digits_At(S, 13)};
}

bool Stamps_Match(const File_Stamp& A, const File_Stamp& B) {
  // Two blank stamps match here; past this point a blank one matches nothing and is kept out of
  // the digit arithmetic.
  if (A == B) return true;
  if (A[0] == ' ' || B[0] == ' ') return false;
  if (!std::equal(A.begin(), A.begin() + Date_Length, B.begin())) return false;
  const int difference = Second_Of_Day(A) - Second_Of_Day(B);
  // 10:00:00 matches 10:00:02 but not 10:00:04, though 10:00:02 matches both, so matching is not
  // transitive.
  return difference >= -Same_Time_Tolerance && difference <= Same_Time_Tolerance;
}

bool Stamp_Later(const File_Stamp& A, const File_Stamp& B) {
  return !Stamps_Match(A, B) && Compare_Text(A, B) > 0;
}

bool Stamp_Earlier(const File_Stamp& A, const File_Stamp& B) {
  return !Stamps_Match(A, B) && Compare_Text(A, B) < 0;
}

bool Stamp_Not_Later(const File_Stamp& A, const File_Stamp& B) { return !Stamp_Later(A, B); }
bool Stamp_Not_Earlier(const File_Stamp& A, const File_Stamp& B) { return !Stamp_Earlier(A, B); }

std::string Stamp_Text(const File_Stamp& Stamp) { return std::string(Stamp.data(), Stamp.size()); }

File_Stamp Stamp_From_Text(const std::string& Text) {
  File_Stamp s = Blank_Stamp;
  std::copy_n(Text.begin(), std::min(Text.size(), s.size()), s.begin());
  return s;
}

char Checked_Char_Of_Code(Code_Point C) {
  Internal_Check(Is_Byte_Code(C), "character code above 255 where a character was expected");
  return Char_Of_Code(C);
}

char16_t Checked_Wide_Char_Of_Code(Code_Point C) {
  Internal_Check(Is_Two_Byte_Code(C), "character code above 65535 where a wide character was expected");
  return static_cast<char16_t>(C);
}

Named_Exception Caught_Exception() {
  try {
    throw;
  } catch (const Named_Exception& e) {
    // The copy is a plain Named_Exception, so callers can tell kinds apart by Name() but not by
    // type. This handler must stay ahead of the one for std::exception, its base class.
    return e;
  } catch (const std::bad_alloc&) {
    return Storage_Error("heap exhausted");
  } catch (const std::exception& e) {
    return Program_Error(e.what());
  } catch (...) {
    return Program_Error("unknown exception");
  }
}

}  // namespace Types
