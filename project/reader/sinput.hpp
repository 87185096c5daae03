// The loaded project sources and the positions in them. Every file that the reader scans is
// kept whole in memory and owns one slice of a single position space that runs across all
// loaded files, so one integer names a character of any file. This unit turns such a
// position back into its file, line and column, and keeps the line tables that the scanner
// fills as it passes line ends.
#pragma once

#include <cstdint>
#include <string>

#include "core/name_casing.hpp"
#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/types.hpp"

namespace Sinput {

// A character of a loaded file: its place in the concatenation of all loaded texts. The
// first file starts at 0, each later one right after the previous file's last position.
using Text_Position = std::int32_t;

inline constexpr Text_Position No_Location = -1;              // no place at all
inline constexpr Text_Position Standard_Location = -2;        // the built-in package Standard
inline constexpr Text_Position Standard_ASCII_Location = -3;  // Standard.ASCII
inline constexpr Text_Position System_Location = -4;          // the built-in package System
// Positions stay below this bound; a load that would reach it is refused.
inline constexpr std::int64_t Position_Space_Limit = std::int64_t{1} << 31;

// A loaded file: an index of Source_File from 1.
using Source_Index = std::int32_t;
inline constexpr Source_Index No_Source = 0;        // no file (a load that failed)
inline constexpr Source_Index Internal_Source = -1; // the fixed internal buffer, positions 1 .. 81
inline constexpr Text_Position Internal_Source_First = 1;
inline constexpr Text_Position Internal_Source_Last = 81;

// A line number, from 1.
using Line_Number = std::int32_t;
// A column, from 1. Wide enough that no line of the position space can overflow it, even
// one made of tabs.
using Column_Number = std::int64_t;

// The character that ends every loaded text; two more copies follow it in memory, so that
// a look-ahead of two characters past the end stays inside the buffer.
inline constexpr char End_Of_File_Char = 26;
inline constexpr int Guard_Chars = 2;

inline constexpr int Tab_Width = 8;                        // tabs stop at columns 8k + 1
inline constexpr std::int32_t Chunk_Size = 4096;           // positions per Chunk_Index entry
inline constexpr std::int32_t Chunk_Count = 524288;        // chunks of the whole position space
inline constexpr std::int32_t Initial_Line_Capacity = 500; // times Table_Scale
// The line starts that the storage behind a new file's line tables holds at first; it
// grows by doubling, never past the tables' capacity.
inline constexpr std::int32_t Initial_Line_Room = 16;
inline constexpr std::int32_t Source_File_Initial_Length = 10;
inline constexpr std::int32_t Source_File_Growth_Percent = 200;  // each growth triples

// What a loaded file is; the loader always records CONFIG and nothing reads it.
enum class Source_File_Kind : std::uint8_t { SRC = 0, CONFIG = 1, DEF = 2, PREPROC = 3 };

// A read-only view of one file's characters, indexed by Text_Position: Text[P] is the
// character at P for First <= P <= Last + Guard_Chars.
struct Source_Text {
  const char* Chars = nullptr;  // the character at position First
  Text_Position First = 0;
  Text_Position Last = 0;       // the file's Last_Position, which holds End_Of_File_Char

  char operator[](Text_Position P) const { return Chars[P - First]; }
  bool Is_None() const { return Chars == nullptr; }
};

// One loaded file. The text and the line tables live in storage of their own that never
// moves with the table; Line_Starts and Logical_Lines are indexed from 1 through the
// accessors below.
struct Source_File_Entry {
  Namet::Name_Ref Base_Name;        // simple file name
  std::uint8_t Kind_Code;           // a Source_File_Kind
  Namet::Name_Ref Message_Name;     // simple name used in message lines
  Namet::Name_Ref Location_Name;    // simple name used by Print_Location
  Namet::Name_Ref Base_Path;        // the path given to the loader
  Namet::Name_Ref Listing_Path;     // the same path; tells files apart in messages
  Namet::Name_Ref Message_Path;     // the same path; for full-path messages
  bool Spare_Flag_1;
  bool Spare_Flag_2;
  std::int32_t Mapping_Count;       // line mappings registered; non-zero activates Logical_Lines
  std::int32_t Mapping_Start_Line;
  char* Characters;                 // the character at First_Position
  Text_Position First_Position;
  Text_Position Last_Position;      // holds End_Of_File_Char
  Types::File_Stamp Stamp;
  std::uint32_t Check_Sum;
  std::int32_t Line_Total;          // line starts recorded
  Name_Casing::Letter_Casing Word_Case;  // casing of reserved words in messages
  Name_Casing::Letter_Casing Name_Case;  // casing of names in messages
  Text_Position Instance_Site;      // No_Location: not an instance
  Source_Index Template_File;
  std::int32_t Position_Bias;       // added to a position before its line is looked up
  Text_Position* Line_Starts;       // Line_Room entries; element 0 is line 1
  std::int32_t* Logical_Lines;      // same length, or none without mappings
  std::int32_t Line_Capacity;       // the tables' length as far as their growth goes
  // The entries allocated behind the tables: at least Line_Total, at most Line_Capacity.
  // Most files have a few lines and a capacity of hundreds, so the storage follows the
  // lines recorded rather than the capacity.
  std::int32_t Line_Room;
};

// The loaded files, from 1.
extern Table::Instance<Source_File_Entry> Source_File;

// The file being scanned and its text; set when a scan starts, saved and restored around a
// nested scan.
inline Source_Index Current_File = No_Source;
inline Source_Text Current_Text;

// The start-up of the unit: every loaded file dropped (its text and line tables freed), no
// file current, the lookups forgetting what they found.
void Initialize();

// Internal errors of the unit, a position in no loaded file and line tables that could not
// be allocated, raise Types::Program_Error and Types::Storage_Error; both carry the unit's
// name and the place of the check.

// ---- Positions to files, lines and columns ----

// The file whose slice holds P; P in no file is a Types::Program_Error.
Source_Index File_At(Text_Position P);
// The physical line of P; 1 for P <= 0.
Line_Number Raw_Line_At(Text_Position P);
// The logical line of P (the physical line unless the file has line mappings).
Line_Number Line_Number_At(Text_Position P);
// The column of P, tabs stopping at 8k + 1; 1 for P <= 0.
Column_Number Column_At(Text_Position P);
// The first character of P's line.
Text_Position Start_Of_Line_At(Text_Position P);
// The first character of Line of File.
Text_Position Position_Of_Line(Line_Number Line, Source_Index File);
// The logical line of physical Line of File.
Line_Number Mapped_Line(Line_Number Line, Source_Index File);

// ---- Fields of a loaded file (Internal_Source answers for the fixed buffer) ----

Source_Text Text_Of(Source_Index File);
Text_Position First_Position_Of(Source_Index File);
Text_Position Last_Position_Of(Source_Index File);
Namet::Name_Ref Base_Name_Of(Source_Index File);
Namet::Name_Ref Message_Name_Of(Source_Index File);
Namet::Name_Ref Location_Name_Of(Source_Index File);
Namet::Name_Ref Base_Path_Of(Source_Index File);
Namet::Name_Ref Listing_Path_Of(Source_Index File);
Namet::Name_Ref Message_Path_Of(Source_Index File);
Source_File_Kind Kind_Of(Source_Index File);
// UNKNOWN from the loader: messages use their default casing.
Name_Casing::Letter_Casing Word_Case_Of(Source_Index File);
Name_Casing::Letter_Casing Name_Case_Of(Source_Index File);
Text_Position Instance_Site_Of(Source_Index File);
Source_Index Template_File_Of(Source_Index File);
Types::File_Stamp Stamp_Of(Source_Index File);
std::uint32_t Check_Sum_Of(Source_Index File);
std::int32_t Position_Bias_Of(Source_Index File);
bool Spare_Flag_1_Of(Source_Index File);
bool Spare_Flag_2_Of(Source_Index File);
std::int32_t Mapping_Count_Of(Source_Index File);
std::int32_t Mapping_Start_Line_Of(Source_Index File);
Line_Number Line_Count(Source_Index File);     // lines recorded so far
Line_Number Line_Total_Of(Source_Index File);  // the same
std::int32_t Line_Capacity_Of(Source_Index File);
// The last index of Source_File.
Source_Index File_Count();

void Set_Word_Case(Source_Index File, Name_Casing::Letter_Casing Casing);
void Set_Name_Case(Source_Index File, Name_Casing::Letter_Casing Casing);
void Set_Spare_Flag_2(Source_Index File, bool Value);

// ---- Line ends, as the scanner meets them ----

struct Terminator_Step {
  Text_Position Next;  // the first position after the terminator
  bool Physical;       // false for VT and FF, which do not end a line
};
// Steps over the line terminator at P of the current file (CR LF counts once), recording
// the start of the next line the first time it is passed.
Terminator_Step Pass_Line_Terminator(Text_Position P);

// ---- Building blocks of the loader ----

// Appends an entry whose slice starts after the previous file; returns its index.
Source_Index New_File_Slot();
// Removes the last entry again (a load that failed).
void Drop_Last_File();
// Makes P the next line start of File, doubling the line tables when they are full.
void Record_Line_Start(Source_Index File, Text_Position P);
// Gives the line tables of File a capacity of Capacity entries, keeping the recorded lines
// (as many of them as fit); the storage behind them holds the lines recorded and room to
// grow, up to Capacity.
void Resize_Line_Tables(Source_Index File, std::int32_t Capacity);
// Enters File in the index that leads from a position to its file.
void Register_Chunks(Source_Index File);

// ---- Tree files ----

// Writes the table, then, for each file that is not an instance, whether it has a
// logical-line table, its line starts, its logical lines when it has them, and its text.
void Tree_Write();
// Drops every loaded file and reads what Tree_Write wrote: each file's line tables at
// exactly its line count and its text with the guard characters behind it; an instance
// shares its template's; the index from positions to files is rebuilt. A slice that does
// not follow the previous file's, a line start outside its file, a text without its
// end-of-file character, an instance that does not match its template, and every malformed
// item raise Tree_IO::Tree_Format_Error with no file loaded.
void Tree_Read();

// ---- Services without a caller in a build ----

// Writes "file:line:column" of P ("<no location>", "<standard location>"), with the
// instantiation sites of an instance in brackets.
void Print_Location(Text_Position P);
// The same text, with " instantiated at " between levels, into Name_Work_Buffer.
void Build_Location_String(Text_Position P);
// Writes the stamp of File as YYYY-MM-DD hh:mm:ss.
void Write_Time_Stamp(Source_Index File);
// P less the first position of its file.
std::int32_t Source_Offset(Text_Position P);
// The outermost instantiation site of P (P itself outside instances).
Text_Position Top_Level_Location(Text_Position P);
// How many instantiations P lies inside.
std::int32_t Instantiation_Depth(Text_Position P);
// The start of the line before P's line (P's own line start on the first line).
Text_Position Start_Of_Previous_Line(Text_Position P);
// Shrinks the line tables of File to its recorded lines.
void Trim_Line_Tables(Source_Index File);
// Records that physical line Line of File onwards counts as logical line Mapped from
// Mapped on, and that its messages name the file Name.
void Register_Line_Mapping(Source_Index File, Line_Number Line, Line_Number Mapped,
                           Namet::Name_Ref Name);

}  // namespace Sinput
