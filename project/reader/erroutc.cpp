/*
 * Builds the text of one message at a time in a fixed buffer, then keeps finished messages as
 * records in a chain through their Next fields. Classify_Message sets the shared flags, the Put_
 * routines turn the values in Err_Vars into text, and Store_Text copies the result to permanent
 * storage. The print routines walk the chain in groups of messages on one source line. Deleting a
 * message only marks its record and lowers a total, so walks that show messages must step over
 * marked ones. Initialize returns all this shared state to its start values.
 */
#include "project/reader/erroutc.hpp"

#include <array>
#include <deque>
#include <string>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/name_casing.hpp"
#include "core/options.hpp"
#include "core/uintp.hpp"
#include "project/reader/sinput.hpp"

namespace Erroutc {

Table::Instance<Message_Record> Errors("Error", 1, Error_Table_Initial, Table_Growth_Percent);
Table::Instance<Warning_Silence_Range> Warnings("Warnings", 1, Warnings_Table_Initial,
                                                Table_Growth_Percent);

Message_Ref First_Message = No_Message;
// Error_Total includes the serious errors that Serious_Total counts again; warnings and style
// messages share Warning_Total. Deleting a message must go through Lower_Counters to keep the
// totals in step with the live messages.
std::int32_t Error_Total = 0;
std::int32_t Warning_Total = 0;
std::int32_t Serious_Total = 0;

// Classify_Message sets this flag and the next two; for a continuation text they keep the values
// of the message before it.
bool Is_Warning = false;
bool Is_Style = false;
bool Is_Serious = false;
bool Is_Unconditional = false;
bool Is_Continuation = false;
// While true, the insertions add neither quotes nor separating blanks, so the message text has to
// supply its own.
bool Manual_Quote_Mode = false;
Source_Index Flag_Source = Sinput::No_Source;
bool Last_Killed = false;

namespace {

// The text being built: characters 0 .. Buffer_Length - 1.
std::array<char, Max_Message_Length> Buffer;
// Setting this to 0 is enough to empty the text; characters left in Buffer beyond it are never
// read as part of the message.
std::int32_t Buffer_Length = 0;

// The finished texts; element 0 is the empty text of No_Text. A deque keeps every text in
// place while more are added, so views of stored texts stay valid.
std::deque<std::string>& Stored_Texts() {
  // Built on first use with one empty string, so the first text stored gets number 1 and number 0
  // stays free for No_Text.
  static std::deque<std::string> texts(1);
  return texts;
}

constexpr std::string_view Style_Prefix = "(style)";
constexpr std::string_view Error_Name_Text = "<error>";
constexpr std::string_view Instance_Suffix = ", instance";
// The length of ", instance" itself. Same_Message_Text asks for more than this, so a place must
// follow the words.
constexpr int Instance_Suffix_Margin = 10;
// Six columns for the number and two for ". " add up to Listing_Indent, which keeps numbered and
// unnumbered lines aligned.
constexpr int Line_Label_Width = 6;
constexpr int Listing_Indent = 8;
constexpr int Debug_Message_Column = 74;

bool Is_Capital(char C) { return C >= 'A' && C <= 'Z'; }

// The text must not be empty; both callers test Buffer_Length first, since index -1 would be read
// otherwise.
char Last_Char() { return Buffer[Buffer_Length - 1]; }

// The casing of names (or of reserved words) of the flag file; a position outside every
// file has no casing of its own.
Name_Casing::Letter_Casing Flag_File_Casing(bool Words) {
  // Without a file, the casing queries of Sinput have nothing to look up; UNKNOWN leaves the
  // choice to the default that the caller passes to Apply_Casing.
  if (Flag_Source == Sinput::No_Source) return Name_Casing::Letter_Casing::UNKNOWN;
  return Words ? Sinput::Word_Case_Of(Flag_Source) : Sinput::Name_Case_Of(Flag_Source);
}

void Recase_Buffer(bool Words, Name_Casing::Letter_Casing Default) {
  Name_Casing::Apply_Casing(Flag_File_Casing(Words), Default);
}

void Append_Quoted_Buffer() {
  Text_Append_Quote();
  Text_Append_Name_Buffer();
  Text_Append_Quote();
}

// Moves slots 1 and 2 down to 0 and 1. Slots A, B, C become B, C, C, so a fourth name insertion
// would write C again.
void Shift_Pending_Names() {
  auto& slots = Err_Vars::Pending_Names;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) slots[i] = slots[i + 1];
}

// The two insertions of a name without text of its own; true when Name was one of them.
bool Put_Special_Name(Namet::Name_Ref Name) {
  // The null name writes nothing, yet counts as handled, so callers do not try to fetch its text.
  if (Name == Namet::Null_Name_Ref) return true;
  if (Name == Namet::Erroneous_Name_Ref) {
    Space_Before_Value();
    Text_Append_String(Error_Name_Text);
    return true;
  }
  return false;
}

// Drops the marker suffixes that the names table adds to some names: a "%b" or "%s" of a
// body or spec name, and a final capital letter of an internal name.
void Strip_Name_Suffixes() {
  auto& buffer = Namet::Name_Work_Buffer;
  // Chars counts from 1, so Chars[Length] is the last character. For "pkg%b" the length is 5,
  // Chars[4] is '%' and Chars[5] is 'b', and the name is cut to "pkg".
  if (buffer.Length > 2 && buffer.Chars[buffer.Length - 1] == '%' &&
      (buffer.Chars[buffer.Length] == 'b' || buffer.Chars[buffer.Length] == 's')) {
    buffer.Length -= 2;
  }
  // Runs after the "%b" or "%s" is gone, so a name can lose both endings. The length test keeps a
  // name that is a single capital letter.
  if (buffer.Length > 1 && Is_Capital(buffer.Chars[buffer.Length])) --buffer.Length;
}

// A quoted text, a character literal or an operator-like name reads as it stands.
bool Reads_As_Written() {
  const auto& buffer = Namet::Name_Work_Buffer;
  // An empty name has no first or last character to look at.
  if (buffer.Length == 0) return false;
  const char first = buffer.Chars[1];
  return first == '"' || first == '\'' || buffer.Chars[buffer.Length] == ')';
}

bool Same_Listing_File(Source_Index A, Source_Index B) {
  // An unknown file equals nothing, not even another unknown one, so a location is then written
  // with its file name.
  if (A == Sinput::No_Source || B == Sinput::No_Source) return false;
  return Sinput::Listing_Path_Of(A) == Sinput::Listing_Path_Of(B);
}

// Negative positions are the built-in places and belong to no file, so File_At is asked only about
// positions from 0 up.
Source_Index File_Of(Text_Position P) {
  return P < 0 ? Sinput::No_Source : Sinput::File_At(P);
}

// Writes the built-in place named by a negative location; false for other locations.
bool Put_Builtin_Location(Text_Position L) {
  switch (L) {
    case Sinput::Standard_Location:
      Text_Append_String("in package Standard");
      return true;
    case Sinput::Standard_ASCII_Location:
      Text_Append_String("in package Standard.ASCII");
      return true;
    case Sinput::System_Location:
      Text_Append_String("in package System");
      return true;
    default:
      // Every other negative value ends here, so a caller that gets false holds a position that
      // File_At can take.
      if (L < 0) {
        Text_Append_String("at unknown location");
        return true;
      }
      return false;
  }
}

// Must run once for each message that is marked deleted; a second call would count it out twice.
// Warnings and style messages leave the error totals alone.
void Lower_Counters(const Message_Record& Message) {
  if (Message.Warn || Message.Style) {
    --Warning_Total;
    return;
  }
  --Error_Total;
  if (Message.Serious) --Serious_Total;
}

// Accepts No_Message and answers false, so a walk can test a Next link directly at the end of the
// chain.
bool Is_Continuation_Message(Message_Ref M) {
  return M != No_Message && Errors[M].Msg_Cont;
}

// M must be a real message, because its record is read without a test.
bool On_Line_Of(Message_Ref M, const Message_Record& E) {
  return Errors[M].Sfile == E.Sfile && Errors[M].Line == E.Line;
}

// The message after M, live or not, if it is on E's line; otherwise No_Message.
Message_Ref Next_In_Group(Message_Ref M, const Message_Record& E) {
  const Message_Ref next = Errors[M].Next;
  return next != No_Message && On_Line_Of(next, E) ? next : No_Message;
}

// S itself may be the answer. S has to be on E's line or No_Message, as only the messages after it
// are checked for their line.
Message_Ref First_Live_In_Group(Message_Ref S, const Message_Record& E) {
  for (Message_Ref m = S; m != No_Message; m = Next_In_Group(m, E)) {
    if (!Errors[m].Deleted) return m;
  }
  return No_Message;
}

Message_Ref Next_Live_In_Group(Message_Ref M, const Message_Record& E) {
  const Message_Ref next = Next_In_Group(M, E);
  return next == No_Message ? No_Message : First_Live_In_Group(next, E);
}

// A lone flag position gets '|', several get digits: the third message gets '3'. From the tenth on
// there is no single digit left, so '|' returns.
char Flag_Char(int Number, bool Several) {
  constexpr int Last_Digit_Flag = 9;
  if (!Several || Number > Last_Digit_Flag) return '|';
  return static_cast<char>('0' + Number);
}

// Eight blanks, then a flag under the position of each live message of the group, with
// the source's tabs kept so that the flags line up with the listed line.
void Print_Flag_Line(Message_Ref S, const Message_Record& E) {
  bool several = false;
  for (Message_Ref m = S; m != No_Message; m = Next_Live_In_Group(m, E)) {
    // Compares with the first message of the line: when no message lies further right, one '|' is
    // enough for all of them.
    if (Errors[m].Sptr > E.Sptr) several = true;
  }
  const Sinput::Source_Text text = Sinput::Text_Of(E.Sfile);
  // From the start of the listed line, which a line end of the encoding in force may have
  // begun: walking back over CR and LF could land before it.
  Text_Position p = Sinput::Position_Of_Line(E.Line, E.Sfile);
  for (int i = 0; i < Listing_Indent; ++i) Console_Out::Put_Char(' ');
  int number = 0;
  for (Message_Ref m = S; m != No_Message; m = Next_Live_In_Group(m, E)) {
    ++number;
    const Text_Position flag_at = Errors[m].Sptr;
    // The position p only moves forward. With the line at 100 and messages at 104, 104 and 108,
    // this writes four blanks and '1', nothing for the second message, then three blanks and '3'.
    for (; p < flag_at; ++p) Console_Out::Put_Char(text[p] == '\t' ? '\t' : ' ');
    // False when an earlier message already put its flag here. The message still uses up its
    // number, so the digits match the order in which the messages are listed.
    if (p == flag_at) {
      Console_Out::Put_Char(Flag_Char(number, several));
      ++p;
    }
  }
  Console_Out::End_Line();
}

void Print_Message_Lines(Message_Ref S, const Message_Record& E) {
  const bool padded = Debug_Switches::Flag('2');
  for (Message_Ref m = S; m != No_Message; m = Next_Live_In_Group(m, E)) {
    Console_Out::Put_Text("        >>> ");
    Print_Message_Text(m);
    // Fills up to column 74 so that the closing marks line up; a longer message gets them right
    // after its text.
    if (padded) {
      while (Console_Out::Current_Column() < Debug_Message_Column) Console_Out::Put_Char(' ');
      Console_Out::Put_Text(" <<<");
    }
    Console_Out::End_Line();
  }
}

void Dump_Label(std::string_view Label) { Console_Out::Put_Text(Label); }

void Dump_Integer(std::string_view Label, std::int32_t Value) {
  Dump_Label(Label);
  Console_Out::Put_Integer(Value);
  Console_Out::End_Line();
}

void Dump_Boolean(std::string_view Label, bool Value) {
  Dump_Label(Label);
  Console_Out::Put_Text_Line(Value ? "True" : "False");
}

}  // namespace

// ---- The text being built ----

std::string_view Message_Text() {
  // A view into the live buffer, not a copy: the next append or clear changes what it shows.
  // Store_Text makes the lasting copy.
  return std::string_view(Buffer.data(), static_cast<std::size_t>(Buffer_Length));
}

std::int32_t Message_Length() { return Buffer_Length; }

void Clear_Message_Text() { Buffer_Length = 0; }

// The view stays valid until Initialize drops the stored texts.
std::string_view Text_Of(Text_Ref T) { return Stored_Texts()[static_cast<std::size_t>(T)]; }

Text_Ref Store_Text(std::string_view S) {
  auto& texts = Stored_Texts();
  texts.emplace_back(S);
  return static_cast<Text_Ref>(texts.size() - 1);
}

std::string_view Message_Text_Of(Message_Ref M) { return Text_Of(Errors[M].Text); }

// ---- Classification ----

void Classify_Message(std::string_view Text) {
  // A leading backslash marks a continuation, which keeps the class of the message it continues;
  // the flags must therefore still hold that message's values.
  if (!Text.empty() && Text[0] == '\\') return;
  Is_Serious = true;
  Is_Warning = false;
  // The text has to be longer than the prefix: "(style)" alone is not a style message.
  Is_Style = Text.size() > Style_Prefix.size() && Text.starts_with(Style_Prefix);
  for (std::size_t i = 0; i < Text.size(); ++i) {
    // A character right after an apostrophe is literal text, so '? in a message does not make it a
    // warning.
    if (i > 0 && Text[i - 1] == '\'') continue;
    switch (Text[i]) {
      case '?':
        Is_Warning = true;
        break;
      case '<':
        // Overwrites the result of an earlier '?'; the last of the two marks in the text decides.
        Is_Warning = Err_Vars::Conditional_Warning;
        break;
      case '|':
        Is_Serious = false;
        break;
      default:
        break;
    }
  }
  // Comes after the scan because the marks may stand anywhere in the text; a warning or style
  // message is not serious whether or not it holds a '|'.
  if (Is_Warning || Is_Style) Is_Serious = false;
}

// ---- Appending ----

void Text_Append_Char(char C) {
  // Characters beyond Max_Message_Length are dropped silently, so every append routine built on
  // this one cuts a long message instead of overrunning Buffer.
  if (Buffer_Length < Max_Message_Length) Buffer[Buffer_Length++] = C;
}

void Text_Append_String(std::string_view S) {
  for (char c : S) Text_Append_Char(c);
}

void Text_Append_Int(std::int64_t N) {
  if (N < 0) {
    Text_Append_Char('-');
    N = -N;
  }
  // Writes the leading digits first by recursion: 205 calls itself with 20, which calls itself
  // with 2, and the digits come out as 2, 0, 5.
  if (N > 9) Text_Append_Int(N / 10);
  Text_Append_Char(static_cast<char>('0' + N % 10));
}

void Text_Append_Name_Buffer() { Text_Append_String(Namet::Name_Work_Buffer.Text()); }

void Text_Append_Quote() {
  if (!Manual_Quote_Mode) Text_Append_Char('"');
}

void Space_Before_Name() {
  if (Buffer_Length == 0 || Manual_Quote_Mode) return;
  const char last = Last_Char();
  // An opening quote before the name also needs no blank; Space_Before_Value lacks this exception.
  if (last != ' ' && last != '(' && last != '"') Text_Append_Char(' ');
}

void Space_Before_Value() {
  if (Buffer_Length == 0 || Manual_Quote_Mode) return;
  const char last = Last_Char();
  if (last != ' ' && last != '(') Text_Append_Char(' ');
}

// ---- Insertions ----

void Put_Name_Insertion() {
  const Namet::Name_Ref name = Err_Vars::Pending_Names[0];
  if (!Put_Special_Name(name)) {
    Space_Before_Name();
    Namet::Fetch_Plain_Decoded(name);
    Strip_Name_Suffixes();
    // Tested after the suffixes are stripped and before any recasing, so a character literal or
    // quoted text keeps its letters and gets no second pair of quotes.
    if (Reads_As_Written()) {
      Text_Append_Name_Buffer();
    } else {
      Recase_Buffer(false, Name_Casing::Letter_Casing::MIXED_CASE);
      Append_Quoted_Buffer();
    }
  }
  // Runs for the null and the erroneous name too: each insertion uses up one slot, which keeps
  // later insertions matched to their names.
  Shift_Pending_Names();
}

void Put_Name_Literal_Insertion() {
  const Namet::Name_Ref name = Err_Vars::Pending_Names[0];
  if (!Put_Special_Name(name)) {
    Space_Before_Value();
    Text_Append_Quote();
    // Takes the stored text as it is, with no suffix stripped and no letter recased, unlike
    // Put_Name_Insertion.
    Text_Append_String(Namet::Text_Of(name));
    Text_Append_Quote();
  }
  Shift_Pending_Names();
}

void Put_Cased_Name_Insertion() {
  const Namet::Name_Ref name = Err_Vars::Pending_Names[0];
  if (Put_Special_Name(name)) return;
  Space_Before_Name();
  Namet::Fetch_Into_Buffer(name);
  Recase_Buffer(true, Name_Casing::Letter_Casing::ALL_LOWER_CASE);
  Append_Quoted_Buffer();
}

// Reads the run of capitals from Position and returns the index after it, where the caller goes
// on. For "expected PROJECT here" and position 9 it takes "PROJECT" and returns 16.
std::size_t Put_Word_Insertion(std::string_view Text, std::size_t Position) {
  Space_Before_Name();
  auto& buffer = Namet::Name_Work_Buffer;
  // The word is built in the shared name buffer because Apply_Casing works there; whatever name it
  // held is lost.
  buffer.Length = 0;
  std::size_t p = Position;
  while (p < Text.size() && Is_Capital(Text[p])) Namet::Buffer_Append_Char(Text[p++]);
  Recase_Buffer(true, Name_Casing::Letter_Casing::ALL_LOWER_CASE);
  Append_Quoted_Buffer();
  return p;
}

void Put_Number_Insertion() {
  Space_Before_Value();
  Uintp::Image_To_Buffer(Err_Vars::Pending_Numbers[0], Uintp::Image_Format::AUTO);
  Text_Append_String(Uintp::Image_Buffer.Text());
  // The second number moves down and also stays in its own slot, so a third '^' would write it
  // again.
  Err_Vars::Pending_Numbers[0] = Err_Vars::Pending_Numbers[1];
}

void Put_Location_Insertion(Text_Position Location, Text_Position Flag) {
  const Source_Index flag_file = File_Of(Flag);
  Text_Position l = Location;
  for (;;) {
    Space_Before_Value();
    if (Put_Builtin_Location(l)) return;
    const Source_Index file = Sinput::File_At(l);
    // The comparison is always with the file of the flag, not with the file of the round before.
    if (Same_Listing_File(file, flag_file)) {
      Text_Append_String("at line ");
    } else {
      Text_Append_String("at ");
      Text_Append_String(Namet::Text_Of(Sinput::Message_Name_Of(file)));
      Text_Append_Char(':');
    }
    Text_Append_Int(Sinput::Line_Number_At(l));
    const Text_Position site = Sinput::Instance_Site_Of(file);
    if (site == Sinput::No_Location) return;
    Text_Append_String(", instance ");
    l = site;
  }
}

void Put_Column_Insertion() {
  Text_Append_String(" in column ");
  Text_Append_Int(static_cast<std::int32_t>(Err_Vars::Pending_Column) + 1);
}

// ---- Output pieces ----

void Print_Message_Text(Message_Ref M) {
  const Message_Record& message = Errors[M];
  if (message.Warn) {
    Console_Out::Put_Text("warning: ");
  } else if (Options::Error_Prefix_Messages && !message.Style) {
    Console_Out::Put_Text("error: ");
  }
  Console_Out::Put_Text(Message_Text_Of(M));
}

void Print_Line_Label(std::int32_t Line) {
  if (Line == 0) {
    for (int i = 0; i < Listing_Indent; ++i) Console_Out::Put_Char(' ');
    return;
  }
  const std::string digits = std::to_string(Line);
  for (int i = static_cast<int>(digits.size()); i < Line_Label_Width; ++i) {
    Console_Out::Put_Char(' ');
  }
  Console_Out::Put_Text(digits);
  Console_Out::Put_Text(". ");
}

Message_Ref Print_Line_Messages(Message_Ref E) {
  // The group is defined by E's file and line, even when E itself is deleted and the first live
  // message comes later.
  const Message_Record first = Errors[E];
  const Message_Ref s = First_Live_In_Group(E, first);
  if (!Debug_Switches::Flag('2')) Print_Flag_Line(s, first);
  Print_Message_Lines(s, first);
  Message_Ref after = E;
  while (after != No_Message && On_Line_Of(after, first)) after = Errors[after].Next;
  // The loop stops at the first message of another line, which may be deleted; the caller gets a
  // live message or No_Message, ready for the next call.
  return after != No_Message && Errors[after].Deleted ? Next_Live_Message(after) : after;
}

// ---- Chain and ranges ----

Message_Ref Next_Live_Message(Message_Ref M) {
  if (M == No_Message) return No_Message;
  Message_Ref next = Errors[M].Next;
  while (next != No_Message && Errors[next].Deleted) next = Errors[next].Next;
  return next;
}

bool Is_Warning_Silenced(Text_Position P) {
  for (std::int32_t i = Warnings.First(); i <= Warnings.Last_Index(); ++i) {
    // Both ends belong to the range, and one matching range is enough, so ranges may overlap.
    if (Warnings[i].From <= P && P <= Warnings[i].To) return true;
  }
  return false;
}

// ---- Duplicates ----

bool Same_Message_Text(Message_Ref M1, Message_Ref M2) {
  const std::string_view t1 = Message_Text_Of(M1);
  const std::string_view t2 = Message_Text_Of(M2);
  if (t1 == t2) return true;
  const std::string_view& longer = t1.size() > t2.size() ? t1 : t2;
  const std::string_view& shorter = t1.size() > t2.size() ? t2 : t1;
  return longer.size() > shorter.size() + Instance_Suffix_Margin &&
         longer.starts_with(shorter) &&
         longer.substr(shorter.size()).starts_with(Instance_Suffix);
}

void Drop_Duplicate_Pair(Message_Ref M1, Message_Ref M2) {
  const Message_Record& e1 = Errors[M1];
  const Message_Record& e2 = Errors[M2];
  // Only live main messages are compared; continuations are judged together with the message they
  // belong to.
  if (e1.Msg_Cont || e2.Msg_Cont || e1.Deleted || e2.Deleted) return;
  if (!Same_Message_Text(M1, M2)) return;
  Message_Ref n1 = M1;
  Message_Ref n2 = M2;
  for (;;) {
    n1 = Errors[n1].Next;
    n2 = Errors[n2].Next;
    // M1 has run out of continuations and all pairs so far agreed, so M1 says no more than M2 and
    // is the one to go. With equal numbers of continuations M1 also goes.
    if (!Is_Continuation_Message(n1)) {
      Delete_Duplicate(M1, M2);
      return;
    }
    if (!Is_Continuation_Message(n2)) {
      Delete_Duplicate(M2, M1);
      return;
    }
    if (!Same_Message_Text(n1, n2)) return;
  }
}

// Deletes D with its continuations and keeps K. Drop_Duplicate_Pair passes as D the message with
// no more continuations than K, so k does not run past K's own group.
void Delete_Duplicate(Message_Ref D, Message_Ref K) {
  Message_Ref d = D;
  Message_Ref k = K;
  for (;;) {
    Errors[d].Deleted = true;
    Lower_Counters(Errors[d]);
    if (k != No_Message) {
      // The survivor takes the shorter text, the one without the instance part, so it speaks for
      // both messages.
      if (Message_Text_Of(k).size() > Message_Text_Of(d).size()) Errors[k].Text = Errors[d].Text;
      k = Errors[k].Next;
    }
    d = Errors[d].Next;
    if (!Is_Continuation_Message(d)) return;
  }
}

// ---- Table upkeep ----

void Initialize() {
  Reset_Message_Table();
  Reset_Warning_Ranges();
  First_Message = No_Message;
  Error_Total = Warning_Total = Serious_Total = 0;
  Is_Warning = Is_Style = Is_Serious = Is_Unconditional = Is_Continuation = false;
  Manual_Quote_Mode = false;
  Flag_Source = Sinput::No_Source;
  Last_Killed = false;
  Buffer_Length = 0;
  // Keeps element 0, the empty text. Text numbers and views from before this call must not be used
  // afterwards, which is why the message table is emptied as well.
  Stored_Texts().resize(1);
}

Message_Ref New_Message_Slot() {
  Errors.Advance();
  return Errors.Last_Index();
}

// Includes deleted messages, since deletion leaves the record in the table.
std::int32_t Message_Count() { return Errors.Last_Index(); }

void Reset_Message_Table() { Errors.Reset(); }

void Reset_Warning_Ranges() { Warnings.Reset(); }

// ---- Routines without a caller in a build ----

void Purge_Messages(Text_Position From, Text_Position To) {
  for (Message_Ref m = First_Message; m != No_Message; m = Errors[m].Next) {
    Message_Record& message = Errors[m];
    // Both ends are excluded: From 10 and To 20 remove messages at 11 to 19. Messages already
    // deleted are passed over so that the totals drop only once.
    if (!message.Deleted && From < message.Sptr && message.Sptr < To) {
      message.Deleted = true;
      Lower_Counters(message);
    }
  }
}

bool Compilation_Errors() {
  // Warnings count as errors only in the mode that treats them so.
  return Error_Total != 0 ||
         (Warning_Total != 0 && Options::Warning_Mode == Options::Warning_Mode_Kind::TREAT_AS_ERROR);
}

Message_Ref First_Message_Of_Chain() { return First_Message; }

Text_Position First_Message_Position() {
  return First_Message == No_Message ? Sinput::No_Location : Errors[First_Message].Sptr;
}

bool Text_Ends_With(std::string_view S) {
  const std::string_view text = Message_Text();
  // S must be a whole last word with a blank before it. The strict size test comes first, so that
  // the index of that blank cannot fall below 0.
  return text.size() > S.size() && text.ends_with(S) && text[text.size() - S.size() - 1] == ' ';
}

void Remove_Trailing(std::string_view S) {
  // The extra 1 is the blank before S: removing "foo" from "x foo" takes off four characters and
  // leaves "x".
  if (Text_Ends_With(S)) Buffer_Length -= static_cast<std::int32_t>(S.size()) + 1;
}

void Set_Warnings_Off(Text_Position P) {
  const Source_Index file = File_Of(P);
  const Text_Position end = file == Sinput::No_Source ? P : Sinput::Last_Position_Of(file);
  // The range first reaches to the end of the file, so warnings stay off there if Set_Warnings_On
  // never follows. A position without a file silences just itself.
  Warnings.Push(Warning_Silence_Range{P, end});
}

void Set_Warnings_On(Text_Position Q) {
  // Shortens the range opened last, so it belongs after its Set_Warnings_Off; with no range open
  // it does nothing.
  if (Warnings.Last_Index() >= Warnings.First()) Warnings[Warnings.Last_Index()].To = Q;
}

void Dump_Message(Message_Ref M) {
  if (!Debug_Switches::Flag('1')) return;
  const Message_Record& message = Errors[M];
  Console_Out::Put_Text("Dumping error message, Id = ");
  Console_Out::Put_Integer(M);
  Console_Out::End_Line();
  Dump_Label("  Text     = ");
  Console_Out::Put_Text_Line(Message_Text_Of(M));
  Dump_Integer("  Next     = ", message.Next);
  Dump_Integer("  Sfile    = ", message.Sfile);
  Dump_Integer("  Sptr     = ", message.Sptr);
  Dump_Integer("  Optr     = ", message.Optr);
  Dump_Integer("  Line     = ", message.Line);
  Dump_Label("  Col      = ");
  Console_Out::Put_Text_Line(std::to_string(message.Col));
  Dump_Boolean("  Warn     = ", message.Warn);
  Dump_Boolean("  Style    = ", message.Style);
  Dump_Boolean("  Serious  = ", message.Serious);
  Dump_Boolean("  Uncond   = ", message.Uncond);
  Dump_Boolean("  Msg_Cont = ", message.Msg_Cont);
  Dump_Boolean("  Deleted  = ", message.Deleted);
}

}  // namespace Erroutc
