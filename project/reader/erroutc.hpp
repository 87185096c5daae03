// The message store of the project-file reader. Errors and warnings are not written when
// they are found: each is built into a text, stored with its position in table "Error",
// linked into one chain ordered by file and position, and counted; all of them are written
// together at the end of the reading phase (Errutil). This unit holds the stored form, the
// tables, the counters, the classification of a message and the writers of its insertion
// characters; Errutil drives it.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/sinput.hpp"

namespace Erroutc {

using Sinput::Source_Index;
using Sinput::Text_Position;

// Index of a message in table "Error", from 1; No_Message ends every chain.
using Message_Ref = std::int32_t;
inline constexpr Message_Ref No_Message = 0;

// A finished message text, kept until the end of the run; see Text_Of.
using Text_Ref = std::int32_t;
inline constexpr Text_Ref No_Text = 0;

struct Message_Record {
  Text_Ref Text;         // the finished text
  Message_Ref Next;      // next message of the chain, No_Message at the end
  Source_Index Sfile;    // the file holding Sptr
  Text_Position Sptr;    // the flagged position
  Text_Position Optr;    // the position as first given (equal to Sptr)
  std::int32_t Line;     // physical line of Sptr in its file
  Sinput::Column_Number Col;  // column of Sptr, from 1, tabs to 8k + 1; never wraps
  bool Warn;             // a warning
  bool Style;            // a style message
  bool Serious;          // a serious error
  bool Uncond;           // never dropped as a second message on its line
  bool Msg_Cont;         // continues the message before it in the chain
  bool Deleted;          // removed as a duplicate, not written
};

// A closed range of positions in which warnings are silenced.
struct Warning_Silence_Range {
  Text_Position From;
  Text_Position To;
};

inline constexpr std::int32_t Error_Table_Initial = 200;
inline constexpr std::int32_t Warnings_Table_Initial = 100;
inline constexpr std::int32_t Table_Growth_Percent = 200;  // each growth triples the length

extern Table::Instance<Message_Record> Errors;               // table "Error", from 1
extern Table::Instance<Warning_Silence_Range> Warnings;      // table "Warnings", from 1

// Head of the chain of stored messages, ordered by file and position.
extern Message_Ref First_Message;

// Counters, all 0 after Errutil::Clear_Messages. A non-zero Error_Total fails a phase.
extern std::int32_t Error_Total;    // stored messages that are neither warnings nor style
extern std::int32_t Warning_Total;  // warnings and style messages
extern std::int32_t Serious_Total;  // serious errors among Error_Total

// The longest message text; characters beyond it are dropped silently.
inline constexpr std::int32_t Max_Message_Length = 66558;

// State of the one message being posted.
extern bool Is_Warning;
extern bool Is_Style;
extern bool Is_Serious;
extern bool Is_Unconditional;
extern bool Is_Continuation;
extern bool Manual_Quote_Mode;
// The file of the position being flagged; decides the letter case of inserted names.
extern Source_Index Flag_Source;
// The last message that was not a continuation was dropped; so are its continuations.
extern bool Last_Killed;

// The text being built.
std::string_view Message_Text();
std::int32_t Message_Length();
void Clear_Message_Text();

// The stored text of a message record.
std::string_view Text_Of(Text_Ref T);
// Keeps a copy of S until the end of the run.
Text_Ref Store_Text(std::string_view S);
// Shorthand for Text_Of(Errors[M].Text).
std::string_view Message_Text_Of(Message_Ref M);

// Sets Is_Warning, Is_Style and Is_Serious from a raw message text. A continuation ('\'
// first) keeps the flags of the message it continues.
void Classify_Message(std::string_view Text);

// Appending to the text being built; each is a no-op beyond Max_Message_Length.
void Text_Append_Char(char C);
void Text_Append_String(std::string_view S);
void Text_Append_Int(std::int64_t N);  // decimal, most significant digit first
void Text_Append_Name_Buffer();        // the characters of Name_Work_Buffer
void Text_Append_Quote();              // '"' unless in manual-quote mode
// One blank unless the text is empty, ends in ' ', '(' or '"', or quotes are manual.
void Space_Before_Name();
// One blank unless the text is empty, ends in ' ' or '(', or quotes are manual.
void Space_Before_Value();

// The insertion writers of the text scan.
void Put_Name_Insertion();          // '%': cased, quoted name of the first pending slot
void Put_Name_Literal_Insertion();  // '{': the name as stored, quoted
void Put_Cased_Name_Insertion();    // '*': the name in reserved-word casing, quoted
// A run of capitals starting at Text[Position] (0-based): appended as a quoted word in
// reserved-word casing. Returns the position just after the run.
std::size_t Put_Word_Insertion(std::string_view Text, std::size_t Position);
void Put_Number_Insertion();        // '^'
// '#': where Location lies, as seen from Flag.
void Put_Location_Insertion(Text_Position Location, Text_Position Flag);
// The column insertion: " in column " and Pending_Column + 1. The text scan calls it only
// while style checking with an indentation level is on.
void Put_Column_Insertion();

// Output pieces of the report, written to the console's current destination.
void Print_Message_Text(Message_Ref M);  // "warning: " before a warning, then the text
void Print_Line_Label(std::int32_t Line);  // right-aligned in six, then ". "; 0: blanks
// The flag line and the message lines of the group of messages starting at E, all on one
// line of one file. Returns the first live message after the group.
Message_Ref Print_Line_Messages(Message_Ref E);

// The next message after M that is not deleted; No_Message for M = No_Message.
Message_Ref Next_Live_Message(Message_Ref M);
// True when P lies in some range of table "Warnings".
bool Is_Warning_Silenced(Text_Position P);

// Duplicate removal.
bool Same_Message_Text(Message_Ref M1, Message_Ref M2);
void Drop_Duplicate_Pair(Message_Ref M1, Message_Ref M2);
void Delete_Duplicate(Message_Ref D, Message_Ref K);

// Table upkeep.
// The unit's start-up: empties both tables and the stored texts, no message chained, every
// counter 0 and every flag of the message being built off.
void Initialize();
Message_Ref New_Message_Slot();  // raises the last index of "Error" by one
std::int32_t Message_Count();    // the last index of "Error"
void Reset_Message_Table();
void Reset_Warning_Ranges();

// Routines that no phase of a build calls.
// Deletes every message strictly between From and To, lowering the counters.
void Purge_Messages(Text_Position From, Text_Position To);
// Errors, or warnings when warnings count as errors.
bool Compilation_Errors();
Message_Ref First_Message_Of_Chain();
Text_Position First_Message_Position();
// True when the text being built ends with a blank and then S; Remove_Trailing drops them.
bool Text_Ends_With(std::string_view S);
void Remove_Trailing(std::string_view S);
// Warnings-off ranges: a range opened at P ends at Q, or at the end of P's file.
void Set_Warnings_Off(Text_Position P);
void Set_Warnings_On(Text_Position Q);
// Under debug flag '1': every field of message M.
void Dump_Message(Message_Ref M);

}  // namespace Erroutc
