// Small services over the project store and the file system: lookups of variable and
// attribute values in the evaluated declarations of a project or package, the rule that
// gives the executable name of a main, and Text_File, a read-only line reader for source
// list files and for the dependency files that the build reads back.
//
// Every lookup takes the store as its last parameter and keeps no state. A lookup that
// finds nothing returns Prj::Undefined_Value for a value, 0 for an index and Null_Name_Ref
// for a name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "project/processor/prj.hpp"

namespace Prj::Util {

// ---------------------------------------------------------------------------------------
// Text files

// The characters that one read of a Text_File asks for.
inline constexpr std::int32_t Text_File_Buffer_Length = 1000;

// The heap record behind a Text_File: the descriptor, a buffer of Text_File_Buffer_Length
// characters with its fill count and cursor, and whether the end was reached.
struct Text_File_Record;

// A reference to an open text file, or null (nullptr).
using Text_File = Text_File_Record*;

// The character that ends a text in the target's text mode: nothing after it is read.
inline constexpr char Text_End_Character = '\x1a';

// Opens the named file for reading in the target's text mode, where a character 26 ends the
// text, and reads its first block; null when it cannot be opened or is no regular file (a
// directory, a pipe). An empty file is at its end at once.
Text_File Open_Text_File(std::string_view Name);

// Reads the next line into Line. Last is the number of characters stored (the index of the
// last one counting from 1): 0 for an empty line or at the end of the file. A line end is
// LF, CR or CR LF; the last line needs none. A line longer than Line is cut: its remaining
// characters begin the next call's line. A line that fills Line exactly leaves its line end
// behind, so the next call gives an empty line; callers that must not split a line use
// Get_Whole_Line.
void Get_Line(Text_File File, std::span<char> Line, std::int32_t& Last);

// Reads the next line whole into Line, however long, by the same line ends; false (and an
// empty Line) when the file is at its end.
bool Get_Whole_Line(Text_File File, std::string& Line);

// Reads the next line whole as Get_Whole_Line does, but gives it as a view: of the file's
// own buffer when the line and its line end lie within one block, which is most often the
// case, else of Spill, into which the line is then gathered. The view lasts until the next
// read of File or change of Spill; false (and an empty view) when the file is at its end.
bool Get_Line_View(Text_File File, std::string& Spill, std::string_view& Line);

// True once a read gave no characters (or the text ended at a character 26).
bool End_Of_File(Text_File File);

// Closes the descriptor, frees the record and sets File to null.
void Close(Text_File& File);

// True when File is not null.
bool Text_File_Is_Open(Text_File File);

// A null File given to Get_Line, Get_Whole_Line, Get_Line_View, End_Of_File or Close is
// reported through Osint::Project_Fail_Hook, whose default ends the run; when a replacement
// hook returns, the operation does nothing (Get_Line gives an empty line, End_Of_File True).

// ---------------------------------------------------------------------------------------
// Value lookups

// The value of the first entry of the variable (or attribute) list from First whose name
// is Name; the undefined value when there is none.
Project_Value Find_Variable_Value(Name_Ref Name, Variable_Ref First,
                                  const Project_Tables& Tables);

// The first package of the list from First whose name is Name (entries with no name never
// match); 0 when there is none.
Package_Ref Find_Package(Name_Ref Name, Package_Ref First, const Project_Tables& Tables);

// The first item of the first array of the list from First whose name is Name; 0 when there
// is none.
Array_Item_Ref Find_Array_Items(Name_Ref Name, Array_Ref First, const Project_Tables& Tables);

// The value of the first item of the list from First_Item whose index name is Index and
// whose source index is Src_Index; when the first item of the list is not case sensitive,
// Index is lower-cased first (the rule is taken from the first item only). The undefined
// value when there is none.
Project_Value Find_Item_Value(Name_Ref Index, std::int32_t Src_Index, Array_Item_Ref First_Item,
                              const Project_Tables& Tables);

// The element Index (at Src_Index) of the associative array Name of Package, else its
// non-indexed attribute Name; the undefined value when Package is 0 or neither is there.
Project_Value Find_Package_Value(Name_Ref Name, Name_Ref Index, std::int32_t Src_Index,
                                 Package_Ref Package, const Project_Tables& Tables);

// The executable file name of the main Main of Project: the builder package's Executable
// for it (for an Ada main also under its name without the Ada body or spec suffix) with the
// host's executable suffix when the value lacks it; else the main's base name with the
// builder's Executable_Suffix when declared, or the host's executable suffix. Project 0 is
// an internal error.
Name_Ref Main_Executable_Name(Name_Ref Main, Project_Ref Project, bool Ada_Main,
                              const Project_Tables& Tables);

// ---------------------------------------------------------------------------------------
// Operations that no build calls

// The value of the first item of the list whose index name is Index (lower-cased under the
// case rule of Find_Item_Value), at any source index, when it is SINGLE and not the empty
// name; Null_Name_Ref otherwise.
Name_Ref Find_Item_Name(Name_Ref Index, Array_Item_Ref First_Item, const Project_Tables& Tables);

// Find_Item_Name over the items of the array Name of the list from First_Array.
Name_Ref Find_Package_Item_Name(Name_Ref Index, Name_Ref Name, Array_Ref First_Array,
                                const Project_Tables& Tables);

// The text of Value when it is SINGLE, not a default and not none; else Default.
std::string Value_Or_Default(const Project_Value& Value, std::string_view Default);

// Writes Text to the current console output in lines that end before column Max_Length,
// each broken after the last Separator that fits (or, with none, where the line is full);
// the remainder is written without ending the line. A line already at or past Max_Length
// is ended first.
void Write_Wrapped(std::string_view Text, int Max_Length, char Separator);

}  // namespace Prj::Util
