/*
 * Pins down the token kinds and the saving of the scanner's global state. The two word lists are
 * independent copies of what the enumeration and its flag table should hold, so a change to either
 * must be repeated here. The tests walk all values from 0 to Token_Kind_Count - 1 and compare
 * images, reserved-word flags and range tests with these lists, while the snapshot test fills the
 * globals, captures them, wipes them and reloads them.
 */
#include "project/reader/tokens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using Tokens::Token_Kind;

// Every kind in value order; a kind that moves breaks the keyword tags and the range tests.
const std::vector<std::string> All_Kinds = {
    "TOK_INTEGER_LITERAL", "TOK_REAL_LITERAL", "TOK_STRING_LITERAL", "TOK_CHAR_LITERAL",
    "TOK_OPERATOR_SYMBOL", "TOK_IDENTIFIER", "TOK_DOUBLE_ASTERISK", "TOK_AMPERSAND",
    "TOK_MINUS", "TOK_PLUS", "TOK_ASTERISK", "TOK_MOD", "TOK_REM", "TOK_SLASH", "TOK_NEW",
    "TOK_ABS", "TOK_OTHERS", "TOK_NULL", "TOK_DOT", "TOK_APOSTROPHE", "TOK_LEFT_PAREN",
    "TOK_DELTA", "TOK_DIGITS", "TOK_RANGE", "TOK_RIGHT_PAREN", "TOK_COMMA", "TOK_AND",
    "TOK_OR", "TOK_XOR", "TOK_LESS", "TOK_EQUAL", "TOK_GREATER", "TOK_NOT_EQUAL",
    "TOK_GREATER_EQUAL", "TOK_LESS_EQUAL", "TOK_IN", "TOK_NOT", "TOK_BOX", "TOK_COLON_EQUAL",
    "TOK_COLON", "TOK_GREATER_GREATER", "TOK_ABSTRACT", "TOK_ACCESS", "TOK_ALIASED",
    "TOK_ALL", "TOK_ARRAY", "TOK_AT", "TOK_BODY", "TOK_CONSTANT", "TOK_DO", "TOK_IS",
    "TOK_INTERFACE", "TOK_LIMITED", "TOK_OF", "TOK_OUT", "TOK_RECORD", "TOK_RENAMES",
    "TOK_REVERSE", "TOK_TAGGED", "TOK_THEN", "TOK_LESS_LESS", "TOK_ABORT", "TOK_ACCEPT",
    "TOK_CASE", "TOK_DELAY", "TOK_ELSE", "TOK_ELSIF", "TOK_END", "TOK_EXCEPTION", "TOK_EXIT",
    "TOK_GOTO", "TOK_IF", "TOK_PRAGMA", "TOK_RAISE", "TOK_REQUEUE", "TOK_RETURN",
    "TOK_SELECT", "TOK_TERMINATE", "TOK_UNTIL", "TOK_WHEN", "TOK_BEGIN", "TOK_DECLARE",
    "TOK_FOR", "TOK_LOOP", "TOK_WHILE", "TOK_ENTRY", "TOK_PROTECTED", "TOK_TASK", "TOK_TYPE",
    "TOK_SUBTYPE", "TOK_OVERRIDING", "TOK_SYNCHRONIZED", "TOK_USE", "TOK_FUNCTION",
    "TOK_GENERIC", "TOK_PACKAGE", "TOK_PROCEDURE", "TOK_PRIVATE", "TOK_WITH", "TOK_SEPARATE",
    "TOK_EOF", "TOK_SEMICOLON", "TOK_ARROW", "TOK_VERTICAL_BAR", "TOK_DOT_DOT", "TOK_PROJECT",
    "TOK_EXTENDS", "TOK_EXTERNAL", "TOK_COMMENT", "TOK_END_OF_LINE", "TOK_SPECIAL",
    "NO_TOKEN"};

// The reserved words of Ada that the scanner tags with their kinds.
const std::vector<std::string> Reserved_Words = {
    "abort", "abs", "abstract", "accept", "access", "and", "aliased", "all", "array", "at",
    "begin", "body", "case", "constant", "declare", "delay", "delta", "digits", "do", "else",
    "elsif", "end", "entry", "exception", "exit", "for", "function", "generic", "goto", "if",
    "in", "is", "limited", "loop", "mod", "new", "not", "null", "of", "or", "others", "out",
    "package", "pragma", "private", "procedure", "protected", "raise", "range", "record",
    "rem", "renames", "requeue", "return", "reverse", "select", "separate", "subtype",
    "tagged", "task", "terminate", "then", "type", "until", "use", "when", "while", "with",
    "xor", "interface", "overriding", "synchronized"};

// Goes through the values in order and returns the first whose image matches, or -1 when there is
// none. Callers must rule out -1 before they use the result as an index.
int Value_Of_Image(const std::string& Image) {
  for (int v = 0; v < Tokens::Token_Kind_Count; ++v) {
    if (Tokens::Image(Tokens::Kind_Of_Value(static_cast<std::uint8_t>(v))) == Image) return v;
  }
  return -1;
}

std::string Upper(std::string S) {
  // The lambda takes an unsigned char because toupper is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) { return std::toupper(c); });
  return S;
}

// The literal names of the enumeration and their values, checked where the compiler can.
static_assert(Tokens::Value_Of(Token_Kind::TOK_INTEGER_LITERAL) == 0);
// The values 0 to 4 are the literals, so this is the first kind after them. A kind inserted or
// removed further up shifts all later values, and the checks below then fail at compile time.
static_assert(Tokens::Value_Of(Token_Kind::TOK_IDENTIFIER) == 5);
static_assert(Tokens::Value_Of(Token_Kind::TOK_LESS_LESS) == 60);
static_assert(Tokens::Value_Of(Token_Kind::TOK_FUNCTION) == 93);
static_assert(Tokens::Value_Of(Token_Kind::TOK_SEPARATE) == 99);
static_assert(Tokens::Value_Of(Token_Kind::TOK_EOF) == 100);
static_assert(Tokens::Value_Of(Token_Kind::TOK_PROJECT) == 105);
static_assert(Tokens::Value_Of(Token_Kind::TOK_EXTERNAL) == 107);
static_assert(Tokens::Value_Of(Token_Kind::NO_TOKEN) == 111);

TEST(Token_Kinds, ImagesFollowTheValueOrder) {
  // ASSERT rather than EXPECT, because the loop below indexes All_Kinds by value and would read
  // past the end of a shorter list.
  ASSERT_EQ(All_Kinds.size(), static_cast<std::size_t>(Tokens::Token_Kind_Count));
  for (int v = 0; v < Tokens::Token_Kind_Count; ++v) {
    EXPECT_EQ(Tokens::Image(Tokens::Kind_Of_Value(static_cast<std::uint8_t>(v))), All_Kinds[v])
        << "value " << v;
  }
  // NO_TOKEN is 111, so 112 is the first value without a kind, and asking for its image must
  // throw.
  EXPECT_THROW(Tokens::Image(Tokens::Kind_Of_Value(112)), Types::Assert_Failure);
}

// The number of flags equals the number of listed words, and each listed word is flagged. As the
// words are distinct, the two checks together prove that no other kind carries a flag.
TEST(Token_Kinds, EveryReservedWordHasItsKindAndFlag) {
  int flagged = 0;
  for (bool f : Tokens::Reserved_Word_Kinds) flagged += f ? 1 : 0;
  EXPECT_EQ(flagged, static_cast<int>(Reserved_Words.size()));
  for (const std::string& word : Reserved_Words) {
    const int v = Value_Of_Image("TOK_" + Upper(word));
    // Stops before a word without a kind would index the flag table with -1.
    ASSERT_GE(v, 0) << word;
    EXPECT_TRUE(Tokens::Reserved_Word_Kinds[v]) << word;
  }
  // These are the easy ones to flag by mistake: TOK_LESS_LESS (60) lies between the reserved words
  // THEN and ABORT, TOK_EOF (100) directly follows SEPARATE, and the project words 105 to 107 are
  // no reserved words of Ada.
  for (Token_Kind k : {Token_Kind::TOK_PROJECT, Token_Kind::TOK_EXTENDS,
                       Token_Kind::TOK_EXTERNAL, Token_Kind::TOK_LESS_LESS,
                       Token_Kind::TOK_IDENTIFIER, Token_Kind::TOK_EOF}) {
    EXPECT_FALSE(Tokens::Reserved_Word_Kinds[Tokens::Value_Of(k)]) << Tokens::Image(k);
  }
  EXPECT_EQ(Tokens::Reserved_Word_Kinds_Copy, Tokens::Reserved_Word_Kinds);
}

// Every value is tried, so both edges of each range are covered: 4 is a literal and 5 is not,
// while 104 and 108 fall just outside the project words.
TEST(Token_Kinds, RangesThatCallersTest) {
  for (int v = 0; v < Tokens::Token_Kind_Count; ++v) {
    const Token_Kind k = Tokens::Kind_Of_Value(static_cast<std::uint8_t>(v));
    EXPECT_EQ(Tokens::Is_Literal_Kind(k), v <= 4) << v;
    EXPECT_EQ(Tokens::Is_Project_Word_Kind(k), v >= 105 && v <= 107) << v;
  }
}

TEST(Scan_Snapshot, CaptureAndReloadKeepEveryGlobal) {
  // The positions all differ, and so do the two kinds, so a snapshot that mixed up two fields
  // would be noticed. A column cut to 16 bits would come back as 4464 instead of 70000.
  Tokens::Scan_Position = 41;
  Tokens::Current_Kind = Token_Kind::TOK_IDENTIFIER;
  Tokens::Token_Start = 37;
  Tokens::Line_Begin = 30;
  Tokens::First_Column = 70000;  // more than 16 bits
  Tokens::Running_Sum = 0xDEADBEEF;
  Tokens::Line_Text_Start = 33;
  Tokens::Spare_Word = 7;
  Tokens::Spelling = Namet::First_Name_Ref + 'x';
  Tokens::Previous_Kind = Token_Kind::TOK_WITH;
  Tokens::Previous_Start = 32;
  const Tokens::Scan_Snapshot saved = Tokens::Capture_Scan_Globals();

  // Every global gets a value other than the saved one; otherwise a reload that skipped a field
  // would still pass.
  Tokens::Scan_Position = Tokens::Token_Start = Tokens::Line_Begin = 0;
  Tokens::Line_Text_Start = Tokens::Previous_Start = 0;
  Tokens::Current_Kind = Tokens::Previous_Kind = Token_Kind::TOK_EOF;
  Tokens::First_Column = 0;
  Tokens::Running_Sum = 0;
  Tokens::Spare_Word = 0;
  Tokens::Spelling = Namet::Null_Name_Ref;

  Tokens::Reload_Scan_Globals(saved);
  EXPECT_EQ(Tokens::Scan_Position, 41);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_IDENTIFIER);
  EXPECT_EQ(Tokens::Token_Start, 37);
  EXPECT_EQ(Tokens::Line_Begin, 30);
  EXPECT_EQ(Tokens::First_Column, 70000);
  EXPECT_EQ(Tokens::Running_Sum, 0xDEADBEEFu);
  EXPECT_EQ(Tokens::Line_Text_Start, 33);
  EXPECT_EQ(Tokens::Spare_Word, 7);
  EXPECT_EQ(Tokens::Spelling, Namet::First_Name_Ref + 'x');
  EXPECT_EQ(Tokens::Previous_Kind, Token_Kind::TOK_WITH);
  EXPECT_EQ(Tokens::Previous_Start, 32);
}

}  // namespace
