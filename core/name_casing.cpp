#include "core/name_casing.hpp"

#include "core/char_tables.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/wide_char_io.hpp"

namespace Name_Casing {

namespace {

constexpr char Escape = 27;
constexpr char Wide_Char_Bracket = '[';
constexpr unsigned char First_Upper_Half_Code = 128;
constexpr std::int32_t First_Buffer_Position = 1;

bool Starts_Encoded_Char(char C) {
  return C == Escape || C == Wide_Char_Bracket ||
         (Options::Upper_Half_Encoding && static_cast<unsigned char>(C) >= First_Upper_Half_Code);
}

// The buffer position after the encoded character at position P, or 0 when no well-formed
// encoded character starts there. The decoder counts the bytes it skips for the scanner's
// line-length check; recasing a name for a message is no part of a source line, so the
// count is kept as it was.
std::int32_t After_Encoded_Char(std::int32_t P) {
  const std::int32_t extra_bytes = Wide_Char_IO::Wide_Char_Extra_Bytes;
  std::int32_t next = 0;
  try {
    next = Wide_Char_IO::Decode_In_String(Namet::Name_Work_Buffer.Text(), P,
                                          First_Buffer_Position);
  } catch (const Wide_Char_IO::Encoding_Error&) {
    next = 0;
  }
  Wide_Char_IO::Wide_Char_Extra_Bytes = extra_bytes;
  return next;
}

char Recased(char C, Letter_Casing Actual, bool After_Separator) {
  const bool to_upper = Actual == Letter_Casing::ALL_UPPER_CASE ||
                        (Actual == Letter_Casing::MIXED_CASE && After_Separator);
  const bool to_lower = Actual == Letter_Casing::ALL_LOWER_CASE ||
                        (Actual == Letter_Casing::MIXED_CASE && !After_Separator);
  if (Char_Tables::Has_Upper_Form(C) && to_upper) return Char_Tables::Fold_Upper(C);
  if (Char_Tables::Has_Lower_Form(C) && to_lower) return Char_Tables::Fold_Lower(C);
  return C;
}

}  // namespace

void Apply_Casing(Letter_Casing Casing, Letter_Casing Default) {
  const Letter_Casing actual = Casing == Letter_Casing::UNKNOWN ? Default : Casing;
  Namet::Name_Buffer& buffer = Namet::Name_Work_Buffer;
  bool after_separator = true;
  std::int32_t p = 1;
  while (p <= buffer.Length) {
    const char c = buffer.Chars[p];
    if (Starts_Encoded_Char(c)) {
      // An encoded character is left as it is and counts as a letter of the word. So does
      // a bracket or escape that starts no encoded character (as in a file name): it is
      // kept, and the letter after it continues the word.
      const std::int32_t next = After_Encoded_Char(p);
      after_separator = false;
      p = next == 0 ? p + 1 : next;
      continue;
    }
    if (c == '_') {
      after_separator = true;
    } else if (Char_Tables::Identifier_Char(c)) {
      buffer.Chars[p] = Recased(c, actual, after_separator);
      after_separator = false;
    } else {
      after_separator = true;
    }
    ++p;
  }
}

void Upper_Case_Buffer() { Apply_Casing(Letter_Casing::ALL_UPPER_CASE, Letter_Casing::MIXED_CASE); }

Letter_Casing Detect_Casing(std::string_view S) {
  if (S.empty()) return Letter_Casing::ALL_LOWER_CASE;
  bool all_lower = true;
  bool all_upper = true;
  bool mixed = true;
  bool after_separator = true;
  bool inner_letter = false;
  for (char c : S) {
    if (c == '_' || c == '.') {
      after_separator = true;
    } else if (Char_Tables::Has_Upper_Form(c)) {
      all_upper = false;
      if (after_separator) mixed = false;
      else inner_letter = true;
      after_separator = false;
    } else if (Char_Tables::Has_Lower_Form(c)) {
      all_lower = false;
      if (!after_separator) {
        mixed = false;
        inner_letter = true;
      }
      after_separator = false;
    }
  }
  if (all_lower) return Letter_Casing::ALL_LOWER_CASE;
  if (!inner_letter) return Letter_Casing::UNKNOWN;
  if (all_upper) return Letter_Casing::ALL_UPPER_CASE;
  if (mixed) return Letter_Casing::MIXED_CASE;
  return Letter_Casing::UNKNOWN;
}

}  // namespace Name_Casing
