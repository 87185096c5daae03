// The string table: the values of string literals as sequences of character codes, so that
// a literal may hold wide characters. The scanner builds one entry per literal, code by
// code, then turns its text into a name, which is what the rest of the program keeps.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Stringt {

// A string of the table; entries are numbered from First_String_Ref in the order in which
// they were opened.
using String_Ref = std::int32_t;
inline constexpr String_Ref Null_String_Ref = 400000000;  // no string
inline constexpr String_Ref First_String_Ref = 400000001;

// A string's codes are String_Chars (First_Code .. First_Code + Code_Count - 1).
struct String_Entry {
  std::int32_t First_Code;
  std::int32_t Code_Count;
};

// "Strings", from First_String_Ref, and "String_Chars", from 0. Only the last string (the
// open one) grows, and its codes are the last codes of String_Chars.
extern Table::Instance<String_Entry> Strings;
extern Table::Instance<Types::Code_Point> String_Chars;

// The unit's start-up: empties both tables.
void Initialize();
void Reset();

// Building a string: Open_String, then the codes, then Close_String. Only the last string
// opened takes codes; adding to or dropping from it before any string was opened is an
// internal error, and so is dropping from an empty string.
void Open_String();
// Opens a string whose first codes are those of S (shared with S when S's codes are the
// last ones of String_Chars, copied otherwise).
void Open_String_Copy(String_Ref S);
void Add_Code(Types::Code_Point C);
void Add_Char(char C);
void Add_Text(std::string_view S);
// Appends the codes of S to the open string (S may be the open string itself).
void Add_String(String_Ref S);
// Appends the decimal image of N, "-" first when N is negative.
void Add_Integer(std::int32_t N);
void Drop_Last_Code();
// The open string.
String_Ref Close_String();

// Reading a string. S must be a string of the table (First_String_Ref .. the last) and I
// lie in 1 .. its length; otherwise an internal check fails.
std::int32_t Length_Of(String_Ref S);
Types::Code_Point Code_At(String_Ref S, std::int32_t I);
// Same length and same codes.
bool Same_Contents(String_Ref S, String_Ref T);

// Between strings and the names work buffer. Every code that enters the buffer must be
// below 256 (an internal check); the buffer holds at most Namet::Max_Buffer_Length
// characters, and codes beyond it are left out.
// Replaces the buffer's text by the codes of S.
void Load_Into_Name_Buffer(String_Ref S);
// Appends the codes of S to the buffer's text.
void Append_To_Name_Buffer(String_Ref S);
// A new, closed string holding the buffer's text.
String_Ref Make_From_Name_Buffer();

// Console forms. A code from ' ' to '~' is written as itself, any other in the bracket
// notation with two lower-case hexadecimal digits per byte: ["0a"], ["012c"].
void Put_Code(Types::Code_Point C);
// "no string" for Null_String_Ref; otherwise the codes between double quotes, a double
// quote inside being written twice.
void Put_String(String_Ref S);

// The tree file: String_Chars, then Strings, each as its last index and a block. A restored
// string whose codes lie outside String_Chars raises Tree_IO::Tree_Format_Error and leaves
// the unit as its start-up does.
void Tree_Write();
void Tree_Read();

// Locks both tables at their present length: any later growth is an internal error.
void Lock();

}  // namespace Stringt
