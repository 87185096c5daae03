// The names table: every identifier, file name, path, switch and string value of a run is
// kept once and known by a small integer reference. Two texts interned get the same
// reference exactly when they are equal character for character. Texts are built and read
// through the one shared work buffer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/table.hpp"
#include "core/types.hpp"

namespace Namet {

using Name_Ref = std::int32_t;

inline constexpr Name_Ref Null_Name_Ref = 300000000;       // no name
inline constexpr Name_Ref Erroneous_Name_Ref = 300000001;  // the erroneous name
inline constexpr Name_Ref First_Name_Ref = 300000002;      // the name of character code 0
inline constexpr Name_Ref First_Predefined_Name_Ref = 300000258;

inline constexpr int Hash_Bucket_Count = 4096;
inline constexpr int Max_Buffer_Length = 16384;

struct Name_Table_Entry {
  std::int32_t Char_Offset;  // index in Name_Chars of the character before the first
  std::int16_t Length;
  std::uint8_t Tag_Byte;     // free for any unit; the scanner keeps token kinds here
  std::uint8_t Spare_Byte;
  Name_Ref Chain_Next;       // next entry of the same hash bucket
  std::int32_t Tag_Int;
};

// The shared buffer: Chars(1 .. Length) hold the text (index 0 is unused).
struct Name_Buffer {
  std::array<char, Max_Buffer_Length + 1> Chars;
  std::int32_t Length = 0;

  std::string_view Text() const { return std::string_view(Chars.data() + 1, Length); }
  // Replaces the contents by S (characters beyond the buffer are dropped).
  void Set(std::string_view S);
};

inline Name_Buffer Name_Work_Buffer;

// The tables behind the names (exposed for the tree file and for tests). Name_Entries is
// indexed by Name_Ref from First_Name_Ref; Name_Chars from 0 holds each name's characters
// followed by a NUL.
extern Table::Instance<Name_Table_Entry> Name_Entries;
extern Table::Instance<char> Name_Chars;
// The heads of the hash chains, Null_Name_Ref for an empty bucket. The chains (these heads
// and each entry's Chain_Next) take in the names interned since they were last read only
// at Link_Chains, which the tree file, the statistics and Save_Names_Since_Setup call.
extern std::array<Name_Ref, Hash_Bucket_Count> Name_Hash_Buckets;
// Links every name interned since the last time into its chain.
void Link_Chains();

// The unit's start-up: empties both tables.
void Initialize();
// Empties the tables, enters the 256 one-character names and clears the buckets.
void Setup();
// How many times the tables were emptied or replaced (Initialize, Setup, Tree_Read) since
// the program started. A reference kept from before a change of it may name another text
// or none; between two such changes the tables only grow.
std::uint32_t Replacements();

// What interning a fixed set of names right after Setup added to the tables: the entries
// and their characters, the chains they started (bucket, head and last entry) and their
// slots of the lookup index. A unit that enters such a set at every start (the predefined
// names) saves it once and then restores it at the cost of a copy of the set, instead of
// hashing and looking up every name again.
struct Saved_Names {
  struct Chain {
    std::uint16_t Bucket;
    Name_Ref Head, Tail;
  };
  struct Slot {
    std::uint32_t Position, Hash;
    Name_Ref Name;
  };
  std::int32_t Chars_After_Setup = -1;  // the last character index that Setup left
  std::vector<Name_Table_Entry> Entries;
  std::vector<char> Chars;
  std::vector<Chain> Chains;
  std::vector<Slot> Slots;
  std::string Buffer_Text;  // what the work buffer held at the end
};

// Saves what was interned since the last Setup; none when anything else changed the
// tables since then (an Enter_Unique, a grown index, a tree read).
std::optional<Saved_Names> Save_Names_Since_Setup();
// Puts Saved back into tables that hold only what Setup entered, leaving them and the
// work buffer as they were when it was saved; false (and nothing changed) when the tables
// hold anything more.
bool Restore_Names(const Saved_Names& Saved);

// Find-or-add for the buffer text.
Name_Ref Intern_Buffer();
// Adds a new entry for the buffer text that no lookup ever finds.
Name_Ref Enter_Unique();
// The bucket of the buffer text, 0 .. 4095.
int Hash_Buffer();

// Convenience: Set the buffer to S, then Intern_Buffer.
Name_Ref Intern(std::string_view S);
// A text announced for interning, with the hash by which the table finds it.
struct Announced_Text {
  std::string_view Text;
  std::uint32_t Hash = 0;
};
// Starts to fetch from memory what interning S is going to look at first, without
// waiting for it and without changing anything: a caller about to intern several texts
// that are most likely new (the file names and paths of a source) announces them all
// first, so that their look-ups in a large table wait for memory together rather than one
// after the other. The text comes back with its hash, for Intern to take.
Announced_Text Announce(std::string_view S);
// Announce (A) and Announce (B), of two texts of one length that differ at most in their
// last character (a path ending in ".o" and the same path ending in ".d"), which are
// hashed together.
std::array<Announced_Text, 2> Announce_Both(std::string_view A, std::string_view B);
// Intern (S.Text), with the same reference and the same effect on the buffer, without
// hashing the text again; S.Text must still hold the text that was announced.
Name_Ref Intern(const Announced_Text& S);
// The same reference as Intern (S), and the same effect on the tables, without the work
// buffer: it keeps what it held. For a caller that enters a text it holds elsewhere and
// has no use for it in the buffer, which is spared the copy.
Name_Ref Enter_Announced(const Announced_Text& S);

// Reading a name; a reference outside the table is an internal error.
void Fetch_Into_Buffer(Name_Ref Name);
std::string Text_Of(Name_Ref Name);
// The name's characters where the table keeps them, for a look without a copy: valid only
// until the next name is entered, which may move them.
std::string_view Text_View(Name_Ref Name);
std::uint8_t Tag_Byte_Of(Name_Ref Name);
void Set_Tag_Byte(Name_Ref Name, std::uint8_t Value);
// Writes the name to the console without an end of line; nothing for the two references
// below First_Name_Ref.
void Output_Name(Name_Ref Name);
void Output_Decoded_Name(Name_Ref Name);
void Output_Name_Line(Name_Ref Name);

// Building a text in the buffer; characters beyond the buffer are dropped.
void Buffer_Append_Char(char C);
void Buffer_Append_Text(std::string_view S);
void Buffer_Append_Number(std::uint32_t N);
void Buffer_Append_Name(Name_Ref Name);
void Buffer_Append_Encoded(Types::Code_Point Code);
void Load_Char_Literal_Name(Types::Code_Point Code);

// Decoded forms, for names shown to the user.
void Fetch_Decoded(Name_Ref Name);
void Fetch_Plain_Decoded(Name_Ref Name);
void Fetch_Plain(Name_Ref Name);
void Fetch_Bracketed(Name_Ref Name);

std::int32_t Name_Count();
std::int32_t Name_Length(Name_Ref Name);
std::int32_t Tag_Int_Of(Name_Ref Name);
void Set_Tag_Int(Name_Ref Name, std::int32_t Value);
void Reset_All_Tags();
bool Is_Operator_Name(Name_Ref Name);
bool Is_Internal_Name(Name_Ref Name);
bool Is_Internal_Name_In_Buffer();
// The last two characters, or two NULs for a name shorter than 2.
std::array<char, 2> Last_Two_Chars(Name_Ref Name);
void Lock();
void Unlock();
// The tree file: Name_Chars, then Name_Entries (each as its last index and a block), then
// the buckets as one block. A restored table whose entries or chains point outside it
// raises Tree_IO::Tree_Format_Error and leaves the unit as its start-up does.
void Tree_Write();
void Tree_Read();
// Under debug flag 'h': the chain statistics of the buckets.
void Write_Hash_Statistics();

}  // namespace Namet
