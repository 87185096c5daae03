/*
 * Collects characters in one line buffer and hands each finished line to the current descriptor
 * or, if one is installed, to the output hook. The text writers all end in Put_Char, and buffered
 * text leaves through Flush. Column is both the next free position and the test for an empty
 * buffer. A short write leads to Fail_Write, which turns to standard error for one message and
 * ends the process.
 */
#include "core/console_out.hpp"

#include "core/host.hpp"

namespace Console_Out {

namespace {

constexpr int Disk_Full_Status = 2;

// Positions 1 .. Buffer_Max + 1: a full line and its line feed (index 0 unused).
char Buffer[Buffer_Max + 2];
int Column = 1;
int Descriptor = Host::Standard_Output;
Output_Hook_Procedure Hook = nullptr;

void Fail_Write() {
  // Without this exit, a failing standard error would bring the message below back here through
  // Flush without end.
  if (Descriptor == Host::Standard_Error) Host::Exit_Process(Disk_Full_Status);
  Descriptor = Host::Standard_Error;
  // Drops the text that could not be written, so the message starts a line of its own.
  Column = 1;
  Put_Text_Line("fatal error: disk full");
  Host::Exit_Process(Disk_Full_Status);
}

void Put_Magnitude(std::uint32_t N) {
  // The higher digits go out first: 305 calls for 30, which calls for 3, and the output is 3, 0,
  // 5.
  if (N > 9) Put_Magnitude(N / 10);
  Put_Char(static_cast<char>('0' + N % 10));
}

void Switch_To(int New_Descriptor) {
  // Pending text belongs to the old descriptor. A hook receives the text whatever the descriptor,
  // so there the line simply goes on.
  if (Hook == nullptr) Flush();
  Descriptor = New_Descriptor;
}

}  // namespace

void Put_Char(char C) {
  // A full line is broken before the next character is stored; the line feed takes the one spare
  // position.
  if (Column == Buffer_Max + 1) End_Line();
  Buffer[Column++] = C;
}

void Put_Text(std::string_view S) {
  for (char c : S) Put_Char(c);
}

void Put_Text_Line(std::string_view S) {
  Put_Text(S);
  End_Line();
}

void End_Line() {
  Buffer[Column++] = '\n';
  Flush();
}

void Put_Integer(std::int32_t N) {
  if (N < 0) {
    Put_Char('-');
    // Negated as unsigned, since the magnitude of -2147483648 does not fit in an int32_t.
    Put_Magnitude(0u - static_cast<std::uint32_t>(N));
  } else {
    Put_Magnitude(static_cast<std::uint32_t>(N));
  }
}

void Flush() {
  if (Column == 1) return;
  const std::size_t length = static_cast<std::size_t>(Column - 1);
  if (Hook != nullptr) {
    // Reset before the call, so that the buffer already counts as empty inside the hook. The view
    // points into Buffer and holds until new text overwrites it.
    Column = 1;
    Hook(std::string_view(Buffer + 1, length));
    return;
  }
  if (Host::Write(Descriptor, Buffer + 1, length) == static_cast<long>(length)) {
    Column = 1;
    return;
  }
  Fail_Write();
}

int Current_Column() { return Column; }

void Stop_On_Full_Disk() {
  // Done before the switch, so the pending text still goes where it was being written.
  if (Column != 1) End_Line();
  Switch_To(Host::Standard_Error);
  Put_Text_Line("fatal error: disk full");
  Flush();
  Host::Exit_Process(Disk_Full_Status);
}

void Use_Standard_Output() { Switch_To(Host::Standard_Output); }
void Use_Standard_Error() { Switch_To(Host::Standard_Error); }
int Current_Descriptor() { return Descriptor; }

void Install_Output_Hook(Output_Hook_Procedure P) { Hook = P; }
void Remove_Output_Hook() { Hook = nullptr; }

void Trace_Integer_Line(std::int32_t N) {
  Put_Integer(N);
  End_Line();
}

void Trace_Text_Line(std::string_view S) { Put_Text_Line(S); }

void Trace_Boolean_Line(bool B) { Put_Text_Line(B ? "True" : "False"); }

void Trace_Labelled_Integer(std::string_view Label, std::int32_t Value) {
  Put_Text(Label);
  Put_Char(' ');
  Trace_Integer_Line(Value);
}

void Trace_Labelled_Text(std::string_view Label, std::string_view Value) {
  Put_Text(Label);
  Put_Char(' ');
  Put_Text_Line(Value);
}

void Trace_Labelled_Boolean(std::string_view Label, bool Value) {
  Put_Text(Label);
  Put_Char(' ');
  Trace_Boolean_Line(Value);
}

void Trace_Quoted_Char_Line(char C) {
  Put_Char('\'');
  Put_Char(C);
  Put_Char('\'');
  End_Line();
}

void Trace_Labelled_Char(std::string_view Label, char C) {
  Put_Text(Label);
  Put_Char(' ');
  Trace_Quoted_Char_Line(C);
}

void Initialize() {
  Column = 1;
  Descriptor = Host::Standard_Output;
  Hook = nullptr;
}

}  // namespace Console_Out
