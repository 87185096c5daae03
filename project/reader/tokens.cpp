/*
 * Names the token kinds, flags the reserved ones, and keeps the checksum and the saved copies of
 * the scan state. Checksum bytes collect in Pending_Sum and reach Running_Sum when the buffer has
 * no room for the next piece or when the sum is asked for. Running_Sum alone may therefore lag
 * behind the text, and Checksum is the way to read it. A capture settles the pending bytes first
 * and a reload discards them, so a scan nested between the two leaves no trace in the outer sum.
 */
#include "project/reader/tokens.hpp"

#include <cstring>

#include "core/host.hpp"

namespace Tokens {

namespace {

// Folds the waiting bytes into Running_Sum and empties the buffer; the old bytes stay in place,
// but Length alone decides what counts.
void Sum_Pending() {
  Running_Sum = Host::Crc32_Update(Running_Sum, Pending_Sum.Bytes.data(), Pending_Sum.Length);
  Pending_Sum.Length = 0;
}

// Indexed by the numeric value of the kind, so the order must match Token_Kind exactly. A missing
// entry would still compile, shifting the later names and leaving an empty view at the end.
constexpr std::array<std::string_view, Token_Kind_Count> Kind_Images = {
    "TOK_INTEGER_LITERAL",
    "TOK_REAL_LITERAL",
    "TOK_STRING_LITERAL",
    "TOK_CHAR_LITERAL",
    "TOK_OPERATOR_SYMBOL",
    "TOK_IDENTIFIER",
    "TOK_DOUBLE_ASTERISK",
    "TOK_AMPERSAND",
    "TOK_MINUS",
    "TOK_PLUS",
    "TOK_ASTERISK",
    "TOK_MOD",
    "TOK_REM",
    "TOK_SLASH",
    "TOK_NEW",
    "TOK_ABS",
    "TOK_OTHERS",
    "TOK_NULL",
    "TOK_DOT",
    "TOK_APOSTROPHE",
    "TOK_LEFT_PAREN",
    "TOK_DELTA",
    "TOK_DIGITS",
    "TOK_RANGE",
    "TOK_RIGHT_PAREN",
    "TOK_COMMA",
    "TOK_AND",
    "TOK_OR",
    "TOK_XOR",
    "TOK_LESS",
    "TOK_EQUAL",
    "TOK_GREATER",
    "TOK_NOT_EQUAL",
    "TOK_GREATER_EQUAL",
    "TOK_LESS_EQUAL",
    "TOK_IN",
    "TOK_NOT",
    "TOK_BOX",
    "TOK_COLON_EQUAL",
    "TOK_COLON",
    "TOK_GREATER_GREATER",
    "TOK_ABSTRACT",
    "TOK_ACCESS",
    "TOK_ALIASED",
    "TOK_ALL",
    "TOK_ARRAY",
    "TOK_AT",
    "TOK_BODY",
    "TOK_CONSTANT",
    "TOK_DO",
    "TOK_IS",
    "TOK_INTERFACE",
    "TOK_LIMITED",
    "TOK_OF",
    "TOK_OUT",
    "TOK_RECORD",
    "TOK_RENAMES",
    "TOK_REVERSE",
    "TOK_TAGGED",
    "TOK_THEN",
    "TOK_LESS_LESS",
    "TOK_ABORT",
    "TOK_ACCEPT",
    "TOK_CASE",
    "TOK_DELAY",
    "TOK_ELSE",
    "TOK_ELSIF",
    "TOK_END",
    "TOK_EXCEPTION",
    "TOK_EXIT",
    "TOK_GOTO",
    "TOK_IF",
    "TOK_PRAGMA",
    "TOK_RAISE",
    "TOK_REQUEUE",
    "TOK_RETURN",
    "TOK_SELECT",
    "TOK_TERMINATE",
    "TOK_UNTIL",
    "TOK_WHEN",
    "TOK_BEGIN",
    "TOK_DECLARE",
    "TOK_FOR",
    "TOK_LOOP",
    "TOK_WHILE",
    "TOK_ENTRY",
    "TOK_PROTECTED",
    "TOK_TASK",
    "TOK_TYPE",
    "TOK_SUBTYPE",
    "TOK_OVERRIDING",
    "TOK_SYNCHRONIZED",
    "TOK_USE",
    "TOK_FUNCTION",
    "TOK_GENERIC",
    "TOK_PACKAGE",
    "TOK_PROCEDURE",
    "TOK_PRIVATE",
    "TOK_WITH",
    "TOK_SEPARATE",
    "TOK_EOF",
    "TOK_SEMICOLON",
    "TOK_ARROW",
    "TOK_VERTICAL_BAR",
    "TOK_DOT_DOT",
    "TOK_PROJECT",
    "TOK_EXTENDS",
    "TOK_EXTERNAL",
    "TOK_COMMENT",
    "TOK_END_OF_LINE",
    "TOK_SPECIAL",
    "NO_TOKEN",
};

// The kinds of Ada's reserved words: the operator and attribute words among the delimiters,
// then the run from TOK_ABSTRACT to TOK_SEPARATE, which the delimiter "<<" interrupts.
constexpr Kind_Flags Reserved_Flags() {
  Kind_Flags flags{};
  constexpr Token_Kind scattered[] = {
      Token_Kind::TOK_MOD,    Token_Kind::TOK_REM,   Token_Kind::TOK_NEW,
      Token_Kind::TOK_ABS,    Token_Kind::TOK_OTHERS, Token_Kind::TOK_NULL,
      Token_Kind::TOK_DELTA,  Token_Kind::TOK_DIGITS, Token_Kind::TOK_RANGE,
      Token_Kind::TOK_AND,    Token_Kind::TOK_OR,    Token_Kind::TOK_XOR,
      Token_Kind::TOK_IN,     Token_Kind::TOK_NOT};
  for (Token_Kind k : scattered) flags[Value_Of(k)] = true;
  // Values 41 to 99; the loop also sets 60, TOK_LESS_LESS, which is cleared again below and so
  // must be cleared after it.
  for (int v = Value_Of(Token_Kind::TOK_ABSTRACT); v <= Value_Of(Token_Kind::TOK_SEPARATE); ++v) {
    flags[v] = true;
  }
  flags[Value_Of(Token_Kind::TOK_LESS_LESS)] = false;
  return flags;
}

}  // namespace

// Constant-initialised, so they hold their values before any unit's start-up runs.
Kind_Flags Reserved_Word_Kinds = Reserved_Flags();
Kind_Flags Reserved_Word_Kinds_Copy = Reserved_Flags();

std::string_view Image(Token_Kind K) {
  const std::uint8_t v = Value_Of(K);
  // Kind_Of_Value casts any byte, so a kind of 112 or more can arrive here; the check has to come
  // before the indexing.
  Types::Internal_Check(v < Token_Kind_Count, "token kind out of range");
  return Kind_Images[v];
}

void Initialize() {
  Reserved_Word_Kinds = Reserved_Flags();
  Reserved_Word_Kinds_Copy = Reserved_Word_Kinds;
  // The scan globals as before any scan: no token, every position 0.
  Reload_Scan_Globals(Scan_Snapshot{0, Token_Kind::NO_TOKEN, 0, 0, 0, 0, 0, 0,
                                    Namet::Null_Name_Ref, Token_Kind::NO_TOKEN, 0});
}

// Keeps the bytes in the order they were handed over, which the CRC depends on. With 500 bytes
// pending, a piece of 20 would make 520, over the 512 available: the 500 are summed first and the
// 20 then wait alone.
void Add_To_Checksum(const void* Bytes, std::size_t Length) {
  if (Pending_Sum.Length + Length > Pending_Sum.Bytes.size()) {
    Sum_Pending();
    // A piece larger than the whole buffer is summed directly, after the pending bytes that
    // precede it.
    if (Length > Pending_Sum.Bytes.size()) {
      Running_Sum = Host::Crc32_Update(Running_Sum, Bytes, Length);
      return;
    }
  }
  std::memcpy(Pending_Sum.Bytes.data() + Pending_Sum.Length, Bytes, Length);
  Pending_Sum.Length += Length;
}

std::uint32_t Checksum() {
  if (Pending_Sum.Length > 0) Sum_Pending();
  return Running_Sum;
}

void Restart_Checksum(std::uint32_t Sum) {
  Running_Sum = Sum;
  Pending_Sum.Length = 0;
}

Scan_Snapshot Capture_Scan_Globals() {
  // Called for its effect: Running_Sum is read just below and must already include the pending
  // bytes.
  Checksum();
  // The values are matched to the fields by position, and several neighbours share a type, so a
  // swapped pair would compile unnoticed.
  return Scan_Snapshot{Scan_Position, Current_Kind,    Token_Start, Line_Begin,
                       First_Column,  Running_Sum,     Line_Text_Start, Spare_Word,
                       Spelling,      Previous_Kind,   Previous_Start};
}

void Reload_Scan_Globals(const Scan_Snapshot& Snapshot) {
  Scan_Position = Snapshot.Scan_Position;
  Current_Kind = Snapshot.Current_Kind;
  Token_Start = Snapshot.Token_Start;
  Line_Begin = Snapshot.Line_Begin;
  First_Column = Snapshot.First_Column;
  // Goes through Restart_Checksum rather than a plain assignment, since bytes still pending from
  // the abandoned state would otherwise be added to the restored sum.
  Restart_Checksum(Snapshot.Running_Sum);
  Line_Text_Start = Snapshot.Line_Text_Start;
  Spare_Word = Snapshot.Spare_Word;
  Spelling = Snapshot.Spelling;
  Previous_Kind = Snapshot.Previous_Kind;
  Previous_Start = Snapshot.Previous_Start;
}

}  // namespace Tokens
