// Wide characters in 8-bit text: decoding one encoded character from a source text or a
// string, and encoding one character code, in the method chosen by
// Options::Wide_Character_Encoding_Method (the bracket notation in every run).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.hpp"

namespace Wide_Char_IO {

// The values of Options::Wide_Character_Encoding_Method.
enum class Wide_Char_Encoding_Method : std::uint8_t {
  ENCODING_HEX_ESCAPE = 1,  // ESC and four hexadecimal digits
  ENCODING_UPPER_HALF = 2,  // two bytes, the first of 128 or more: first x 256 + second
  ENCODING_SHIFT_JIS = 3,   // a two-byte Shift-JIS sequence for a JIS X 0208 code
  ENCODING_EUC = 4,         // a two-byte EUC sequence for a JIS X 0208 code
  ENCODING_UTF_8 = 5,       // one to six bytes
  ENCODING_BRACKETS = 6,    // ["hh"], ["hhhh"], ["hhhhhh"] or ["hhhhhhhh"]
};

// The method in force.
Wide_Char_Encoding_Method Current_Method();

// Bytes beyond the first of the encoded characters decoded on the current line; the
// decoders add to it, the scanner resets it at each line end.
inline std::int32_t Wide_Char_Extra_Bytes = 0;

// The start-up of the unit: no extra bytes counted.
void Initialize();

// A malformed sequence, or a code that the method in force cannot represent: a
// Constraint_Error that its own callers can tell apart.
class Encoding_Error : public Types::Constraint_Error {
 public:
  explicit Encoding_Error(std::string Message) : Constraint_Error(std::move(Message)) {}
};

// Positions: Text[0] is the character at position First, so a caller whose texts live in a
// wider position space passes the first position of the text it hands over. Reading stops
// at the end of Text: a sequence cut short there is malformed.
struct Decoded_Char {
  Types::Code_Point Code;
  std::int32_t Next_Position;  // the position after the sequence
};

// Decodes the character at Position of a loaded source text; adds the extra bytes to
// Wide_Char_Extra_Bytes. Throws Encoding_Error on a malformed sequence.
Decoded_Char Decode_In_Source(std::string_view Text, std::int32_t Position,
                              std::int32_t First = 0);

// Decodes the character at Index of S and returns the index after it; adds the extra bytes
// to Wide_Char_Extra_Bytes. Throws Encoding_Error on a malformed sequence.
std::int32_t Decode_In_String(std::string_view S, std::int32_t Index, std::int32_t First = 0);

// The scanner's decoder: never throws for a malformed sequence.
struct Scanned_Char {
  std::int32_t Next_Position;  // after the sequence; on an error, the offending character
  Types::Code_Point Code;      // 0 on an error
  bool Error;                  // the sequence is malformed; Wide_Char_Extra_Bytes unchanged
};
Scanned_Char Scan_Source_Char(std::string_view Text, std::int32_t Position,
                              std::int32_t First = 0);

// Appends the encoded form of Code to Buffer. Throws Encoding_Error for a code that the
// method in force cannot represent.
void Encode_Into_String(Types::Code_Point Code, std::string& Buffer);

// True when the character at Index of S starts an encoded character in the method in force.
bool Is_Wide_Char_Start(std::string_view S, std::int32_t Index, std::int32_t First = 0);

// The JIS X 0208 code of a two-byte Shift-JIS or EUC sequence, and back. The two bytes of a
// JIS code lie in 0x21 .. 0x7E; a pair outside the encoding throws Encoding_Error.
Types::Code_Point Shift_JIS_To_JIS(std::uint8_t Lead, std::uint8_t Trail);
Types::Code_Point EUC_To_JIS(std::uint8_t Lead, std::uint8_t Trail);
std::uint16_t JIS_To_Shift_JIS(Types::Code_Point JIS);  // lead byte in the high half
std::uint16_t JIS_To_EUC(Types::Code_Point JIS);

}  // namespace Wide_Char_IO
