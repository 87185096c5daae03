// Buffered console output: the only path by which the program writes text to the user.
// Characters collect in one line buffer that is written with one system write at each end
// of line. A failing write is treated as a full disk and ends the process with status 2.
#pragma once

#include <cstdint>
#include <string_view>

namespace Console_Out {

inline constexpr int Buffer_Max = 8192;  // characters of a line before it is broken

// Receives each flushed piece of text instead of the descriptor: the buffered characters as
// they would have been written, so a line ended by End_Line arrives with its line feed.
using Output_Hook_Procedure = void (*)(std::string_view Line);

void Put_Char(char C);
void Put_Text(std::string_view S);
void Put_Text_Line(std::string_view S);
void End_Line();
// The decimal image of N, with "-" for a negative value.
void Put_Integer(std::int32_t N);
// Writes the pending text; callers never need it (End_Line and the switches call it).
void Flush();
// Where the next character goes; 1 for an empty line.
int Current_Column();

void Use_Standard_Output();
void Use_Standard_Error();
// The descriptor written to: 1 or 2.
int Current_Descriptor();

// The stop for a file write that fell short, as for a failed console write: standard error
// becomes the destination, the pending text is ended as a line of its own, and
// "fatal error: disk full" is written as a whole line before the process ends with status 2.
[[noreturn]] void Stop_On_Full_Disk();

void Install_Output_Hook(Output_Hook_Procedure P);
void Remove_Output_Hook();

// Debug writers.
void Trace_Integer_Line(std::int32_t N);
void Trace_Text_Line(std::string_view S);
void Trace_Boolean_Line(bool B);
void Trace_Labelled_Integer(std::string_view Label, std::int32_t Value);
void Trace_Labelled_Text(std::string_view Label, std::string_view Value);
void Trace_Labelled_Boolean(std::string_view Label, bool Value);
void Trace_Quoted_Char_Line(char C);
void Trace_Labelled_Char(std::string_view Label, char C);

// The start-up of the unit: empties the buffer without writing, makes standard output
// current and removes the output hook.
void Initialize();

}  // namespace Console_Out
