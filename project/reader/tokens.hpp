// The kinds of token that the scanner produces, and the scan state that describes the
// current token. The numeric values of the kinds are fixed: the scanner keeps a keyword's
// kind in the tag byte of its name, and callers test ranges of kinds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/namet.hpp"
#include "project/reader/sinput.hpp"

namespace Tokens {

enum class Token_Kind : std::uint8_t {
  TOK_INTEGER_LITERAL = 0,
  TOK_REAL_LITERAL = 1,
  TOK_STRING_LITERAL = 2,
  TOK_CHAR_LITERAL = 3,
  TOK_OPERATOR_SYMBOL = 4,
  TOK_IDENTIFIER = 5,
  TOK_DOUBLE_ASTERISK = 6,
  TOK_AMPERSAND = 7,
  TOK_MINUS = 8,
  TOK_PLUS = 9,
  TOK_ASTERISK = 10,
  TOK_MOD = 11,
  TOK_REM = 12,
  TOK_SLASH = 13,
  TOK_NEW = 14,
  TOK_ABS = 15,
  TOK_OTHERS = 16,
  TOK_NULL = 17,
  TOK_DOT = 18,
  TOK_APOSTROPHE = 19,
  TOK_LEFT_PAREN = 20,
  TOK_DELTA = 21,
  TOK_DIGITS = 22,
  TOK_RANGE = 23,
  TOK_RIGHT_PAREN = 24,
  TOK_COMMA = 25,
  TOK_AND = 26,
  TOK_OR = 27,
  TOK_XOR = 28,
  TOK_LESS = 29,
  TOK_EQUAL = 30,
  TOK_GREATER = 31,
  TOK_NOT_EQUAL = 32,
  TOK_GREATER_EQUAL = 33,
  TOK_LESS_EQUAL = 34,
  TOK_IN = 35,
  TOK_NOT = 36,
  TOK_BOX = 37,
  TOK_COLON_EQUAL = 38,
  TOK_COLON = 39,
  TOK_GREATER_GREATER = 40,
  TOK_ABSTRACT = 41,
  TOK_ACCESS = 42,
  TOK_ALIASED = 43,
  TOK_ALL = 44,
  TOK_ARRAY = 45,
  TOK_AT = 46,
  TOK_BODY = 47,
  TOK_CONSTANT = 48,
  TOK_DO = 49,
  TOK_IS = 50,
  TOK_INTERFACE = 51,
  TOK_LIMITED = 52,
  TOK_OF = 53,
  TOK_OUT = 54,
  TOK_RECORD = 55,
  TOK_RENAMES = 56,
  TOK_REVERSE = 57,
  TOK_TAGGED = 58,
  TOK_THEN = 59,
  TOK_LESS_LESS = 60,
  TOK_ABORT = 61,
  TOK_ACCEPT = 62,
  TOK_CASE = 63,
  TOK_DELAY = 64,
  TOK_ELSE = 65,
  TOK_ELSIF = 66,
  TOK_END = 67,
  TOK_EXCEPTION = 68,
  TOK_EXIT = 69,
  TOK_GOTO = 70,
  TOK_IF = 71,
  TOK_PRAGMA = 72,
  TOK_RAISE = 73,
  TOK_REQUEUE = 74,
  TOK_RETURN = 75,
  TOK_SELECT = 76,
  TOK_TERMINATE = 77,
  TOK_UNTIL = 78,
  TOK_WHEN = 79,
  TOK_BEGIN = 80,
  TOK_DECLARE = 81,
  TOK_FOR = 82,
  TOK_LOOP = 83,
  TOK_WHILE = 84,
  TOK_ENTRY = 85,
  TOK_PROTECTED = 86,
  TOK_TASK = 87,
  TOK_TYPE = 88,
  TOK_SUBTYPE = 89,
  TOK_OVERRIDING = 90,
  TOK_SYNCHRONIZED = 91,
  TOK_USE = 92,
  TOK_FUNCTION = 93,
  TOK_GENERIC = 94,
  TOK_PACKAGE = 95,
  TOK_PROCEDURE = 96,
  TOK_PRIVATE = 97,
  TOK_WITH = 98,
  TOK_SEPARATE = 99,
  TOK_EOF = 100,
  TOK_SEMICOLON = 101,
  TOK_ARROW = 102,
  TOK_VERTICAL_BAR = 103,
  TOK_DOT_DOT = 104,
  TOK_PROJECT = 105,
  TOK_EXTENDS = 106,
  TOK_EXTERNAL = 107,
  TOK_COMMENT = 108,
  TOK_END_OF_LINE = 109,
  TOK_SPECIAL = 110,
  NO_TOKEN = 111,
};

inline constexpr int Token_Kind_Count = 112;

// The numeric value of a kind, and the kind of a value 0 .. 111.
constexpr std::uint8_t Value_Of(Token_Kind K) { return static_cast<std::uint8_t>(K); }
constexpr Token_Kind Kind_Of_Value(std::uint8_t V) { return static_cast<Token_Kind>(V); }

// Kinds TOK_INTEGER_LITERAL .. TOK_OPERATOR_SYMBOL: an apostrophe after one of them is an
// attribute mark, not a character literal.
constexpr bool Is_Literal_Kind(Token_Kind K) {
  return Value_Of(K) <= Value_Of(Token_Kind::TOK_OPERATOR_SYMBOL);
}
// Kinds TOK_PROJECT .. TOK_EXTERNAL: words that are keywords only in project files.
constexpr bool Is_Project_Word_Kind(Token_Kind K) {
  return Value_Of(K) >= Value_Of(Token_Kind::TOK_PROJECT) &&
         Value_Of(K) <= Value_Of(Token_Kind::TOK_EXTERNAL);
}

// The literal's own name, as "TOK_IDENTIFIER" or "NO_TOKEN".
std::string_view Image(Token_Kind K);

// One flag per kind: true for the kinds of Ada's reserved words (not the three project
// words), and a copy of it. Both are filled when the program starts.
using Kind_Flags = std::array<bool, Token_Kind_Count>;
extern Kind_Flags Reserved_Word_Kinds;
extern Kind_Flags Reserved_Word_Kinds_Copy;
// The start-up of the unit: fills both tables again and puts the scan globals below back
// to their values before any scan.
void Initialize();

// ---- The scan state: written by the scanner, read by the parser and the messages ----

inline Sinput::Text_Position Scan_Position = 0;     // where the next token is looked for
inline Token_Kind Current_Kind = Token_Kind::NO_TOKEN;
inline Sinput::Text_Position Token_Start = 0;       // first character of the current token
inline Sinput::Text_Position Line_Begin = 0;        // first character of the current line
// Leading white space of the current line in columns, from 0 (tabs to multiples of 8).
inline Sinput::Column_Number First_Column = 0;
// Checksum of the significant characters summed so far; Checksum() below gives it with the
// bytes still pending.
inline std::uint32_t Running_Sum = 0;
inline Sinput::Text_Position Line_Text_Start = 0;   // first non-blank of the current line
inline std::int32_t Spare_Word = 0;                 // 0 from the start of a file
// Name of the current identifier or literal; Null_Name_Ref after a keyword, the erroneous
// name while a token is being scanned.
inline Namet::Name_Ref Spelling = Namet::Null_Name_Ref;
inline Token_Kind Previous_Kind = Token_Kind::NO_TOKEN;
inline Sinput::Text_Position Previous_Start = 0;    // first character of the previous token

// Whether the current token is of kind Kind.
inline bool Token_Is(Token_Kind Kind) { return Current_Kind == Kind; }

// ---- The checksum of the significant characters ----

// The scanner hands the checksum a few bytes at every token. They wait in Pending_Sum and
// are summed into Running_Sum many tokens at a time: the sum of the bytes in one piece is
// the sum of the same bytes piece by piece, and one call costs less than dozens.
struct Pending_Sum_Bytes {
  std::array<unsigned char, 512> Bytes;
  std::size_t Length = 0;
};
inline Pending_Sum_Bytes Pending_Sum;
void Add_To_Checksum(const void* Bytes, std::size_t Length);
// One byte, the most frequent piece (a delimiter, a token kind): kept inline, a call would
// cost more than the keeping.
inline void Add_Byte_To_Checksum(unsigned char Byte) {
  if (Pending_Sum.Length == Pending_Sum.Bytes.size()) {
    Add_To_Checksum(&Byte, 1);
    return;
  }
  Pending_Sum.Bytes[Pending_Sum.Length++] = Byte;
}
// The first Length (at most Short_Piece_Length) bytes at Bytes, behind which the caller's
// storage holds the rest of Short_Piece_Length readable bytes: an identifier from the names
// buffer. Kept inline, the piece goes in by one copy of a fixed length.
inline constexpr std::size_t Short_Piece_Length = 16;
inline void Add_Short_To_Checksum(const void* Bytes, std::size_t Length) {
  if (Pending_Sum.Bytes.size() - Pending_Sum.Length < Short_Piece_Length) {
    Add_To_Checksum(Bytes, Length);
    return;
  }
  std::memcpy(Pending_Sum.Bytes.data() + Pending_Sum.Length, Bytes, Short_Piece_Length);
  Pending_Sum.Length += Length;
}
// Running_Sum with the pending bytes summed in: the checksum of everything handed so far.
std::uint32_t Checksum();
// The checksum starts afresh at Sum, nothing pending.
void Restart_Checksum(std::uint32_t Sum);

// The eleven globals above, in that order, as one value.
struct Scan_Snapshot {
  Sinput::Text_Position Scan_Position;
  Token_Kind Current_Kind;
  Sinput::Text_Position Token_Start;
  Sinput::Text_Position Line_Begin;
  Sinput::Column_Number First_Column;
  std::uint32_t Running_Sum;
  Sinput::Text_Position Line_Text_Start;
  std::int32_t Spare_Word;
  Namet::Name_Ref Spelling;
  Token_Kind Previous_Kind;
  Sinput::Text_Position Previous_Start;
};

// Copies the scan globals out (Running_Sum with its pending bytes summed in), and back in
// (with nothing pending).
Scan_Snapshot Capture_Scan_Globals();
void Reload_Scan_Globals(const Scan_Snapshot& Snapshot);

}  // namespace Tokens
