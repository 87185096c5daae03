/*
 * Turns encoded bytes into character codes and codes back into bytes, under the one of six
 * encodings that Current_Method reads from the options at each call. Decoding goes through
 * Decode_At, which picks a decoder and gets back a Step: a code with the offset after it, or the
 * offset where the sequence went wrong. The public decoders turn the caller's positions into
 * offsets from zero and back again, and add to the shared Wide_Char_Extra_Bytes only on success.
 * Encoding appends to the caller's buffer and throws before appending when the method has no form
 * for the code.
 */
#include "core/wide_char_io.hpp"

#include "core/options.hpp"

namespace Wide_Char_IO {

namespace {

using Types::Code_Point;

constexpr int ESC = 27;
// Lies outside 0 .. 255, so it equals no real byte and fails the digit, lead, trail and EUC tests
// without a separate check.
constexpr int No_Byte = -1;  // read beyond the end of the text
// 31 bits, the most that a six-byte UTF-8 sequence carries: one in the first byte and 5 x 6 in the
// rest.
constexpr Code_Point Largest_Code = 0x7FFFFFFF;
constexpr int Max_Bracket_Digits = 8;
constexpr char Upper_Hex_Digits[] = "0123456789ABCDEF";

// JIS X 0208: both bytes of a code in 0x21 .. 0x7E.
constexpr int JIS_Low = 0x21;
constexpr int JIS_High = 0x7E;

// The outcome of decoding at one offset of a text: the code and the offset after the
// sequence, or the offset of the character at which the sequence went wrong.
struct Step {
  bool Ok;
  Code_Point Code;
  std::int32_t Offset;
};

Step Bad_At(std::int32_t Offset) { return {false, 0, Offset}; }
Step Good(Code_Point Code, std::int32_t Next) { return {true, Code, Next}; }

// Reads bytes by offset and answers No_Byte outside the text, so the decoders can look ahead
// without checking lengths. It holds only a view: the text must outlive it.
class Reader {
 public:
  explicit Reader(std::string_view Text) : text_(Text) {}
  int At(std::int32_t Offset) const {
    if (Offset < 0 || static_cast<std::size_t>(Offset) >= text_.size()) return No_Byte;
    // Goes through unsigned char because plain char may be signed: 0xE9 could then come out as -23
    // and be taken for a code below 0x80.
    return static_cast<unsigned char>(text_[static_cast<std::size_t>(Offset)]);
  }

 private:
  std::string_view text_;
};

// Gives -1 for No_Byte too, so a text that ends among the digits is reported like a wrong digit.
int Hex_Value(int C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

bool Is_JIS_Byte(int B) { return B >= JIS_Low && B <= JIS_High; }
bool Is_JIS_Code(Code_Point C) {
  return C <= 0xFFFF && Is_JIS_Byte(static_cast<int>(C >> 8)) &&
         Is_JIS_Byte(static_cast<int>(C & 0xFF));
}

// Shift-JIS packs two JIS rows into each lead byte: 0x81 .. 0x9F for rows 0x21 .. 0x5E and
// 0xE0 .. 0xEF for rows 0x5F .. 0x7E; the trail byte tells the odd row (0x40 .. 0x9E, with
// 0x7F skipped) from the even one (0x9F .. 0xFC).
bool Is_Shift_JIS_Lead(int B) { return (B >= 0x81 && B <= 0x9F) || (B >= 0xE0 && B <= 0xEF); }
bool Is_Shift_JIS_Trail(int B) { return B >= 0x40 && B <= 0xFC && B != 0x7F; }
// EUC sets the high bit of both JIS bytes.
bool Is_EUC_Byte(int B) { return B >= (JIS_Low | 0x80) && B <= (JIS_High | 0x80); }

// Expects bytes that have passed the lead and trail tests. For 0x88 0x9F, row_pair is 0x18 and the
// trail belongs to the even row, so the row is 0x30, the column 0x21 and the code 0x3021.
Code_Point Shift_JIS_Pair_To_JIS(int Lead, int Trail) {
  // The larger subtraction closes the gap between the two lead ranges: 0x9F gives 0x2F and 0xE0
  // gives 0x30.
  const int row_pair = Lead <= 0x9F ? Lead - 0x70 : Lead - 0xB0;
  if (Trail >= 0x9F) return static_cast<Code_Point>(((2 * row_pair) << 8) | (Trail - 0x7E));
  // Trail bytes above the skipped 0x7F sit one higher: 0x7E gives column 0x5F and 0x80 gives 0x60.
  const int column = Trail - (Trail > 0x7F ? 0x20 : 0x1F);
  return static_cast<Code_Point>(((2 * row_pair - 1) << 8) | column);
}

Code_Point EUC_Pair_To_JIS(int Lead, int Trail) {
  return static_cast<Code_Point>(((Lead & 0x7F) << 8) | (Trail & 0x7F));
}

// A byte other than ESC stands for itself, even from 0x80 up. After ESC exactly four digits of
// either case are read: ESC 0 3 c 0 gives 0x3C0 and offset K + 5.
Step Decode_Hex_Escape(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  if (c != ESC) return Good(static_cast<Code_Point>(c), K + 1);
  Code_Point code = 0;
  for (std::int32_t k = K + 1; k <= K + 4; ++k) {
    const int digit = Hex_Value(R.At(k));
    if (digit < 0) return Bad_At(k);
    code = code * 16 + static_cast<Code_Point>(digit);
  }
  return Good(code, K + 5);
}

Step Decode_Upper_Half(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  if (c < 0x80) return Good(static_cast<Code_Point>(c), K + 1);
  const int second = R.At(K + 1);
  // Any second byte is accepted, so the end of the text needs this test; without it -1 would be
  // added into the code.
  if (second == No_Byte) return Bad_At(K + 1);
  return Good(static_cast<Code_Point>(c * 256 + second), K + 2);
}

Step Decode_Shift_JIS(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  if (c < 0x80) return Good(static_cast<Code_Point>(c), K + 1);
  // 0x80, 0xA0 .. 0xDF and 0xF0 up start no pair, so the first byte itself is the offending one; a
  // wrong trail is reported one further on.
  if (!Is_Shift_JIS_Lead(c)) return Bad_At(K);
  const int trail = R.At(K + 1);
  if (!Is_Shift_JIS_Trail(trail)) return Bad_At(K + 1);
  return Good(Shift_JIS_Pair_To_JIS(c, trail), K + 2);
}

Step Decode_EUC(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  if (c < 0x80) return Good(static_cast<Code_Point>(c), K + 1);
  if (!Is_EUC_Byte(c)) return Bad_At(K);
  const int trail = R.At(K + 1);
  if (!Is_EUC_Byte(trail)) return Bad_At(K + 1);
  // Clearing both high bits gives the code: 0xB0 0xA1 becomes 0x3021.
  return Good(EUC_Pair_To_JIS(c, trail), K + 2);
}

// The number of bytes of a UTF-8 sequence from its first byte; 0 for a byte that cannot
// start one.
int UTF_8_Length(int C) {
  if (C < 0x80) return 1;
  if (C < 0xC0) return 0;  // a continuation byte
  if (C < 0xE0) return 2;
  if (C < 0xF0) return 3;
  if (C < 0xF8) return 4;
  if (C < 0xFC) return 5;
  if (C < 0xFE) return 6;
  return 0;  // FE and FF
}

// For C3 A9 the length is 2, the first byte keeps 0xC3 & 0x1F = 3, and the result is (3 << 6) |
// 0x29 = 0xE9.
Step Decode_UTF_8(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  const int length = UTF_8_Length(c);
  if (length == 0) return Bad_At(K);
  if (length == 1) return Good(static_cast<Code_Point>(c), K + 1);
  // The first byte keeps 7 - length payload bits; each continuation byte six.
  Code_Point code = static_cast<Code_Point>(c) & ((1u << (7 - length)) - 1);
  for (std::int32_t k = K + 1; k < K + length; ++k) {
    const int b = R.At(k);
    // Continuation bytes have 10 as their top two bits; the error names the first byte that has
    // not.
    if (b == No_Byte || (b & 0xC0) != 0x80) return Bad_At(k);
    code = (code << 6) | static_cast<Code_Point>(b & 0x3F);
  }
  return Good(code, K + length);
}

// Reads digits in pairs up to the closing quote, so an odd count fails at the quote: ["03C"] goes
// wrong where the fourth digit should be. A '[' without a quote after it is malformed here;
// Is_Wide_Char_Start tells such a plain bracket apart.
Step Decode_Brackets(const Reader& R, std::int32_t K) {
  const int c = R.At(K);
  if (c != '[') return Good(static_cast<Code_Point>(c), K + 1);
  std::int32_t k = K + 1;
  if (R.At(k) != '"') return Bad_At(k);
  ++k;
  Code_Point code = 0;
  for (int digits = 0;;) {
    for (int pair = 0; pair < 2; ++pair, ++k) {
      const int digit = Hex_Value(R.At(k));
      if (digit < 0) return Bad_At(k);
      code = code * 16 + static_cast<Code_Point>(digit);
    }
    digits += 2;
    if (R.At(k) == '"') break;
    // Stops before a ninth digit is read, which keeps the value within 32 bits.
    if (digits == Max_Bracket_Digits) return Bad_At(k);
  }
  // Eight digits can exceed the 31-bit limit, as 80000000 does; the offset reported is then that
  // of the closing quote.
  if (code > Largest_Code) return Bad_At(k);
  ++k;  // the closing double quote
  if (R.At(k) != ']') return Bad_At(k);
  return Good(code, k + 1);
}

Step Decode_At(std::string_view Text, std::int32_t Offset) {
  // The decoders rely on this: they use the first byte as a code without testing it for No_Byte.
  Types::Internal_Check(Offset >= 0 && static_cast<std::size_t>(Offset) < Text.size(),
                        "wide character decoded outside its text");
  const Reader r(Text);
  switch (Current_Method()) {
    case Wide_Char_Encoding_Method::ENCODING_HEX_ESCAPE: return Decode_Hex_Escape(r, Offset);
    case Wide_Char_Encoding_Method::ENCODING_UPPER_HALF: return Decode_Upper_Half(r, Offset);
    case Wide_Char_Encoding_Method::ENCODING_SHIFT_JIS: return Decode_Shift_JIS(r, Offset);
    case Wide_Char_Encoding_Method::ENCODING_EUC: return Decode_EUC(r, Offset);
    case Wide_Char_Encoding_Method::ENCODING_UTF_8: return Decode_UTF_8(r, Offset);
    case Wide_Char_Encoding_Method::ENCODING_BRACKETS: break;
  }
  // Brackets are handled after the switch so that every path returns a value; Current_Method has
  // already refused other values.
  return Decode_Brackets(r, Offset);
}

// Decodes, counts the extra bytes and gives the offset after the sequence; throws on a
// malformed one.
Step Decode_Or_Throw(std::string_view Text, std::int32_t Offset) {
  const Step step = Decode_At(Text, Offset);
  if (!step.Ok) {
    // The offset in the message counts from the start of the sequence, not of the text: ESC 1 2 x
    // reports 3.
    throw Encoding_Error("malformed wide character sequence at offset " +
                         std::to_string(step.Offset - Offset) + " of the sequence");
  }
  // An eight-byte ["03C0"] adds 7, a single byte adds 0.
  Wide_Char_Extra_Bytes += step.Offset - Offset - 1;
  return step;
}

[[noreturn]] void Unrepresentable(Code_Point Code) {
  throw Encoding_Error("character code " + std::to_string(Code) +
                       " cannot be encoded in the current wide character encoding");
}

void Put_Byte(std::string& Buffer, Code_Point B) { Buffer.push_back(static_cast<char>(B)); }

// Writes exactly Digits digits, highest first, with leading zeros: 0x3C0 in four digits is 03C0.
void Put_Hex(std::string& Buffer, Code_Point Value, int Digits) {
  for (int shift = 4 * (Digits - 1); shift >= 0; shift -= 4) {
    Buffer.push_back(Upper_Hex_Digits[(Value >> shift) & 0xF]);
  }
}

void Put_Pair(std::string& Buffer, std::uint16_t Pair) {
  Put_Byte(Buffer, Pair >> 8);
  Put_Byte(Buffer, Pair & 0xFF);
}

void Encode_UTF_8(Code_Point Code, std::string& Buffer) {
  // Tested before any byte is appended, so a refused code leaves Buffer as it was.
  if (Code > Largest_Code) Unrepresentable(Code);
  int length;
  if (Code < 0x80) {
    Put_Byte(Buffer, Code);
    return;
  } else if (Code < 0x800) {
    length = 2;
  } else if (Code < 0x10000) {
    length = 3;
  } else if (Code <= 0x10FFFF) {
    // Four bytes have room for 21 bits, but codes above 0x10FFFF go to the longer forms.
    length = 4;
  } else if (Code < (1u << 26)) {
    length = 5;
  } else {
    length = 6;
  }
  // The lead byte: length one bits, a zero, then the high payload bits.
  const Code_Point lead_marker = (0xFF00u >> length) & 0xFF;
  // For 0x20AC the length is 3 and the marker 0xE0, so the bytes are E2, 82 and AC.
  Put_Byte(Buffer, lead_marker | (Code >> (6 * (length - 1))));
  for (int k = length - 2; k >= 0; --k) Put_Byte(Buffer, 0x80 | ((Code >> (6 * k)) & 0x3F));
}

void Encode_Brackets(Code_Point Code, std::string& Buffer) {
  if (Code <= 0xFF) {
    Put_Byte(Buffer, Code);
    return;
  }
  Buffer += "[\"";
  // Picks the shortest of the even widths 4, 6 and 8 that holds the code; Decode_Brackets takes
  // digits only in pairs.
  Put_Hex(Buffer, Code, Code <= 0xFFFF ? 4 : Code <= 0xFFFFFF ? 6 : 8);
  Buffer += "\"]";
}

}  // namespace

Wide_Char_Encoding_Method Current_Method() {
  constexpr auto first = static_cast<std::uint8_t>(Wide_Char_Encoding_Method::ENCODING_HEX_ESCAPE);
  constexpr auto last = static_cast<std::uint8_t>(Wide_Char_Encoding_Method::ENCODING_BRACKETS);
  const std::uint8_t m = Options::Wide_Character_Encoding_Method;
  // The enumerators run from first to last without a gap, so this range test is enough to make the
  // cast below yield a named method.
  Types::Internal_Check(m >= first && m <= last, "unknown wide character encoding method");
  return static_cast<Wide_Char_Encoding_Method>(m);
}

// With First 100, position 105 is offset 5 of Text, and First is added back to the offset after
// the sequence.
Decoded_Char Decode_In_Source(std::string_view Text, std::int32_t Position, std::int32_t First) {
  const Step step = Decode_Or_Throw(Text, Position - First);
  return {step.Code, step.Offset + First};
}

std::int32_t Decode_In_String(std::string_view S, std::int32_t Index, std::int32_t First) {
  return Decode_Or_Throw(S, Index - First).Offset + First;
}

// Calls Decode_At directly, so a malformed sequence comes back as a result; a position outside
// Text still fails the internal check there.
Scanned_Char Scan_Source_Char(std::string_view Text, std::int32_t Position, std::int32_t First) {
  const std::int32_t offset = Position - First;
  const Step step = Decode_At(Text, offset);
  if (!step.Ok) return {step.Offset + First, 0, true};
  Wide_Char_Extra_Bytes += step.Offset - offset - 1;
  return {step.Offset + First, step.Code, false};
}

void Encode_Into_String(Code_Point Code, std::string& Buffer) {
  switch (Current_Method()) {
    case Wide_Char_Encoding_Method::ENCODING_HEX_ESCAPE:
      if (Code <= 0xFF) {
        Put_Byte(Buffer, Code);
      } else if (Code <= 0xFFFF) {
        Put_Byte(Buffer, ESC);
        Put_Hex(Buffer, Code, 4);
      } else {
        Unrepresentable(Code);
      }
      return;
    case Wide_Char_Encoding_Method::ENCODING_UPPER_HALF:
      if (Code <= 0x7F) {
        // Codes 0x80 .. 0x7FFF have no form here: their high byte would be below 0x80 and be read
        // back as a character of its own.
        Put_Byte(Buffer, Code);
      } else if (Code >= 0x8000 && Code <= 0xFFFF) {
        Put_Pair(Buffer, static_cast<std::uint16_t>(Code));
      } else {
        Unrepresentable(Code);
      }
      return;
    case Wide_Char_Encoding_Method::ENCODING_SHIFT_JIS:
    case Wide_Char_Encoding_Method::ENCODING_EUC:
      if (Code <= 0x7F) {
        Put_Byte(Buffer, Code);
      } else if (Current_Method() == Wide_Char_Encoding_Method::ENCODING_SHIFT_JIS) {
        // The conversion runs before Put_Pair and throws for a code outside JIS X 0208, so no half
        // pair reaches Buffer.
        Put_Pair(Buffer, JIS_To_Shift_JIS(Code));
      } else {
        Put_Pair(Buffer, JIS_To_EUC(Code));
      }
      return;
    case Wide_Char_Encoding_Method::ENCODING_UTF_8:
      Encode_UTF_8(Code, Buffer);
      return;
    case Wide_Char_Encoding_Method::ENCODING_BRACKETS:
      Encode_Brackets(Code, Buffer);
      return;
  }
}

// Looks only at the opening bytes, so true does not promise that decoding succeeds. An index
// outside S gives false, since No_Byte matches none of the tests.
bool Is_Wide_Char_Start(std::string_view S, std::int32_t Index, std::int32_t First) {
  const Reader r(S);
  const std::int32_t k = Index - First;
  const int c = r.At(k);
  switch (Current_Method()) {
    case Wide_Char_Encoding_Method::ENCODING_HEX_ESCAPE: return c == ESC;
    case Wide_Char_Encoding_Method::ENCODING_UPPER_HALF:
    case Wide_Char_Encoding_Method::ENCODING_SHIFT_JIS:
    case Wide_Char_Encoding_Method::ENCODING_EUC:
    case Wide_Char_Encoding_Method::ENCODING_UTF_8: return c >= 0x80;
    case Wide_Char_Encoding_Method::ENCODING_BRACKETS: break;
  }
  // A quote in third place means there are no digits, so [" followed by another quote is ordinary
  // text.
  const int third = r.At(k + 2);
  return c == '[' && r.At(k + 1) == '"' && third != '"' && third != No_Byte;
}

// Checks the bytes that Shift_JIS_Pair_To_JIS takes for granted, as callers may pass any two.
Code_Point Shift_JIS_To_JIS(std::uint8_t Lead, std::uint8_t Trail) {
  if (!Is_Shift_JIS_Lead(Lead) || !Is_Shift_JIS_Trail(Trail)) {
    throw Encoding_Error("not a two-byte Shift-JIS sequence");
  }
  return Shift_JIS_Pair_To_JIS(Lead, Trail);
}

Code_Point EUC_To_JIS(std::uint8_t Lead, std::uint8_t Trail) {
  if (!Is_EUC_Byte(Lead) || !Is_EUC_Byte(Trail)) {
    throw Encoding_Error("not a two-byte EUC sequence");
  }
  return EUC_Pair_To_JIS(Lead, Trail);
}

// Undoes Shift_JIS_Pair_To_JIS: 0x3021 has the even row 0x30, so the lead is 0x18 + 0x70 = 0x88
// and the trail 0x21 + 0x7E = 0x9F.
std::uint16_t JIS_To_Shift_JIS(Code_Point JIS) {
  if (!Is_JIS_Code(JIS)) Unrepresentable(JIS);
  const int row = static_cast<int>(JIS >> 8);
  const int column = static_cast<int>(JIS & 0xFF);
  const int lead = ((row + 1) >> 1) + (row <= 0x5E ? 0x70 : 0xB0);
  const int trail = (row & 1) != 0 ? column + (column < 0x60 ? 0x1F : 0x20) : column + 0x7E;
  return static_cast<std::uint16_t>((lead << 8) | trail);
}

std::uint16_t JIS_To_EUC(Code_Point JIS) {
  if (!Is_JIS_Code(JIS)) Unrepresentable(JIS);
  // Sets the high bit of both bytes at once: 0x3021 becomes 0xB0A1.
  return static_cast<std::uint16_t>(JIS | 0x8080);
}

void Initialize() { Wide_Char_Extra_Bytes = 0; }

}  // namespace Wide_Char_IO
