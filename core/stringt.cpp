/*
 * Stores strings as runs of codes in one shared array, String_Chars, with a small entry per string
 * in Strings giving the run's start and length. Building works at the end of both tables: opening
 * pushes an entry, adding pushes codes and lengthens the last entry, and closing just reports its
 * index. The code relies on the last entry ending exactly at the last code. A copy may share its
 * source's run, so dropping a code first looks for another owner. Readers and the console and
 * name-buffer routines reach codes through an entry.
 */
#include "core/stringt.hpp"

#include <algorithm>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/tree_io.hpp"

namespace Stringt {

// The last two arguments are the initial length and the growth percentage: at a table scale of 1,
// 500 entries grow to 500 * 250 / 100 = 1250.
Table::Instance<String_Entry> Strings("Strings", First_String_Ref, 500, 150);
Table::Instance<Types::Code_Point> String_Chars("String_Chars", 0, 2500, 150);

namespace {

constexpr Types::Code_Point First_Plain_Code = ' ';
constexpr Types::Code_Point Last_Plain_Code = '~';
constexpr char Hex_Digits[] = "0123456789abcdef";
constexpr int Bits_Per_Digit = 4;

void Check_String(String_Ref S) {
  Types::Internal_Check(S >= First_String_Ref && S <= Strings.Last_Index(),
                        "string reference outside the string table");
}

String_Ref Check_Open_String() {
  Types::Internal_Check(Strings.Last_Index() >= First_String_Ref,
                        "no string is open in the string table");
  return Strings.Last_Index();
}

// For an empty string this is the code before its start: First_Code 5 and Code_Count 0 give 4.
std::int32_t Last_Code_Of(const String_Entry& E) { return E.First_Code + E.Code_Count - 1; }

// True when a string before the open one holds the last code of String_Chars, as happens
// after Open_String_Copy shared the codes of the string it copied. Strings end in
// increasing order, so the search stops at the first that ends before that code.
bool Last_Code_Shared() {
  const std::int32_t last_code = String_Chars.Last_Index();
  for (String_Ref s = Strings.Last_Index() - 1; s >= First_String_Ref; --s) {
    const String_Entry& e = Strings[s];
    if (Last_Code_Of(e) < last_code) return false;
    // An empty string can end at the last code without holding it, so the search goes on to
    // earlier strings.
    if (e.Code_Count > 0) return true;
  }
  return false;
}

// Gives the open string codes of its own at the end of String_Chars, leaving out its last
// code, so that dropping that code leaves the strings that shared it intact.
void Unshare_All_But_Last(String_Ref Open) {
  // With "ab" at codes 0 and 1 shared by the open string, first is 0, kept is 1 and new_first is
  // 2; 'a' is pushed at 2 and the entry becomes {2, 1}.
  const std::int32_t first = Strings[Open].First_Code;
  const std::int32_t kept = Strings[Open].Code_Count - 1;
  const std::int32_t new_first = String_Chars.Last_Index() + 1;
  for (std::int32_t k = 0; k < kept; ++k) String_Chars.Push(String_Chars[first + k]);
  Strings[Open] = String_Entry{new_first, kept};
}

int Hex_Digit_Count(Types::Code_Point C) {
  if (C < 0x100) return 2;
  if (C < 0x10000) return 4;
  if (C < 0x1000000) return 6;
  return 8;
}

// Every restored string's codes lie inside String_Chars, and the last string ends at its
// last code, as the building of strings keeps them; otherwise adding to the open string
// would store its codes where no string reads them.
void Check_Restored_Strings() {
  const std::int32_t chars_last = String_Chars.Last_Index();
  for (String_Ref s = First_String_Ref; s <= Strings.Last_Index(); ++s) {
    const String_Entry& e = Strings[s];
    if (e.First_Code < 0 || e.Code_Count < 0 ||
        std::int64_t{e.First_Code} + e.Code_Count - 1 > chars_last) {
      throw Tree_IO::Tree_Format_Error("string table: a string's codes lie outside the table");
    }
  }
  if (Strings.Last_Index() >= First_String_Ref &&
      Last_Code_Of(Strings[Strings.Last_Index()]) != chars_last) {
    throw Tree_IO::Tree_Format_Error("string table: the last string does not end the codes");
  }
}

}  // namespace

void Initialize() { Reset(); }

void Reset() {
  Strings.Reset();
  String_Chars.Reset();
}

void Open_String() { Strings.Push(String_Entry{String_Chars.Last_Index() + 1, 0}); }

void Open_String_Copy(String_Ref S) {
  Check_String(S);
  // A copy of the entry, not a reference, since Open_String may grow Strings and move its storage.
  const String_Entry copied = Strings[S];
  if (Last_Code_Of(copied) == String_Chars.Last_Index()) {
    Strings.Push(copied);
    return;
  }
  Open_String();
  for (std::int32_t k = 0; k < copied.Code_Count; ++k) Add_Code(String_Chars[copied.First_Code + k]);
}

void Add_Code(Types::Code_Point C) {
  // Checked before the push, so a failure leaves no stray code in String_Chars.
  const String_Ref open = Check_Open_String();
  String_Chars.Push(C);
  ++Strings[open].Code_Count;
}

// Going through unsigned char keeps a byte such as 0xE9 at 233 where char is signed.
void Add_Char(char C) { Add_Code(static_cast<unsigned char>(C)); }

void Add_Text(std::string_view S) {
  if (S.empty()) return;
  // The open string is checked once for the whole text, not once per character.
  const String_Ref open = Check_Open_String();
  for (char c : S) String_Chars.Push(static_cast<unsigned char>(c));
  Strings[open].Code_Count += static_cast<std::int32_t>(S.size());
}

void Add_String(String_Ref S) {
  Check_String(S);
  // The copied entry fixes the count, so the loop ends even when S is the open string and grows
  // with each added code.
  const String_Entry added = Strings[S];
  for (std::int32_t k = 0; k < added.Code_Count; ++k) Add_Code(String_Chars[added.First_Code + k]);
}

void Add_Integer(std::int32_t N) { Add_Text(std::to_string(N)); }

void Drop_Last_Code() {
  const String_Ref open = Check_Open_String();
  Types::Internal_Check(Strings[open].Code_Count > 0, "dropping a code from an empty string");
  if (Last_Code_Shared()) {
    Unshare_All_But_Last(open);
    return;
  }
  String_Chars.Retreat();
  --Strings[open].Code_Count;
}

// Changes nothing, so the string still takes codes until another is opened. With no strings the
// result equals Null_String_Ref, one below the first index.
String_Ref Close_String() { return Strings.Last_Index(); }

std::int32_t Length_Of(String_Ref S) {
  Check_String(S);
  return Strings[S].Code_Count;
}

Types::Code_Point Code_At(String_Ref S, std::int32_t I) {
  Check_String(S);
  const String_Entry& e = Strings[S];
  Types::Internal_Check(I >= 1 && I <= e.Code_Count, "code position outside the string");
  // Positions count from 1: with First_Code 10, position 3 is code 12.
  return String_Chars[e.First_Code + I - 1];
}

bool Same_Contents(String_Ref S, String_Ref T) {
  Check_String(S);
  Check_String(T);
  const String_Entry& a = Strings[S];
  const String_Entry& b = Strings[T];
  if (a.Code_Count != b.Code_Count) return false;
  for (std::int32_t k = 0; k < a.Code_Count; ++k) {
    if (String_Chars[a.First_Code + k] != String_Chars[b.First_Code + k]) return false;
  }
  return true;
}

void Load_Into_Name_Buffer(String_Ref S) {
  Namet::Name_Work_Buffer.Length = 0;
  Append_To_Name_Buffer(S);
}

void Append_To_Name_Buffer(String_Ref S) {
  Check_String(S);
  Namet::Name_Buffer& buffer = Namet::Name_Work_Buffer;
  const String_Entry& e = Strings[S];
  const std::int32_t room = Namet::Max_Buffer_Length - buffer.Length;
  // Cuts the string to the space left: with room for 3 characters, a string of 5 adds its first 3.
  const std::int32_t count = std::min(e.Code_Count, room);
  for (std::int32_t k = 0; k < count; ++k) {
    buffer.Chars[buffer.Length + 1] = Types::Checked_Char_Of_Code(String_Chars[e.First_Code + k]);
    // Length rises only after the character is stored, so a code that fails the check is not
    // counted.
    ++buffer.Length;
  }
}

String_Ref Make_From_Name_Buffer() {
  Open_String();
  Add_Text(Namet::Name_Work_Buffer.Text());
  return Close_String();
}

void Put_Code(Types::Code_Point C) {
  if (C >= First_Plain_Code && C <= Last_Plain_Code) {
    Console_Out::Put_Char(static_cast<char>(C));
    return;
  }
  Console_Out::Put_Text("[\"");
  // Takes digits from the highest down: 0x12c has four, shifted by 12, 8, 4 and 0 bits, giving 0,
  // 1, 2, c.
  for (int digit = Hex_Digit_Count(C) - 1; digit >= 0; --digit) {
    Console_Out::Put_Char(Hex_Digits[(C >> (digit * Bits_Per_Digit)) & 0xF]);
  }
  Console_Out::Put_Text("\"]");
}

void Put_String(String_Ref S) {
  if (S == Null_String_Ref) {
    Console_Out::Put_Text("no string");
    return;
  }
  Check_String(S);
  Console_Out::Put_Char('"');
  for (std::int32_t i = 1; i <= Length_Of(S); ++i) {
    const Types::Code_Point c = Code_At(S, i);
    if (c == '"') Console_Out::Put_Char('"');
    Put_Code(c);
  }
  Console_Out::Put_Char('"');
}

void Tree_Write() {
  String_Chars.Store_In_Tree();
  Strings.Store_In_Tree();
}

void Tree_Read() {
  try {
    // The tables are read in the order Tree_Write stores them, and checked once both are present,
    // as entries are judged against the codes.
    String_Chars.Load_From_Tree();
    Strings.Load_From_Tree();
    Check_Restored_Strings();
  } catch (...) {
    // Empties both tables, so a failure in the second or in the check does not leave codes without
    // their strings.
    Initialize();
    throw;
  }
}

void Lock() {
  // Trimming removes spare room, so the next push must grow the table and meets the lock; with
  // room left, it would succeed despite the lock.
  Strings.Trim();
  String_Chars.Trim();
  Strings.Set_Locked(true);
  String_Chars.Set_Locked(true);
}

}  // namespace Stringt
