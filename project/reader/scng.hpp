// The scanner: turns the text of a loaded file into tokens, one per call, with the lexical
// rules of Ada, which project files follow. The current token is described by the scan
// globals of Tokens and, by kind, by the literal values below. A lexical error is posted as
// a positioned message and the token is repaired; scanning always goes on.
#pragma once

#include <array>
#include <cstdint>

#include "core/namet.hpp"
#include "core/stringt.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Scng {

// ---- What the last token of its kind carried ----

// The value of the last integer literal; Null_Uint_Ref when an exponent could not be
// applied because serious errors had already been posted.
inline Uintp::Uint_Ref Literal_Value = Uintp::Null_Uint_Ref;
// The value of the last real literal.
inline Urealp::Ureal_Ref Real_Literal_Value = Urealp::Null_Ureal_Ref;
// The code of the last character literal.
inline Types::Code_Point Literal_Char_Code = 0;
// The character of the last TOK_SPECIAL token.
inline char Special_Char = ' ';
// The text of the last comment after its "--", in comment-token mode only.
inline Namet::Name_Ref Comment_Text = Namet::Null_Name_Ref;

// ---- Modes ----

// One flag per 8-bit character: true when the character is returned as TOK_SPECIAL.
inline std::array<bool, 256> Special_Chars{};
// Comments come back as TOK_COMMENT, line ends as TOK_END_OF_LINE.
inline bool Comment_Token_Mode = false;
inline bool Line_End_Token_Mode = false;

// The unit's start-up: no special characters, both modes off, no literal values, the
// project reader's token hook, no text being scanned.
void Initialize();

// ---- Scanning ----

// Starts scanning File: tags the reserved words with their kinds, makes File current and
// positions the scan after the leading white space of its first line. Unit is recorded
// only; both callers pass -1.
void Begin_Source(std::int32_t Unit, Sinput::Source_Index File);

// Scans one token. Afterwards Tokens::Current_Kind, Token_Start and Spelling, and by kind
// one of the literal values above, describe it; Scan_Position is just past it. At the end
// of the file every further call gives TOK_EOF again. A string literal holding a character
// above 255 ends in Types::Assert_Failure from the token hook.
void Next_Token();

void Set_Comment_Tokens(bool Value);
void Set_Line_End_Tokens(bool Value);

// Lets C come back as TOK_SPECIAL; only '#', '$', '?', '@', '\', '^', '_', '`' and '~' can be
// enabled, any other character is ignored.
void Enable_Special_Char(char C);

// Called after string literals, operator symbols, character literals, numeric literals and
// identifiers (not keywords). The project reader's hook turns an operator symbol into a
// string literal and makes the Spelling of every string literal its exact text, interned.
using Token_Hook_Procedure = void (*)();
void Intern_String_Literal();
inline Token_Hook_Procedure Token_Hook = Intern_String_Literal;

// The text of the last string literal (or operator symbol) in the string table, while the
// file it was scanned from is loaded; Null_String_Ref before any. A literal that holds only
// characters that stand for themselves enters the table only when it is asked for here.
Stringt::String_Ref Literal_String();

// The unit recorded by the last Begin_Source.
inline std::int32_t Current_Unit = -1;

}  // namespace Scng
